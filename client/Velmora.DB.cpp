#include "client/Velmora.DB.h"

#include <cstdio>
#include <fstream>
#include <limits>

#include "client/FailureReason.h"
#include "client/Velmora.Settings.h"
#include "platform/crypto/Crypto.h"
#include "platform/format/NumberFormat.h"
#include "platform/format/Text.h"

namespace sorvane {

namespace {

const std::string kEmpty;

json::Value emptyObject() {
    static const json::Value v = *json::parse("{}");
    return v;
}
json::Value emptyArray() {
    static const json::Value v = *json::parse("[]");
    return v;
}

bool isBlank(std::string_view s) {
    for (const char c : s) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\f' && c != '\v') return false;
    }
    return true;
}

// An envelope integer: a JSON number without fraction, or a text made of digits.
std::optional<int> envelopeInteger(const json::Value& v) {
    if (v.isNumber()) {
        const auto i = v.getInteger();
        if (!i || *i < INT32_MIN || *i > INT32_MAX) return std::nullopt;
        return static_cast<int>(*i);
    }
    if (v.isString()) return parseInteger(v.getString());
    return std::nullopt;
}

// A quoted-string of the Authorization header.
std::string headerQuoted(std::string_view s) {
    std::string out = "\"";
    for (const char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string failureClass(http::Failure f) {
    switch (f) {
    case http::Failure::BadRequest:
        return "EVelmoraRequestError";
    case http::Failure::Connect:
        return "EVelmoraConnectError";
    case http::Failure::Timeout:
        return "EVelmoraTimeoutError";
    case http::Failure::Tls:
        return "EVelmoraTLSError";
    case http::Failure::Status:
        return "EVelmoraHTTPError";
    default:
        return "EVelmoraTransportError";
    }
}

// "success" read as a boolean (result sets).
bool successFlag(const json::Value& answer) {
    const auto s = answer.find("success");
    if (!s) throw EVelmoraValueError("Value 'success' not found");
    if (s->isBool()) return s->getBool();
    if (s->isString() && equalsIgnoringAsciiCase(s->getString(), "true")) return true;
    if (s->isString() && equalsIgnoringAsciiCase(s->getString(), "false")) return false;
    throw EVelmoraValueError("Conversion from " + std::string(json::typeName(s->type())) +
                             " to Boolean is not supported");
}

bool successText(const TJSONValue& answer) {
    if (TDB::IsEmptyJSON(answer)) return false;
    const auto s = answer->find("success");
    return s && s->text() == "true";
}

} // namespace

// ---- TDB ----------------------------------------------------------------------------

TDB::TDB(std::string URLBase, std::string AuthUser, std::string AuthPassword, std::string AuthRealm)
    : FURLBase(std::move(URLBase)), FAuthUser(std::move(AuthUser)), FAuthPassword(std::move(AuthPassword)),
      FRealm(std::move(AuthRealm)), FCAFile(clientSettings().caFile) {}

std::unique_ptr<TDB> TDB::Create(std::string URLBase, std::string AuthUser, std::string AuthPassword,
                                 std::string AuthRealm) {
    return std::make_unique<TDB>(std::move(URLBase), std::move(AuthUser), std::move(AuthPassword),
                                 std::move(AuthRealm));
}

const std::string& TDB::LastMessage() const {
    return FLastMessage ? *FLastMessage : kEmpty;
}

std::string TDB::GetAuthentication(std::string_view URI, std::string_view Method, bool BasicAuthorization) {
    // The seeded challenge never changes its (empty) nonce, so the count is never reset.
    char nc[9];
    std::snprintf(nc, sizeof nc, "%08X", FNonceCount);
    ++FNonceCount;
    if (BasicAuthorization) return "Basic " + base64Encode(FAuthUser + ":" + FAuthPassword);

    const std::string ha1 = md5Hex(FAuthUser + ":" + FRealm + ":" + FAuthPassword);
    const std::string ha2 = md5Hex(std::string(Method) + ":" + std::string(URI));
    const std::string cnonce = md5Hex(formatDateTime(now()));
    const std::string response =
        md5Hex(ha1 + ":" + FNonce + ":" + nc + ":" + cnonce + ":" + FQop + ":" + ha2);
    std::string h = "Digest username=" + headerQuoted(FAuthUser);
    h += ", realm=" + headerQuoted(FRealm);
    h += ", nonce=" + headerQuoted(FNonce);
    h += ", algorithm=\"MD5\"";
    h += ", uri=" + headerQuoted(URI);
    h += ", qop=" + headerQuoted(FQop);
    h += ", nc=";
    h += nc;
    h += ", cnonce=" + headerQuoted(cnonce);
    h += ", response=" + headerQuoted(response);
    return h;
}

void TDB::ReportError(const std::string& ClassName, const std::string& Message) {
    if (OnError) OnError(*this, ClassName, Message);
}

std::optional<std::shared_ptr<std::string>> TDB::Send(http::Method Method, std::string_view Route,
                                                      std::optional<std::string> Body) {
    http::Request request;
    request.method = Method;
    request.url = FURLBase + "/" + std::string(Route);
    request.headers = {
        {"Authorization", GetAuthentication(Route, http::methodName(Method), FBasicAuthorization)},
        {"Content-Type", "application/json"},
        {"Content-Encoding", "utf-8"}};
    request.body = std::move(Body);
    request.connectTimeoutMs = TimeOut();
    request.readTimeoutMs = TimeOut();
    request.caFile = FCAFile;
    request.onProgress = OnProgress;
    auto answer = http::perform(request);
    FLastStatus = answer.status;
    if (!answer.ok()) {
        // A refused status still carries the service's envelope, whose message says why.
        FLastError = answer.failure == http::Failure::Status
                         ? answerFailureReason(answer.status, json::parse(answer.body))
                         : answer.message;
        ReportError(failureClass(answer.failure), answer.message);
        return std::nullopt;
    }
    return std::make_shared<std::string>(std::move(answer.body));
}

TJSONValue TDB::ParseResponse(std::string Text) {
    FLastMessage = std::make_shared<std::string>(std::move(Text));
    std::string& text = *FLastMessage;
    if (isBlank(text)) return emptyObject();
    // The answer is read as UTF-8 (invalid bytes become U+FFFD), so Portuguese text written
    // directly in the answer survives as well as \u escapes.
    auto value = json::parseInPlace(text);
    if (!value) return std::nullopt;
    if (!value->isObject()) throw EVelmoraEnvelopeError("A resposta do serviço não é um objeto JSON");
    if (value->isEmptyObject()) return value;
    const auto success = value->find("success");
    if (!success) throw EVelmoraEnvelopeError("Resposta do serviço inválida: falta \"success\"");
    if (success->text() == "false") return value;
    const auto status = value->find("status");
    const auto statusValue = status ? envelopeInteger(*status) : std::nullopt;
    if (!statusValue)
        throw EVelmoraEnvelopeError("Resposta do serviço inválida: \"status\" ausente ou não inteiro");
    if (*statusValue >= 300) return value;
    const auto count = value->find("count");
    const auto countValue = count ? envelopeInteger(*count) : std::nullopt;
    if (!countValue)
        throw EVelmoraEnvelopeError("Resposta do serviço inválida: \"count\" ausente ou não inteiro");
    FDataCount = *countValue;
    if (OnResponse) OnResponse(*this, *countValue);
    if (FDataLimit > 0 && *countValue > FDataLimit && OnCancelled) OnCancelled(*this);
    return value;
}

TJSONValue TDB::RequestChecked(http::Method Method, std::string_view Route, std::optional<std::string> Body,
                               bool& Failed) {
    Failed = true;
    FLastStatus = 0;
    FLastError.clear();
    auto text = Send(Method, Route, std::move(Body));
    if (!text) return std::nullopt;
    try {
        auto result = ParseResponse(std::move(**text));
        Failed = false;
        FLastError = answerFailureReason(FLastStatus, result);
        return result;
    } catch (const EVelmoraEnvelopeError& e) {
        FLastError = envelopeFailureReason(FLastStatus, e.what());
        ReportError("EVelmoraEnvelopeError", e.what());
    } catch (const std::exception& e) {
        FLastError = envelopeFailureReason(FLastStatus, e.what());
        ReportError("Exception", e.what());
    }
    return std::nullopt;
}

TJSONValue TDB::Get(std::string_view Route, bool) {
    bool failed = false;
    auto result = RequestChecked(http::Method::Get, Route, std::nullopt, failed);
    return failed ? TJSONValue(emptyObject()) : result;
}

TJSONValue TDB::Options(std::string_view Route, bool) {
    bool failed = false;
    auto result = RequestChecked(http::Method::Options, Route, std::nullopt, failed);
    return failed ? TJSONValue(emptyObject()) : result;
}

json::Value TDB::ArrayResult(http::Method Method, std::string_view Route) {
    const auto answer = Method == http::Method::Get ? Get(Route, true) : Options(Route, true);
    if (IsEmptyJSON(answer)) return emptyArray();
    const auto data = answer->find("data");
    if (!data) return emptyArray();
    if (!data->isArray())
        throw EVelmoraJSONError("O membro \"data\" da resposta não é uma lista (" +
                                std::string(json::typeName(data->type())) + ")");
    return *data;
}

json::Value TDB::Get(std::string_view Route, bool, bool) {
    return ArrayResult(http::Method::Get, Route);
}
json::Value TDB::Options(std::string_view Route, bool, bool) {
    return ArrayResult(http::Method::Options, Route);
}

std::unique_ptr<TController> TDB::ControllerResult(http::Method Method, std::string_view Route,
                                                   std::optional<std::string> Body,
                                                   const std::string& ModelName) {
    bool failed = false;
    auto answer = RequestChecked(Method, Route, std::move(Body), failed);
    if (failed) return nullptr;
    try {
        if (!answer) throw EModelMappingError("A resposta do serviço não é um valor JSON");
        return ResponseToController(*answer, ModelName);
    } catch (const std::exception& e) {
        ReportError("EModelMappingError", e.what());
    }
    return nullptr;
}

TJSONValue TDB::ResultFlagged(http::Method Method, std::string_view Route, std::optional<std::string> Body,
                              bool& AResult) {
    AResult = false;
    bool failed = false;
    auto answer = RequestChecked(Method, Route, std::move(Body), failed);
    if (failed) return std::nullopt;
    AResult = successText(answer);
    return answer;
}

std::unique_ptr<TController> TDB::Get(std::string_view Route, const std::string& ModelReturnName) {
    return ControllerResult(http::Method::Get, Route, std::nullopt, ModelReturnName);
}

std::unique_ptr<TController> TDB::Options(std::string_view Route, const std::string& ModelReturnName) {
    return ControllerResult(http::Method::Options, Route, std::nullopt, ModelReturnName);
}

std::unique_ptr<TController> TDB::Post(std::string_view Route, const TRequest& ARequest,
                                       const std::vector<std::string>& AIgnoreDataAttributes) {
    auto body = PrepareBody(ARequest.ToJsonString(), AIgnoreDataAttributes);
    return ControllerResult(http::Method::Post, Route, std::move(body), "");
}

std::unique_ptr<TController> TDB::Patch(std::string_view Route, const TRequest& ARequest,
                                        const std::vector<std::string>& AIgnoreDataAttributes) {
    auto body = PrepareBody(ARequest.ToJsonString(), AIgnoreDataAttributes);
    return ControllerResult(http::Method::Patch, Route, std::move(body), "");
}

std::unique_ptr<TController> TDB::Put(std::string_view Route, const TRequest& ARequest,
                                      const std::vector<std::string>& AIgnoreDataAttributes) {
    auto body = PrepareBody(ARequest.ToJsonString(), AIgnoreDataAttributes);
    return ControllerResult(http::Method::Put, Route, std::move(body), "");
}

TJSONValue TDB::Post(std::string_view Route, std::string_view ARequest, bool& AResult) {
    AResult = false;
    std::string body = isBlank(ARequest) ? std::string() : PrepareBody(ARequest, {});
    return ResultFlagged(http::Method::Post, Route, std::move(body), AResult);
}

TJSONValue TDB::Patch(std::string_view Route, std::string_view ARequest, bool& AResult) {
    AResult = false;
    std::string body = isBlank(ARequest) ? std::string() : PrepareBody(ARequest, {});
    return ResultFlagged(http::Method::Patch, Route, std::move(body), AResult);
}

std::unique_ptr<TController> TDB::Delete(std::string_view Route) {
    return ControllerResult(http::Method::Delete, Route, std::nullopt, "");
}

TJSONValue TDB::Delete(std::string_view Route, bool& AResult) {
    return ResultFlagged(http::Method::Delete, Route, std::nullopt, AResult);
}

std::string TDB::PrepareBody(std::string_view JSON, const std::vector<std::string>& IgnoreDataAttributes) {
    std::string error;
    const auto parsed = json::parse(JSON, &error);
    if (!parsed) throw EVelmoraJSONError("O corpo da requisição não é JSON válido: " + error);
    if (!parsed->isObject()) throw EVelmoraJSONError("O corpo da requisição não é um objeto JSON");
    const auto data = parsed->find("data");
    if (!data) throw EVelmoraJSONError("O corpo da requisição não tem o membro \"data\"");
    if (!data->isArray()) throw EVelmoraJSONError("O membro \"data\" do corpo da requisição não é uma lista");
    auto ignored = [&](std::string_view name) {
        for (const auto& n : IgnoreDataAttributes) {
            if (n == name) return true;
        }
        return false;
    };
    json::Writer w;
    w.beginObject();
    for (const auto& m : parsed->members()) {
        if (m.name == "data") continue;
        w.key(m.name).value(m.value);
    }
    w.key("data").beginArray();
    for (const auto& record : data->elements()) {
        if (!record.isObject())
            throw EVelmoraJSONError("Um registro de \"data\" no corpo da requisição não é um objeto");
        w.beginObject();
        for (const auto& m : record.members()) {
            if (!ignored(m.name)) w.key(m.name).value(m.value);
        }
        w.endObject();
    }
    w.endArray().endObject();
    return w.take();
}

std::unique_ptr<TController> TDB::ResponseToController(const json::Value& Answer,
                                                       const std::string& ModelName) {
    std::string className;
    if (!ModelName.empty()) {
        className = ControllerClassName(ModelName);
    } else {
        const auto type = Answer.find("datatype");
        if (!type) throw EModelMappingError("A resposta do serviço não informa \"datatype\"");
        className = ControllerClassName(Capitalize(type->text()));
    }
    auto controller = CreateController(className);
    controller->FromJson(Answer);
    return controller;
}

bool TDB::IsEmptyJSON(const TJSONValue& JSON) {
    return !JSON || JSON->isEmptyObject();
}

void TDB::SaveToFile(const std::filesystem::path& FileName) const {
    std::ofstream out(FileName, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("Não foi possível gravar o arquivo " + FileName.string());
    const std::string& text = LastMessage();
    std::size_t i = 0;
    while (i < text.size()) {
        const auto end = text.find_first_of("\r\n", i);
        if (end == std::string::npos) {
            out << text.substr(i) << "\r\n";
            break;
        }
        out << text.substr(i, end - i) << "\r\n";
        i = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    if (!out) throw std::runtime_error("Não foi possível gravar o arquivo " + FileName.string());
}

// ---- TValue -------------------------------------------------------------------------

namespace {

[[noreturn]] void unsupported(const json::Value& v, std::string_view target) {
    throw EVelmoraValueError("Conversion from " + std::string(json::typeName(v.type())) + " to " +
                             std::string(target) + " is not supported");
}

DateTime isoDateTime(const json::Value& v, std::string_view target) {
    if (!v.isString()) unsupported(v, target);
    const auto dt = parseIsoDateTime(v.getString());
    if (!dt)
        throw EConvertError("'" + std::string(v.getString()) + "' não é uma data e hora ISO 8601 válida");
    return *dt;
}

} // namespace

TValue::TValue(json::Value ARecord, std::string FieldName)
    : FFieldName(std::move(FieldName)), FRecord(std::move(ARecord)) {}

json::Value TValue::Lookup() const {
    const bool isPath = FFieldName.find_first_of(".[") != std::string::npos;
    auto v = isPath ? FRecord.path(FFieldName) : FRecord.find(FFieldName);
    if (!v) throw EVelmoraValueError("Value '" + FFieldName + "' not found");
    return *v;
}

std::string TValue::AsString() const {
    const auto v = Lookup();
    switch (v.type()) {
    case json::Type::Array:
    case json::Type::Object:
        unsupported(v, "string");
    default:
        return v.text();
    }
}

int TValue::AsInteger() const {
    const auto v = Lookup();
    switch (v.type()) {
    case json::Type::Boolean:
        return v.getBool() ? 1 : 0;
    case json::Type::Number: {
        const auto i = v.getInteger();
        if (!i || *i < INT32_MIN || *i > INT32_MAX)
            throw EConvertError("'" + v.text() + "' não é um valor inteiro válido");
        return static_cast<int>(*i);
    }
    case json::Type::String: {
        const auto i = parseInteger(v.getString());
        if (!i) throw EConvertError("'" + std::string(v.getString()) + "' não é um valor inteiro válido");
        return *i;
    }
    default:
        unsupported(v, "Integer");
    }
}

double TValue::AsFloat() const {
    const auto v = Lookup();
    switch (v.type()) {
    case json::Type::Boolean:
        return v.getBool() ? 1 : 0;
    case json::Type::Number:
        return v.getDouble();
    case json::Type::String: {
        // The service's own form: a decimal point and no thousands separators, whatever the
        // user's settings.
        RegionalSettings point;
        point.decimalSeparator = ".";
        point.thousandSeparator = "";
        const auto d = parseDecimal(v.getString(), point);
        if (!d) throw EConvertError("'" + std::string(v.getString()) + "' não é um número válido");
        return *d;
    }
    default:
        unsupported(v, "Double");
    }
}

DateTime TValue::AsDate() const {
    return isoDateTime(Lookup(), "TDate");
}
DateTime TValue::AsTime() const {
    return isoDateTime(Lookup(), "TTime");
}
DateTime TValue::AsDateTime() const {
    return isoDateTime(Lookup(), "TDateTime");
}

// ---- TResultSet ---------------------------------------------------------------------

TResultSet::TResultSet(const TJSONValue& Response) {
    LoadData(Response);
}

std::unique_ptr<TResultSet> TResultSet::Create(const TJSONValue& Response) {
    return std::make_unique<TResultSet>(Response);
}

std::unique_ptr<TResultSet> TResultSet::CreateLoaded(TDB& DB) {
    std::unique_ptr<TResultSet> set(new TResultSet());
    set->FDB = &DB;
    set->FRecNo = 0;
    DB.setTimeOut(600000);
    return set;
}

void TResultSet::LoadData(const TJSONValue& Response) {
    FRecNo = -1;
    FResponse = Response;
    FData.clear();
    FCount = 0;
    FUnlisted = json::ElementCursor();
    FAttributes.clear();
    if (TDB::IsEmptyJSON(Response)) return;
    if (!successFlag(*Response)) return;
    const auto data = Response->find("data");
    if (!data) throw EVelmoraValueError("Value 'data' not found");
    if (!data->isObject() || data->size() == 0)
        throw EVelmoraValueError("O membro \"data\" da resposta não é um objeto com listas de registros");
    std::optional<json::Value> records;
    if (FModelName.empty()) {
        records = data->members().front().value;
    } else {
        records = data->find(FModelName);
        if (!records) throw EVelmoraValueError("Value '" + FModelName + "' not found");
    }
    if (!records->isArray()) throw EVelmoraValueError("Os registros da resposta não formam uma lista");
    json::ElementCursor cursor(records->ref());
    if (!cursor.atEnd()) {
        const json::ValueRef first = cursor.current();
        if (!first.isObject()) throw EVelmoraValueError("O primeiro registro da resposta não é um objeto");
        std::vector<json::MemberRef> members;
        first.members(members);
        for (const auto& m : members)
            FAttributes.emplace_back(m.name);
    }
    // The array's size is at hand below 2^24 elements; larger ones are counted.
    std::size_t count = records->size();
    if (count >= 0xFFFFFF) {
        count = 0;
        for (json::ElementCursor c(records->ref()); !c.atEnd(); c.next())
            ++count;
    }
    if (count > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw EVelmoraValueError("A resposta tem registros demais");
    FData.reserve(count);
    FCount = static_cast<int>(count);
    FUnlisted = cursor;
}

bool TResultSet::Get(std::string_view Route) {
    try {
        if (!FDB) return false;
        const auto answer = FDB->Get(Route, true);
        LoadData(answer);
        return !TDB::IsEmptyJSON(answer) && successFlag(*answer);
    } catch (const std::exception&) {
        return false;
    }
}

bool TResultSet::Options(std::string_view Route) {
    try {
        if (!FDB) return false;
        const auto answer = FDB->Options(Route, true);
        LoadData(answer);
        return !TDB::IsEmptyJSON(answer) && successFlag(*answer);
    } catch (const std::exception&) {
        return false;
    }
}

TValue TResultSet::FieldByName(std::string_view FieldName) {
    if (FRecNo < 0 && Count() > 0) First();
    if (FRecNo < 1 || FRecNo > Count())
        throw EVelmoraValueError("Não há registro corrente (posição " + std::to_string(FRecNo) + " de " +
                                 std::to_string(Count()) + ")");
    return TValue(FResponse->share(Record(FRecNo - 1)), std::string(FieldName));
}

const json::ValueRef& TResultSet::ListRecords(int Index) const {
    if (Index < 0 || Index >= FCount)
        throw EVelmoraValueError("Registro " + std::to_string(Index + 1) + " inexistente");
    while (FData.size() <= static_cast<std::size_t>(Index)) {
        FData.push_back(FUnlisted.current());
        FUnlisted.next();
    }
    return FData[static_cast<std::size_t>(Index)];
}

} // namespace sorvane

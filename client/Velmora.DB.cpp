// The request layer (TDB): one HTTPS request per operation, its digest header, the envelope
// check of its answer, request bodies and the mapping onto controllers.
#include "client/Velmora.DB.h"

#include <cstdio>
#include <fstream>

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

bool successText(const TJSONValue& answer) {
    if (TDB::IsEmptyJSON(answer)) return false;
    const auto s = answer->find("success");
    return s && s->text() == "true";
}

} // namespace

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
    request.timeoutMs = TimeOut(); // the whole request, however slowly the service answers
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

TJSONValue TDB::ParseResponse(std::string Text, TRecordScan* Scan) {
    FLastMessage = std::make_shared<std::string>(std::move(Text));
    if (Scan) Scan->Scanned = false;
    if (isBlank(*FLastMessage)) return emptyObject();
    // The answer is read as UTF-8 (invalid bytes become U+FFFD), so Portuguese text written
    // directly in the answer survives as well as \u escapes. The parsed answer keeps the text,
    // so that tables filled from it refer to its texts instead of holding them a second time.
    std::optional<json::Value> value;
    if (Scan && Scan->Reader) {
        value = json::scanRecords(FLastMessage, Scan->Path, *Scan->Reader);
        Scan->Scanned = value.has_value();
    }
    if (!value) value = json::parseKept(FLastMessage);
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
                               bool& Failed, TRecordScan* Scan) {
    if (Scan) Scan->Scanned = false;
    Failed = true;
    FLastStatus = 0;
    FLastError.clear();
    auto text = Send(Method, Route, std::move(Body));
    if (!text) return std::nullopt;
    try {
        auto result = ParseResponse(std::move(**text), Scan);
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

TJSONValue TDB::Get(std::string_view Route, bool, TRecordScan* Scan) {
    bool failed = false;
    auto result = RequestChecked(http::Method::Get, Route, std::nullopt, failed, Scan);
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
        FLastError = envelopeFailureReason(FLastStatus, e.what());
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

} // namespace sorvane

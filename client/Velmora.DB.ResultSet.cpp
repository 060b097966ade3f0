// The result set over one answer (TResultSet) and the values of its records (TValue).
#include "client/Velmora.DB.h"

#include <limits>

#include "platform/format/NumberFormat.h"
#include "platform/format/Text.h"

namespace sorvane {

namespace {

// "success" read as a boolean (result sets).
bool successFlag(const json::Value& answer) {
    // A missing flag or one of another type raises instead of counting as false, so a malformed
    // envelope is not mistaken for a refusal.
    const auto s = answer.find("success");
    if (!s) throw EVelmoraValueError("Value 'success' not found");
    if (s->isBool()) return s->getBool();
    if (s->isString() && equalsIgnoringAsciiCase(s->getString(), "true")) return true;
    if (s->isString() && equalsIgnoringAsciiCase(s->getString(), "false")) return false;
    throw EVelmoraValueError("Conversion from " + std::string(json::typeName(s->type())) +
                             " to Boolean is not supported");
}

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

// Runs again on each conversion, so the As methods raise for an absent field. A name containing
// '.' or '[' is handed to path() instead of find(), so a member whose literal name has a dot is
// not looked up by that name.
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
    // Every type but arrays and objects takes this branch, null included.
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
        // The range is checked before the cast: 2147483648 is one past INT32_MAX and raises
        // instead of wrapping to a negative number.
        if (!i || *i < INT32_MIN || *i > INT32_MAX)
            throw EConvertError("'" + v.text() + "' não é um valor inteiro válido");
        return static_cast<int>(*i);
    }
    case json::Type::String: {
        const auto i = parseInteger(v.getString());
        if (!i) throw EConvertError("'" + std::string(v.getString()) + "' não é um valor inteiro válido");
        return *i;
    }
    // Null ends here too, so a null field raises and is not read as 0.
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

// The target name passed by AsDate, AsTime and AsDateTime only serves the error text. All three
// return the whole parsed value; AsDate does not cut off the time of day.
DateTime TValue::AsDate() const {
    return isoDateTime(Lookup(), "TDate");
}
DateTime TValue::AsTime() const {
    return isoDateTime(Lookup(), "TTime");
}
DateTime TValue::AsDateTime() const {
    return isoDateTime(Lookup(), "TDateTime");
}

TResultSet::TResultSet(const TJSONValue& Response) {
    LoadData(Response);
}

std::unique_ptr<TResultSet> TResultSet::Create(const TJSONValue& Response) {
    return std::make_unique<TResultSet>(Response);
}

// The set keeps a plain pointer to DB for Get and Options, so DB must outlive it. The time-out is
// set on DB itself, not just for the requests of this set.
std::unique_ptr<TResultSet> TResultSet::CreateLoaded(TDB& DB) {
    std::unique_ptr<TResultSet> set(new TResultSet());
    set->FDB = &DB;
    set->FRecNo = 0;
    DB.setTimeOut(600000);
    return set;
}

// Everything from the previous answer is reset before the first check that can raise, so a failed
// load leaves a set with no records and not the old ones. An empty answer or a false "success"
// also leaves it empty, but without raising.
void TResultSet::LoadData(const TJSONValue& Response) {
    // -1 marks a set not yet positioned, which lets FieldByName move to the first record by
    // itself.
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
        // Without a model name the first member of "data" is taken: {"devolucoes":[...]} yields
        // the "devolucoes" list, and further members are ignored.
        records = data->members().front().value;
    } else {
        records = data->find(FModelName);
        if (!records) throw EVelmoraValueError("Value '" + FModelName + "' not found");
    }
    if (!records->isArray()) throw EVelmoraValueError("Os registros da resposta não formam uma lista");
    json::ElementCursor cursor(records->ref());
    if (!cursor.atEnd()) {
        // Field names come from the first record alone. A member that appears only in later
        // records is missing from FAttributes, though FieldByName can still find it; an empty list
        // gives no names.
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
    // Only room is reserved here; ListRecords fills it on demand. Because the full count is
    // reserved, its push_back never reallocates, and references it returned stay valid until the
    // next LoadData.
    FData.reserve(count);
    FCount = static_cast<int>(count);
    // The cursor still stands on the first record, matching the empty FData: it must point at the
    // record whose index is FData.size().
    FUnlisted = cursor;
}

// Turns the exceptions of LoadData into false. A successful answer with an empty list still gives
// true, so callers must look at the count to tell whether there are records.
bool TResultSet::Load(const TJSONValue& Answer) {
    try {
        LoadData(Answer);
        return !TDB::IsEmptyJSON(Answer) && successFlag(*Answer);
    } catch (const std::exception&) {
        return false;
    }
}

bool TResultSet::Get(std::string_view Route, TRecordScan* Scan) {
    if (!FDB) return false;
    // The request runs outside the try block in Load, so an exception from FDB->Get reaches the
    // caller, whereas Options turns it into false.
    return Load(FDB->Get(Route, true, Scan));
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
    // FRecNo counts from 1 and Record from 0, hence the subtraction below. An empty set fails
    // here, since no position lies between 1 and 0.
    if (FRecNo < 1 || FRecNo > Count())
        throw EVelmoraValueError("Não há registro corrente (posição " + std::to_string(FRecNo) + " de " +
                                 std::to_string(Count()) + ")");
    return TValue(FResponse->share(Record(FRecNo - 1)), std::string(FieldName));
}

// Lists records lazily: with five records and nothing listed, index 3 appends records 0 to 3 and
// leaves the cursor on record 4; asking for index 1 afterwards walks nothing. Although const, it
// changes FData and FUnlisted, so threads sharing one set must take turns.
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

// The answer path of the client: the JSON reader, the envelope check, the result set and a
// view's load. Properties: every value read writes back as text that reads as the same
// value (and writes as the same text), and every double the writer writes reads back
// unchanged. The envelope, result set and load may refuse an answer only with their own
// error types. The one-pass scan of records reads a text only if the parse reads it, and then
// gives the records and the rest of the answer the parse gives; a view loaded through it holds
// the rows a load through the result set holds.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <string>
#include <vector>

#include "client/Velmora.DB.h"
#include "client/Velmora.View.h"
#include "platform/json/Json.h"
#include "platform/json/RecordScan.h"
#include "platform/json/StringPositions.h"

using namespace sorvane;

namespace {

[[noreturn]] void fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "property failed: %s\n%s\n", what, detail.c_str());
    std::abort();
}

bool sameDouble(double a, double b) {
    return a == b || (a != a && b != b);
}

bool sameValue(json::ValueRef a, json::ValueRef b) {
    if (a.type() != b.type()) return false;
    switch (a.type()) {
    case json::Type::Null:
        return true;
    case json::Type::Boolean:
        return a.getBool() == b.getBool();
    case json::Type::String:
        return a.getString() == b.getString();
    case json::Type::Number:
        // Integers stay exact; a whole double ("1234.0") may come back as an integer.
        return (!a.isInteger() || a.getInteger() == b.getInteger()) &&
               sameDouble(a.getDouble(), b.getDouble());
    case json::Type::Array: {
        std::vector<json::ValueRef> x, y;
        a.elements(x);
        b.elements(y);
        if (x.size() != y.size()) return false;
        for (std::size_t i = 0; i < x.size(); ++i)
            if (!sameValue(x[i], y[i])) return false;
        return true;
    }
    case json::Type::Object: {
        std::vector<json::MemberRef> x, y;
        a.members(x);
        b.members(y);
        if (x.size() != y.size()) return false;
        for (std::size_t i = 0; i < x.size(); ++i)
            if (x[i].name != y[i].name || !sameValue(x[i].value, y[i].value)) return false;
        return true;
    }
    }
    return false;
}

void checkWriteThenRead(const json::Value& value) {
    const std::string written = value.toJson();
    std::string error;
    const auto back = json::parse(written, &error);
    if (!back) fail("written JSON does not read", written + "\n" + error);
    if (!sameValue(value.ref(), back->ref())) fail("written JSON reads as another value", written);
    if (back->toJson() != written) fail("written JSON writes differently", written + "\n" + back->toJson());
}

void checkWrittenDoubles(const std::uint8_t* data, std::size_t size) {
    json::Writer writer;
    writer.beginArray();
    std::vector<double> numbers;
    for (std::size_t i = 0; i + sizeof(double) <= size && numbers.size() < 16; i += sizeof(double)) {
        double d;
        std::memcpy(&d, data + i, sizeof d);
        if (d != d || d - d != 0) continue; // JSON has no text for NaN and the infinities
        numbers.push_back(d);
        writer.value(d);
    }
    writer.endArray();
    const std::string text = writer.take();
    const auto back = json::parse(text);
    if (!back || back->size() != numbers.size()) fail("written numbers do not read", text);
    for (std::size_t i = 0; i < numbers.size(); ++i)
        if (back->element(i).getDouble() != numbers[i]) fail("a written number reads as another", text);
}

std::vector<TFieldDef> viewFields() {
    return {TFieldDef("id", TFieldType::Integer),  TFieldDef("nome", TFieldType::String, 12),
            TFieldDef("valor", TFieldType::Float), TFieldDef("data", TFieldType::Date),
            TFieldDef("hora", TFieldType::Time),   TFieldDef("quando", TFieldType::DateTime)};
}

void checkAnswerPath(const std::string& text) {
    TDB db("https://127.0.0.1:1/velmora/v2/ovedra", "u", "p", "Velmora");
    TJSONValue answer;
    try {
        answer = db.ParseResponse(text);
    } catch (const EVelmoraEnvelopeError&) {
        return;
    }
    try {
        TResultSet results(answer);
        for (results.First(); !results.Eof(); results.Next()) {
            TValue id = results.FieldByName("id");
            try {
                (void)id.AsString();
                (void)id.AsInteger();
                (void)id.AsFloat();
                (void)id.AsDateTime();
            } catch (const EVelmoraValueError&) {
            } catch (const EConvertError&) {
            }
        }
        TVelmoraView view(viewFields());
        try {
            view.LoadFrom(results);
        } catch (const EMemTableError&) {
        } catch (const EVelmoraValueError&) {
        } catch (const EConvertError&) {
        }
        for (view.first(); !view.eof(); view.next())
            for (int f = 0; f < view.fieldCount(); ++f)
                (void)view.displayText(f);
    } catch (const EVelmoraValueError&) {
    }
}

// Keeps the scanned records as parsed members to compare, checking each position.
class ScanChecker : public json::RecordReader {
public:
    void begin(const std::shared_ptr<const std::string>& text, std::size_t,
               const std::vector<json::ScalarMember>&) override {
        text_ = text;
    }
    bool take(const json::ScannedRecord& r) override {
        for (std::size_t i = 0; i < r.members.size(); ++i) {
            const std::uint32_t at = r.positions[i];
            if (at == json::StringPositions::kNone) continue;
            const std::string_view s = r.members[i].string;
            if (text_->compare(at, s.size(), s) != 0 || (*text_)[at + s.size()] != '"')
                fail("a scanned position does not hold its string", *text_);
        }
        // Names and strings are valid during the call only: kept as their own texts.
        records.emplace_back();
        for (const json::ScalarMember& m : r.members) {
            json::ScalarMember copy = m;
            copy.name = texts.emplace_back(m.name);
            if (m.type == json::Type::String) copy.string = texts.emplace_back(m.string);
            records.back().push_back(copy);
        }
        return true;
    }
    std::vector<std::vector<json::ScalarMember>> records;
    std::list<std::string> texts;

private:
    std::shared_ptr<const std::string> text_;
};

bool sameMember(const json::ScalarMember& a, const json::ScalarMember& b) {
    if (a.name != b.name || a.type != b.type) return false;
    switch (a.type) {
    case json::Type::String:
        return a.string == b.string;
    case json::Type::Boolean:
        return a.boolean == b.boolean;
    case json::Type::Number:
        return a.isInteger == b.isInteger && (!a.isInteger || a.integer == b.integer) &&
               sameDouble(a.number, b.number);
    default:
        return true;
    }
}

void checkRecordScan(const std::string& text) {
    auto kept = std::make_shared<const std::string>(text);
    ScanChecker checker;
    const auto rest = json::scanRecords(kept, {"data", ""}, checker);
    if (!rest) return;
    const auto whole = json::parse(text);
    if (!whole) fail("the scan read a text the parse refuses", text);
    const auto data = whole->find("data");
    if (!data || !data->isObject() || data->size() == 0)
        fail("the scan found records the parse does not", text);
    const std::vector<json::Value::Member> members = data->members();
    std::vector<json::ScalarMember> parsed;
    std::size_t n = 0;
    for (json::ElementCursor c(members.front().value.ref()); !c.atEnd(); c.next(), ++n) {
        c.current().scalarMembers(parsed);
        if (n >= checker.records.size() || parsed.size() != checker.records[n].size())
            fail("a scanned record differs from the parsed one", text);
        for (std::size_t i = 0; i < parsed.size(); ++i)
            if (!sameMember(parsed[i], checker.records[n][i]))
                fail("a scanned member differs from the parsed one", text);
    }
    if (n != checker.records.size()) fail("the scan gave other records than the parse", text);
    // The rest: the same answer with the records' array empty.
    const std::vector<json::Value::Member> top = whole->members(), restTop = rest->members();
    if (top.size() != restTop.size()) fail("the rest of a scanned answer differs", text);
    bool emptied = false; // the first "data" holds the records, as a lookup by name finds it
    for (std::size_t i = 0; i < top.size(); ++i) {
        if (top[i].name != restTop[i].name) fail("the rest of a scanned answer differs", text);
        if (top[i].name == "data" && !emptied) {
            emptied = true;
            const std::vector<json::Value::Member> inner = restTop[i].value.members();
            if (inner.size() != members.size() || !inner.front().value.isArray() ||
                inner.front().value.size() != 0)
                fail("the scanned records' array is not emptied in the rest", text);
            for (std::size_t j = 1; j < inner.size(); ++j)
                if (inner[j].name != members[j].name ||
                    !sameValue(inner[j].value.ref(), members[j].value.ref()))
                    fail("the rest of a scanned answer differs", text);
        } else if (!sameValue(top[i].value.ref(), restTop[i].value.ref())) {
            fail("the rest of a scanned answer differs", text);
        }
    }
}

// The rows of a view loaded from text, through the one-pass load or the result set; empty
// when either refuses the answer.
std::optional<std::vector<std::string>> viewRows(const std::string& text, bool scanning) {
    TDB db("https://127.0.0.1:1/velmora/v2/ovedra", "u", "p", "Velmora");
    TVelmoraView view(viewFields());
    try {
        if (scanning) {
            if (!view.Receive(db, text)) return std::nullopt;
        } else {
            TResultSet results(std::nullopt);
            if (!results.Load(db.ParseResponse(text))) return std::nullopt;
            view.LoadFrom(results);
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }
    std::vector<std::string> cells;
    for (view.first(); !view.eof(); view.next())
        for (int f = 0; f < view.fieldCount(); ++f)
            cells.push_back(view.displayText(f));
    return cells;
}

void checkViewLoads(const std::string& text) {
    const auto scanned = viewRows(text, true), parsed = viewRows(text, false);
    if (scanned.has_value() != parsed.has_value() || (scanned && *scanned != *parsed))
        fail("a view loaded in one pass differs from one loaded through the result set", text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (const auto value = json::parse(text)) checkWriteThenRead(*value);
    checkWrittenDoubles(data, size);
    checkAnswerPath(text);
    checkRecordScan(text);
    checkViewLoads(text);
    return 0;
}

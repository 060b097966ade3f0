// The answer path of the client: the JSON reader, the envelope check, the result set and a
// view's load. Properties: every value read writes back as text that reads as the same
// value (and writes as the same text), and every double the writer writes reads back
// unchanged. The envelope, result set and load may refuse an answer only with their own
// error types.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "client/Velmora.DB.h"
#include "client/Velmora.View.h"
#include "platform/json/Json.h"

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (const auto value = json::parse(text)) checkWriteThenRead(*value);
    checkWrittenDoubles(data, size);
    checkAnswerPath(text);
    return 0;
}

// The text forms the service writes: JSON strings in the body format and decimal figures.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/json/Json.h"
#include "service/Kinds.h"

namespace sorvane::test {
namespace {

using sorvane::json::Writer;

TEST(WireFormat, StringsEscapeControlNonAsciiAndSlash) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"CORV\xC3\x89LO", "CORV\\u00C9LO"},
        {"PE\xC3\x87"
         "A 1/2\"",
         "PE\\u00C7A 1\\/2\\\""},
        {"a\\b\n\t\x01", "a\\\\b\\u000A\\u0009\\u0001"},
        {"\xE2\x82\xAC", "\\u20AC"},               // euro sign, three bytes
        {"\xF0\x9F\x9A\xB2", "\\uD83D\\uDEB2"},    // bicycle, a surrogate pair
        {"x\xC3(y", "x\\uFFFD(y"},                 // cut sequence
        {"\xED\xA0\x80", "\\uFFFD\\uFFFD\\uFFFD"}, // encoded surrogate is not UTF-8
        {"\xC0\xAF", "\\uFFFD\\uFFFD"},            // overlong form
    };
    for (const auto& [in, out] : cases) {
        std::string s;
        json::appendQuoted(s, in);
        EXPECT_EQ(s, '"' + out + '"') << in;
    }
}

// The writer places the commas itself, also after a nested container closes, and an object without
// members comes out as {}.
TEST(WireFormat, ObjectsAndArraysWithoutSpaces) {
    Writer w;
    w.beginObject().key("success").value(true).key("count").value(-2).key("data").beginObject();
    w.key("rows")
        .beginArray()
        .beginObject()
        .key("a")
        .value("x")
        .endObject()
        .beginObject()
        .endObject()
        .endArray();
    w.endObject().key("n").null().endObject();
    EXPECT_EQ(w.str(), R"({"success":true,"count":-2,"data":{"rows":[{"a":"x"},{}]},"n":null})");
}

// The smallest long long has no positive counterpart, so its digits cannot come from negating the
// signed value.
TEST(WireFormat, FiguresHaveACommaAndTwoDecimalsWithoutGrouping) {
    const std::vector<std::pair<long long, std::string>> cents = {
        {0, "0,00"},     {5, "0,05"},
        {-5, "-0,05"},   {123456789, "1234567,89"},
        {-100, "-1,00"}, {std::numeric_limits<long long>::min(), "-92233720368547758,08"}};
    for (const auto& [v, text] : cents)
        EXPECT_EQ(service::formatCents(v), text) << v;
    EXPECT_EQ(service::formatReal(12.345), "12,35");
    // A negative that rounds to zero loses its sign, and NaN is written as zero.
    EXPECT_EQ(service::formatReal(-0.004), "0,00");
    EXPECT_EQ(service::formatReal(std::nan("")), "0,00");
}

} // namespace
} // namespace sorvane::test

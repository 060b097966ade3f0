/*
 * Checks number text in both directions: patterns and default formatting turn doubles into text,
 * and the parsers turn text back into numbers. Most calls pass their regional settings; one test
 * installs settings for the calls that pass none and must put the Brazilian ones back. Exact
 * expected texts fix the rounding, and a comparison with std::from_chars checks that parsing
 * rounds correctly. Unreadable text gives an empty optional, but decimals too large or too small
 * for a double still give a value.
 */
#include "platform/format/NumberFormat.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <random>
#include <string>

using namespace sorvane;

namespace {

struct PatternCase {
    const char* pattern;
    double value;
    const char* expected;
};

// It adds nothing to the base class; it exists to tie the parameter type to TEST_P and to the list
// of cases.
class PatternTest : public testing::TestWithParam<PatternCase> {};

TEST_P(PatternTest, FormatsUnderBrazilianSettings) {
    const auto& c = GetParam();
    EXPECT_EQ(formatPattern(c.pattern, c.value, RegionalSettings::brazilian()), c.expected)
        << c.pattern << " " << c.value;
}

// Cases print as pattern, value and the text expected (in test listings too).
void PrintTo(const PatternCase& c, std::ostream* os) {
    *os << '"' << c.pattern << "\" " << c.value << " -> \"" << c.expected << '"';
}

// The value 2.675 gives 2,67 because the nearest double lies slightly below it, while 0.125 is
// exact in binary and so goes away from zero to 0,13. A # in the units place forces no digit, so
// 0.5 under "###,###.00 " begins with the comma. Test names must be unique within the suite and
// several cases expect "0,00", so the name function gets the index as well as the text.
INSTANTIATE_TEST_SUITE_P(
    Patterns, PatternTest,
    testing::Values(
        // grouping and the two decimals of the figure pattern
        PatternCase{"#,###,##0.00", 1234567.891, "1.234.567,89"}, PatternCase{"#,###,##0.00", -0.5, "-0,50"},
        PatternCase{"#,###,##0.00", 0, "0,00"}, PatternCase{"#,###,##0.00", 999.999, "1.000,00"},
        PatternCase{"#,###,##0.00", 1e12, "1.000.000.000.000,00"}, PatternCase{"#,###,##0.00", 100, "100,00"},
        PatternCase{"#,###,##0.00", 1000, "1.000,00"}, PatternCase{"#,###,##0.00", -1234.5, "-1.234,50"},
        // rounding half away from zero on the exact binary value
        PatternCase{"#,###,##0.00", 0.125, "0,13"}, PatternCase{"#,###,##0.00", -0.125, "-0,13"},
        PatternCase{"#,###,##0.00", 2.675, "2,67"}, PatternCase{"#,###,##0.00", 1.005, "1,00"},
        PatternCase{"#,###,##0.00", 0.375, "0,38"}, PatternCase{"0", 2.5, "3"}, PatternCase{"0", -2.5, "-3"},
        // a value that rounds to zero never shows a minus sign
        PatternCase{"#,###,##0.00", -0.004, "0,00"}, PatternCase{"#,###,##0.00", -0.0, "0,00"},
        PatternCase{"##,##0.00", -0.001, "0,00"},
        // other patterns of the detail tables and the total line
        PatternCase{"##,##0.00", 1234.5, "1.234,50"}, PatternCase{"##,##0.00", 0.5, "0,50"},
        PatternCase{"##,###,##0.00", 12345.6, "12.345,60"}, PatternCase{"###,###.00 ", 0.5, ",50 "},
        PatternCase{"###,###.00 ", 1234.5, "1.234,50 "}, PatternCase{"###,###.00 ", -0.5, "-,50 "},
        PatternCase{"###,###.00 ", 0, ",00 "},
        // optional decimals and no grouping
        PatternCase{"0.##", 1.5, "1,5"}, PatternCase{"0.##", 2, "2"}, PatternCase{"0.0#", 2, "2,0"},
        PatternCase{"0000", 42, "0042"}, PatternCase{"#0.00", 1234.5, "1234,50"},
        PatternCase{"R$ #,##0.00", 1234.5, "R$ 1.234,50"}),
    [](const auto& c) { return test::caseName(c.index, c.param.expected); });

TEST(PatternSettings, UsesTheInstalledSeparators) {
    RegionalSettings us;
    us.decimalSeparator = ".";
    us.thousandSeparator = ",";
    EXPECT_EQ(formatPattern("#,###,##0.00", 1234567.891, us), "1,234,567.89");
    // From here the calls without a settings argument use these separators, as the next line
    // shows.
    installRegionalSettings(us);
    EXPECT_EQ(formatPattern("#,###,##0.00", -1234.5), "-1,234.50");
    // The installed settings outlive this test, so they are put back for whatever runs later in
    // the same process. The last check confirms that the change took effect.
    installRegionalSettings(RegionalSettings::brazilian());
    EXPECT_EQ(formatPattern("#,###,##0.00", -1234.5), "-1.234,50");
}

TEST(PatternDecimals, ManyPlaceholdersGiveExactlyThatManyDecimals) {
    // Beyond the 1074 fractional digits a double can have and beyond any fixed buffer.
    const RegionalSettings br = RegionalSettings::brazilian();
    for (const std::size_t decimals : {1074u, 1171u, 1500u, 2500u}) {
        // A fraction with no finite binary form, the most negative finite double with its 309
        // integer digits, and the smallest positive double.
        for (const double value : {0.1, -1.7976931348623157e308, 5e-324}) {
            const std::string pattern = "0." + std::string(decimals, '0');
            const std::string before = formatPattern(pattern, value, br);
            (void)formatPattern("0.00", 2.5, br); // an earlier text never comes back
            const std::string text = formatPattern(pattern, value, br);
            EXPECT_EQ(text, before) << decimals;
            const std::size_t comma = text.find(',');
            // Must stop the test here: with npos the subtraction below would give a meaningless
            // count.
            ASSERT_NE(comma, std::string::npos) << decimals;
            // Everything after the comma is a decimal, so the count must equal the number of zeros
            // placed after the dot in the pattern.
            EXPECT_EQ(text.size() - comma - 1, decimals) << value;
        }
    }
    // The smallest double written out exactly: its 1074 decimals end in ...5625, then zeros.
    const std::string tiny = formatPattern("0." + std::string(1100, '0'), 5e-324, br);
    EXPECT_EQ(tiny.substr(0, 8), "0,000000");
    // The pattern asks for 1100 decimals and the value has 1074, which leaves 1100 - 1074 = 26
    // zeros. With the four digits before them that makes the last 30 characters.
    EXPECT_EQ(tiny.substr(tiny.size() - 30), "5625" + std::string(26, '0'));
}

TEST(FloatDefault, FifteenSignificantDigitsWithRegionalSeparator) {
    const auto br = RegionalSettings::brazilian();
    EXPECT_EQ(formatFloat(1234.5, br), "1234,5");
    EXPECT_EQ(formatFloat(0.1, br), "0,1");
    EXPECT_EQ(formatFloat(-3, br), "-3");
    // Fifteen threes follow the comma; the leading zero is not a significant digit.
    EXPECT_EQ(formatFloat(1.0 / 3, br), "0,333333333333333");
    // Large values switch to an exponent, written with a capital E and without a plus sign.
    EXPECT_EQ(formatFloat(1e20, br), "1E20");
    EXPECT_EQ(formatFloat(1.5e-7, br), "1,5E-7");
}

struct DecimalCase {
    const char* text;
    // An empty optional means that the text must be refused.
    std::optional<double> expected;
};

TEST(ParseDecimal, AcceptsTheRegionalSeparatorOnly) {
    const auto br = RegionalSettings::brazilian();
    // The thousand separator is refused even where it is correctly placed, so grouped text such as
    // formatPattern writes does not parse back. One side of the comma may be empty, but not both,
    // and an exponent needs digits.
    const DecimalCase cases[] = {{"1234,5", 1234.5},
                                 {"-0,75", -0.75},
                                 {"+2", 2.0},
                                 {" 12 ", 12.0},
                                 {"1,5E3", 1500.0},
                                 {"2e-2", 0.02},
                                 {",5", 0.5},
                                 {"5,", 5.0},
                                 {"1234.5", std::nullopt},
                                 {"1.234,5", std::nullopt},
                                 {"", std::nullopt},
                                 {"-", std::nullopt},
                                 {",", std::nullopt},
                                 {"1e", std::nullopt},
                                 {"abc", std::nullopt},
                                 {"12a", std::nullopt},
                                 {"1 2", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(parseDecimal(c.text, br), c.expected) << c.text;
    RegionalSettings us;
    us.decimalSeparator = ".";
    EXPECT_EQ(parseDecimal("1234.5", us), 1234.5);
    EXPECT_EQ(parseDecimal("1234,5", us), std::nullopt);
}

// Short plain texts take a quick exact reading; it must round exactly as the full conversion
// of the same digits does, at every length and position of the separator.
TEST(ParseDecimal, PlainTextsRoundAsTheFullConversion) {
    const auto br = RegionalSettings::brazilian();
    // A fixed seed repeats the same texts on each run with the same standard library, so a failure
    // can be reproduced.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> digitCount(1, 17), digit(0, 9), fractionAt(0, 17), sign(0, 3);
    for (int i = 0; i < 3000; ++i) {
        // One text in four gets a minus. The others draw again, and one in four of those gets a
        // plus.
        std::string text = sign(rng) == 0 ? "-" : sign(rng) == 0 ? "+" : "";
        // std::from_chars accepts a leading minus but not a plus, so the plus is left out of the
        // reference text.
        std::string dotted = text == "+" ? "" : text;
        const int n = digitCount(rng), at = fractionAt(rng);
        for (int k = 0; k < n; ++k) {
            // With n = 5 and at = 2 the text has the form dd,ddd. When at is 0, or is n or more,
            // no separator is written and the text is a whole number.
            if (k == at && k > 0) text += ',', dotted += '.';
            const char c = static_cast<char>('0' + digit(rng));
            text += c;
            dotted += c;
        }
        double expected = 0;
        ASSERT_EQ(std::from_chars(dotted.data(), dotted.data() + dotted.size(), expected).ec, std::errc{});
        const auto v = parseDecimal(text, br);
        ASSERT_TRUE(v) << text;
        // Exact equality is intended: a difference in the last bit is already a rounding error.
        ASSERT_EQ(*v, expected) << text;
        // -0.0 compares equal to 0.0, so a lost sign on a text such as "-0" would pass the check
        // above.
        ASSERT_EQ(std::signbit(*v), std::signbit(expected)) << text;
    }
}

TEST(ParseDecimal, OutOfRangeGivesInfinityOrZero) {
    // Range errors are not refusals: the optional holds infinity, or zero for a value too small.
    EXPECT_TRUE(std::isinf(*parseDecimal("1E400", RegionalSettings::brazilian())));
    EXPECT_EQ(*parseDecimal("1E-400", RegionalSettings::brazilian()), 0.0);
}

TEST(ParseInteger, ThirtyTwoBitRange) {
    EXPECT_EQ(parseInteger("42"), 42);
    EXPECT_EQ(parseInteger(" -7 "), -7);
    EXPECT_EQ(parseInteger("+7"), 7);
    EXPECT_EQ(parseInteger("2147483647"), 2147483647);
    // One more than the largest 32-bit signed value is refused, not wrapped or clamped, unlike an
    // oversized decimal.
    EXPECT_EQ(parseInteger("2147483648"), std::nullopt);
    EXPECT_EQ(parseInteger("1.5"), std::nullopt);
    EXPECT_EQ(parseInteger(""), std::nullopt);
    EXPECT_EQ(parseInteger("x1"), std::nullopt);
}

} // namespace

/*
 * Checks the byte-level text helpers: ASCII case changes, UTF-8 validation and repair, trimming,
 * conversion from Windows-1252 and cutting by characters. Strings are handled as UTF-8 bytes, and
 * the cases concentrate on where a sequence starts, ends or breaks.
 */
#include "platform/format/Text.h"

#include <gtest/gtest.h>

using namespace sorvane;

namespace {

TEST(AsciiCase, TouchesOnlyAToZ) {
    EXPECT_EQ(asciiLower("CORVÉLO"), "corvÉlo");
    EXPECT_EQ(asciiUpper("corvÉlo"), "CORVÉLO");
    EXPECT_EQ(asciiUpper("Corvélo"), "CORVéLO");
    EXPECT_EQ(asciiLower("CA-Tavessa"), "ca-tavessa");
    EXPECT_TRUE(equalsIgnoringAsciiCase("Route", "rOUTE"));
    EXPECT_FALSE(equalsIgnoringAsciiCase("é", "É"));
}

TEST(Utf8, InvalidBytesBecomeReplacementCharacters) {
    EXPECT_EQ(toValidUtf8("Peças"), "Peças");
    // The literal is split because a hex escape would otherwise swallow the following "a" as
    // another digit. E7 announces a longer sequence, but "a" cannot continue it, so E7 alone is
    // replaced and "as" survives.
    EXPECT_EQ(toValidUtf8("Pe\xE7"
                          "as"),
              "Pe\xEF\xBF\xBD"
              "as");                                                // a Windows-1252 byte
    EXPECT_EQ(toValidUtf8("\xE2\x82"), "\xEF\xBF\xBD");             // truncated sequence: one mark
    EXPECT_EQ(toValidUtf8("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD"); // overlong form
    EXPECT_EQ(toValidUtf8("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"); // surrogate
    EXPECT_TRUE(isValidUtf8("Crédito \xF0\x9F\x9A\xB2"));
    EXPECT_FALSE(isValidUtf8("\xF5\x80\x80\x80"));
}

TEST(Utf8, SequenceLengthFollowsTheLeadByteAndItsSecondByteRange) {
    struct Case {
        std::string_view bytes;
        // Zero means that no valid sequence starts at the position.
        std::size_t length;
    } const cases[] = {
        {"A", 1},
        {"\xC3\xA7", 2},
        {"\xC2\x80", 2},
        {"\xC1\xBF", 0},
        {"\x80", 0},
        {"\xC3", 0},
        {"\xC3"
         "A",
         0},
        {"\xE0\xA0\x80", 3},
        {"\xE0\x9F\xBF", 0},
        {"\xED\x9F\xBF", 3},
        {"\xED\xA0\x80", 0},
        {"\xE2\x82\xAC", 3},
        {"\xE2\x82", 0},
        {"\xE2\x82"
         "A",
         0},
        {"\xF0\x90\x80\x80", 4},
        {"\xF0\x8F\xBF\xBF", 0},
        {"\xF4\x8F\xBF\xBF", 4},
        {"\xF4\x90\x80\x80", 0},
        {"\xF5\x80\x80\x80", 0},
        {"\xFF", 0},
    };
    // Some second bytes have narrower limits: after E0 they start at A0, after ED they end at 9F,
    // after F0 they start at 90, and after F4 they end at 8F.
    for (const Case& c : cases)
        EXPECT_EQ(utf8SequenceLength(c.bytes, 0), c.length) << testing::PrintToString(c.bytes);
    EXPECT_EQ(utf8SequenceLength("Pe\xC3\xA7"
                                 "as",
                                 2),
              2u)
        << "counted from the given position";
}

TEST(Blanks, TrimRemovesSpacesAndTabsAtBothEndsOnly) {
    EXPECT_EQ(trimBlanks(" \t 12,5\t "), "12,5");
    EXPECT_EQ(trimBlanks("01/09 2019"), "01/09 2019");
    EXPECT_EQ(trimBlanks(" \t "), "");
    EXPECT_EQ(trimBlanks(""), "");
    EXPECT_EQ(trimBlanks("\n5\n"), "\n5\n") << "only spaces and tabs are blanks";
}

TEST(Utf8, Windows1252Conversion) {
    EXPECT_EQ(windows1252ToUtf8("Corv\xE9lo"), "Corvélo");
    // Byte 80 is the euro sign in Windows-1252, where ISO 8859-1 has a control code.
    EXPECT_EQ(windows1252ToUtf8("\x80 5"), "€ 5");
    EXPECT_EQ(windows1252ToUtf8("plain"), "plain");
}

TEST(Utf8, CutsOnCharacterBoundaries) {
    EXPECT_EQ(utf8Length("Peças"), 5u);
    // Three characters are four bytes here, since ç takes two; a cut after three bytes would split
    // it.
    EXPECT_EQ(utf8Left("Peças", 3), "Peç");
    EXPECT_EQ(utf8Left("Peças", 10), "Peças");
    EXPECT_EQ(utf8Left("Peças", 0), "");
}

} // namespace

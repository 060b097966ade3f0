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
    EXPECT_EQ(toValidUtf8("Pe\xE7" "as"), "Pe\xEF\xBF\xBD" "as");         // a Windows-1252 byte
    EXPECT_EQ(toValidUtf8("\xE2\x82"), "\xEF\xBF\xBD");                  // truncated sequence: one mark
    EXPECT_EQ(toValidUtf8("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");      // overlong form
    EXPECT_EQ(toValidUtf8("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // surrogate
    EXPECT_TRUE(isValidUtf8("Crédito \xF0\x9F\x9A\xB2"));
    EXPECT_FALSE(isValidUtf8("\xF5\x80\x80\x80"));
}

TEST(Utf8, Windows1252Conversion) {
    EXPECT_EQ(windows1252ToUtf8("Corv\xE9lo"), "Corvélo");
    EXPECT_EQ(windows1252ToUtf8("\x80 5"), "€ 5");
    EXPECT_EQ(windows1252ToUtf8("plain"), "plain");
}

TEST(Utf8, CutsOnCharacterBoundaries) {
    EXPECT_EQ(utf8Length("Peças"), 5u);
    EXPECT_EQ(utf8Left("Peças", 3), "Peç");
    EXPECT_EQ(utf8Left("Peças", 10), "Peças");
    EXPECT_EQ(utf8Left("Peças", 0), "");
}

} // namespace

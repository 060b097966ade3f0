// The host's text arguments and the UTF-16 conversions.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/win/HostString.h"
#include "platform/win/Utf16.h"

namespace sorvane::win {
namespace {

// Reads the 32-bit count stored in the four bytes just before the text. The pointer must be a
// non-null text with that prefix; memcpy avoids any alignment or aliasing assumption.
std::int32_t int32Before(const void* p) {
    std::int32_t v;
    std::memcpy(&v, static_cast<const char*>(p) - 4, 4);
    return v;
}

TEST(HostString, LengthInCharactersStandsInFrontOfTheFirstCharacter) {
    const HostString s(u"Cl\u00ednica \U0001F600"); // a surrogate pair counts as two characters
    ASSERT_NE(s.get(), nullptr);
    // Seven letters, one space and two surrogate halves make 10; the terminating zero at index 10
    // is not counted.
    EXPECT_EQ(int32Before(s.get()), 10);
    EXPECT_EQ(hostStringLength(s.get()), 10);
    EXPECT_EQ(s.get()[10], u'\0');
    EXPECT_EQ(hostStringToUtf8(s.get()), "Cl\xC3\xADnica \xF0\x9F\x98\x80");
}

TEST(HostString, NullIsTheEmptyText) {
    const HostString empty(u"");
    // An empty text is a null pointer, so it has no prefix for int32Before to read.
    EXPECT_EQ(empty.get(), nullptr);
    EXPECT_EQ(hostStringLength(nullptr), 0);
    EXPECT_TRUE(hostStringView(nullptr).empty());
    EXPECT_EQ(hostStringToUtf8(nullptr), "");
}

TEST(HostString, EmbeddedZeroAndUnpairedSurrogates) {
    const char16_t raw[] = {u'a', 0, u'b', 0xD800, u'c'};
    const HostString s(std::u16string_view(raw, 5));
    EXPECT_EQ(hostStringLength(s.get()), 5);
    // Seven bytes: a, zero, b, three for U+FFFD in place of the lone 0xD800, and c. The literal is
    // split because \xBD would otherwise take the c as another hex digit.
    EXPECT_EQ(hostStringToUtf8(s.get()), std::string("a\0b\xEF\xBF\xBD"
                                                     "c",
                                                     7));
}

TEST(Utf16, Utf8RoundTripAndInvalidBytes) {
    const std::string text = "Cl\xC3\xADnica \xE2\x82\xAC \xF0\x9F\x98\x80";
    const std::u16string wide = utf8ToUtf16(text);
    EXPECT_EQ(wide, u"Cl\u00ednica \u20ac \U0001F600");
    EXPECT_EQ(utf16ToUtf8(wide), text);
    // A stray continuation byte, a truncated sequence and an overlong form: one U+FFFD per byte.
    EXPECT_EQ(utf8ToUtf16("a\x80"
                          "b\xC3"),
              u"a\uFFFDb\uFFFD");
    EXPECT_EQ(utf8ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD");
    // The explicit length 2 keeps the leading zero from ending the text.
    EXPECT_EQ(utf8ToUtf16(std::string_view("\0x", 2)), std::u16string(u"\0x", 2));
}

} // namespace
} // namespace sorvane::win

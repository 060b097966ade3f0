#pragma once
// Text helpers for UTF-8 strings.
#include <cstddef>
#include <string>
#include <string_view>

namespace sorvane {

// The text without its leading and trailing spaces and tabs.
inline std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}
// True when the text holds nothing but white space (space, tab, CR, LF, FF, VT), or nothing.
bool isBlank(std::string_view s);

// Case conversion of the ASCII letters A-Z / a-z only; accented letters keep their case.
std::string asciiLower(std::string_view s);
std::string asciiUpper(std::string_view s);
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);

// Replaces every invalid UTF-8 sequence by U+FFFD; valid text is returned unchanged.
std::string toValidUtf8(std::string_view bytes);
bool isValidUtf8(std::string_view bytes);
// Length of the valid UTF-8 sequence that starts at s[i] (1 for ASCII), or 0 when the bytes
// there are not one: a byte that cannot lead, a truncated sequence, an overlong form, a
// surrogate or a value above U+10FFFF.
std::size_t utf8SequenceLength(std::string_view s, std::size_t i);
// Appends the UTF-8 form of a code point (below U+110000, no surrogate).
void appendUtf8(std::string& out, char32_t cp);
// Windows-1252 bytes to UTF-8 (for host files written by Windows programs).
std::string windows1252ToUtf8(std::string_view bytes);
// Number of Unicode code points, and the first n code points, of valid UTF-8.
std::size_t utf8Length(std::string_view s);
std::string utf8Left(std::string_view s, std::size_t n);
std::string_view utf8Prefix(std::string_view s, std::size_t n); // the same without a copy

} // namespace sorvane

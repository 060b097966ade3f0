#pragma once
// Text helpers for UTF-8 strings.
#include <string>
#include <string_view>

namespace sorvane {

// Case conversion of the ASCII letters A-Z / a-z only; accented letters keep their case.
std::string asciiLower(std::string_view s);
std::string asciiUpper(std::string_view s);
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);

// Replaces every invalid UTF-8 sequence by U+FFFD; valid text is returned unchanged.
std::string toValidUtf8(std::string_view bytes);
bool isValidUtf8(std::string_view bytes);
// Windows-1252 bytes to UTF-8 (for host files written by Windows programs).
std::string windows1252ToUtf8(std::string_view bytes);
// Number of Unicode code points, and the first n code points, of valid UTF-8.
std::size_t utf8Length(std::string_view s);
std::string utf8Left(std::string_view s, std::size_t n);

} // namespace sorvane

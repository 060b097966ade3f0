#pragma once
// UTF-16, the text form of the host and of the Windows wide APIs, to and from the core's UTF-8.
#include <string>
#include <string_view>

namespace sorvane::win {

// Unpaired surrogates become U+FFFD.
std::string utf16ToUtf8(std::u16string_view in);

// Bytes that are not valid UTF-8 become U+FFFD, one per byte of a broken sequence.
std::u16string utf8ToUtf16(std::string_view in);

} // namespace sorvane::win

#pragma once
// Texts for the Windows wide APIs from the core's UTF-8 and back.
#include <string>
#include <string_view>

#include "platform/win/Utf16.h"

namespace sorvane::ui {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "the wide APIs take UTF-16");

inline std::wstring wide(std::string_view utf8) {
    const std::u16string text = win::utf8ToUtf16(utf8);
    return std::wstring(text.begin(), text.end());
}

inline std::string narrow(std::wstring_view text) {
    return win::utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

} // namespace sorvane::ui

#pragma once
// System strings as the host's text results use them: UTF-16 characters, the pointer pointing
// at the first character, the length in BYTES as a 32-bit unsigned integer just in front of it,
// and a terminating zero. A null pointer is the empty text. malloc-based and header-only, so
// the host that frees a result and the library that allocates it agree.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

namespace sorvane::win {

using SysString = char16_t*;

inline std::uint32_t SysStringLen(const char16_t* s) {
    if (!s) return 0;
    std::uint32_t bytes = 0;
    std::memcpy(&bytes, reinterpret_cast<const char*>(s) - sizeof bytes, sizeof bytes);
    return bytes / sizeof(char16_t);
}

inline std::u16string_view sysStringView(const char16_t* s) {
    return {s ? s : u"", SysStringLen(s)};
}

inline SysString SysAllocStringLen(const char16_t* text, std::uint32_t length) {
    const std::size_t bytes = sizeof(std::uint32_t) + (std::size_t(length) + 1) * sizeof(char16_t);
    auto* block = static_cast<char*>(std::malloc(bytes));
    if (!block) return nullptr;
    const std::uint32_t byteLength = length * sizeof(char16_t);
    std::memcpy(block, &byteLength, sizeof byteLength);
    auto* chars = reinterpret_cast<char16_t*>(block + sizeof byteLength);
    if (text && length)
        std::memcpy(chars, text, std::size_t(length) * sizeof(char16_t));
    else
        std::memset(chars, 0, std::size_t(length) * sizeof(char16_t));
    chars[length] = u'\0';
    return chars;
}

inline void SysFreeString(SysString s) {
    if (s) std::free(reinterpret_cast<char*>(s) - sizeof(std::uint32_t));
}

// Replaces *variable by a new string of `length` characters copied from `text`, freeing what it
// held before. `text` may point into the old string. Returns false when out of memory (the
// variable is then unchanged).
inline bool SysReAllocStringLen(SysString* variable, const char16_t* text, std::uint32_t length) {
    if (!variable) return false;
    SysString fresh = SysAllocStringLen(text, length);
    if (!fresh) return false;
    SysFreeString(*variable);
    *variable = fresh;
    return true;
}

} // namespace sorvane::win

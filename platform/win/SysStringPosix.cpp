// System strings on malloc, in the layout oleaut32 gives them.
#include "platform/win/SysString.h"

#include <cstdlib>
#include <cstring>

namespace sorvane::win {

std::uint32_t SysStringLen(const char16_t* s) {
    if (!s) return 0;
    std::uint32_t bytes = 0;
    // The prefix counts bytes without the terminator, so a stored 6 means 3 characters.
    std::memcpy(&bytes, reinterpret_cast<const char*>(s) - sizeof bytes, sizeof bytes);
    return bytes / sizeof(char16_t);
}

SysString SysAllocStringLen(const char16_t* text, std::uint32_t length) {
    // Prefix, characters and terminator share one block: length 3 takes 4 + (3 + 1) * 2 = 12
    // bytes.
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

void SysFreeString(SysString s) {
    // The block begins at the length prefix, four bytes before the characters, and free needs that
    // address.
    if (s) std::free(reinterpret_cast<char*>(s) - sizeof(std::uint32_t));
}

bool SysReAllocStringLen(SysString* variable, const char16_t* text, std::uint32_t length) {
    if (!variable) return false;
    // Copying comes before freeing because the text may lie inside the old string; a failed
    // allocation returns with that string still held.
    SysString fresh = SysAllocStringLen(text, length);
    if (!fresh) return false;
    SysFreeString(*variable);
    *variable = fresh;
    return true;
}

} // namespace sorvane::win

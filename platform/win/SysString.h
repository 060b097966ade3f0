#pragma once
// System strings (the OLE string type) as the host's text results use them: UTF-16 characters,
// the pointer pointing at the first character, the length in BYTES as a 32-bit unsigned integer
// just in front of it, and a terminating zero. A null pointer is the empty text. On Windows
// these are oleaut32's own functions, so the host frees with its allocator what the library
// allocated; elsewhere the same layout on malloc.
#include <cstdint>
#include <string_view>

namespace sorvane::win {

using SysString = char16_t*;

std::uint32_t SysStringLen(const char16_t* s);

// A new string of `length` characters copied from `text` (zeros when `text` is null); null when
// out of memory.
SysString SysAllocStringLen(const char16_t* text, std::uint32_t length);

void SysFreeString(SysString s);

// Replaces *variable by a new string of `length` characters copied from `text`, freeing what it
// held before. `text` may point into the old string. Returns false when out of memory or
// `variable` is null (the variable is then unchanged).
bool SysReAllocStringLen(SysString* variable, const char16_t* text, std::uint32_t length);

inline std::u16string_view sysStringView(const char16_t* s) {
    return {s ? s : u"", SysStringLen(s)};
}

} // namespace sorvane::win

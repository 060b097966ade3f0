// System strings through oleaut32, whose allocator the host shares.
#include "platform/win/SysString.h"

#include <windows.h>

#include <oleauto.h>

namespace sorvane::win {
namespace {

static_assert(sizeof(OLECHAR) == sizeof(char16_t));

BSTR bstr(const char16_t* s) {
    return reinterpret_cast<BSTR>(const_cast<char16_t*>(s));
}

} // namespace

std::uint32_t SysStringLen(const char16_t* s) {
    return ::SysStringLen(bstr(s));
}

SysString SysAllocStringLen(const char16_t* text, std::uint32_t length) {
    return reinterpret_cast<SysString>(::SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text), length));
}

void SysFreeString(SysString s) {
    ::SysFreeString(bstr(s));
}

bool SysReAllocStringLen(SysString* variable, const char16_t* text, std::uint32_t length) {
    if (!variable) return false;
    BSTR value = bstr(*variable);
    // A null text leaves the new characters unset; the result holds zeros as elsewhere.
    if (!::SysReAllocStringLen(&value, reinterpret_cast<const OLECHAR*>(text), length)) return false;
    if (!text && length) ZeroMemory(value, length * sizeof(OLECHAR));
    *variable = reinterpret_cast<SysString>(value);
    return true;
}

} // namespace sorvane::win

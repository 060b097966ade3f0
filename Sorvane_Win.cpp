// The six exports of the plug-in library: the texts and icon numbers the host lists it under,
// the opening of the dashboard inside a window of the host, and its refitting.
//
// The host calls them with its register convention: the first three 32-bit arguments in EAX,
// EDX and ECX, further ones pushed in declaration order (the first lies deepest) and removed by
// the callee, a 32-bit result in EAX; a text result's variable travels as a hidden argument
// after the declared ones (in EAX for Description and Category). On Windows thin assembly entry
// points translate that convention to calls of the ordinary functions below; elsewhere the
// exports are those functions with the platform's C convention, same arguments, same order.
#include <cstdint>
#include <string_view>

#include "platform/win/HostString.h"
#include "platform/win/SysString.h"
#include "shell/PluginFrontEnd.h"

// On Windows the entry points reach these functions by their assembler names.
#if defined(_WIN32)
#define SORVANE_ENTRY_TARGET(name) asm(name)
#else
#define SORVANE_ENTRY_TARGET(name)
#endif

namespace {

using sorvane::win::SysString;

[[gnu::used]] void callProc(const char16_t* caption, std::uintptr_t parentWindow,
                            std::int32_t hostValue) noexcept SORVANE_ENTRY_TARGET("sorvaneCallProc");
[[gnu::used]] void description(SysString* result) noexcept SORVANE_ENTRY_TARGET("sorvaneDescription");
[[gnu::used]] void category(SysString* result) noexcept SORVANE_ENTRY_TARGET("sorvaneCategory");
[[gnu::used]] std::int32_t selectIcon() noexcept SORVANE_ENTRY_TARGET("sorvaneSelectIcon");
[[gnu::used]] std::int32_t categoryIcon() noexcept SORVANE_ENTRY_TARGET("sorvaneCategoryIcon");
[[gnu::used]] void newPosition() noexcept SORVANE_ENTRY_TARGET("sorvaneNewPosition");

// CallProc's texts are read during the call only; the reserved word and the four trailing
// texts mean nothing to the plug-in.
void callProc(const char16_t* caption, std::uintptr_t parentWindow, std::int32_t hostValue) noexcept {
    try {
        sorvane::openDashboard(sorvane::win::hostStringView(caption), parentWindow, hostValue);
    } catch (...) {
        // The front end reports its own errors; nothing may unwind into the host.
    }
}

void setTextResult(SysString* result, std::u16string_view text) noexcept {
    sorvane::win::SysReAllocStringLen(result, text.data(), static_cast<std::uint32_t>(text.size()));
}

void description(SysString* result) noexcept {
    setTextResult(result, u"Clientes");
}

void category(SysString* result) noexcept {
    setTextResult(result, u"Cadastros");
}

std::int32_t selectIcon() noexcept {
    return 18;
}

std::int32_t categoryIcon() noexcept {
    return 0;
}

void newPosition() noexcept {
    try {
        sorvane::repositionDashboard();
    } catch (...) {
    }
}

} // namespace

#if defined(_WIN32)

// Entry points, exported by Sorvane_Win.def. Each keeps EBX, ESI, EDI and EBP, aligns the stack
// for the C++ side, stores the register arguments as its cdecl arguments, leaves the C++
// result in EAX and returns removing the callee's share of the stack ("ret 20": five words).
#define SORVANE_ENTRY_POINT(name, target, storeArguments, ret)                                               \
    extern "C" [[gnu::naked]] void name() {                                                                  \
        asm(".intel_syntax noprefix\n"                                                                       \
            "push ebp\n"                                                                                     \
            "mov ebp, esp\n"                                                                                 \
            "and esp, -16\n"                                                                                 \
            "sub esp, 16\n" storeArguments "call " target "\n"                                               \
            "leave\n" ret "\n"                                                                               \
            ".att_syntax prefix\n");                                                                         \
    }

// EAX caption, EDX parent window, ECX host value; on the stack the reserved word and four texts.
SORVANE_ENTRY_POINT(CallProc, "sorvaneCallProc", "mov [esp], eax\nmov [esp+4], edx\nmov [esp+8], ecx\n",
                    "ret 20")
// EAX the result variable.
SORVANE_ENTRY_POINT(Description, "sorvaneDescription", "mov [esp], eax\n", "ret")
SORVANE_ENTRY_POINT(Category, "sorvaneCategory", "mov [esp], eax\n", "ret")
// No arguments; the result, if any, in EAX.
SORVANE_ENTRY_POINT(SelectIcon, "sorvaneSelectIcon", "", "ret")
SORVANE_ENTRY_POINT(CategoryIcon, "sorvaneCategoryIcon", "", "ret")
SORVANE_ENTRY_POINT(NewPosition, "sorvaneNewPosition", "", "ret")

#else

extern "C" {

__attribute__((visibility("default"))) void CallProc(const char16_t* caption, std::uintptr_t parentWindow,
                                                     std::int32_t hostValue, std::int32_t /*reserved*/,
                                                     const char16_t*, const char16_t*, const char16_t*,
                                                     const char16_t*) {
    callProc(caption, parentWindow, hostValue);
}

__attribute__((visibility("default"))) void Description(SysString* result) {
    description(result);
}

__attribute__((visibility("default"))) void Category(SysString* result) {
    category(result);
}

__attribute__((visibility("default"))) std::int32_t SelectIcon() {
    return selectIcon();
}

__attribute__((visibility("default"))) std::int32_t CategoryIcon() {
    return categoryIcon();
}

__attribute__((visibility("default"))) void NewPosition() {
    newPosition();
}

} // extern "C"

#endif

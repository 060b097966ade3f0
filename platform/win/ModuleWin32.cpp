// Modules through the Windows loader.
#include "platform/win/Module.h"

#include <windows.h>

#include <string>

#include "platform/win/Utf16.h"

namespace sorvane::win {
namespace {

// The path of the main program as the loader knows it; "" when it cannot be read.
std::wstring mainProgramFile() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        if (path.size() >= 32768) return {}; // longer than any Windows path
        path.resize(path.size() * 2);        // cut short: try a larger buffer
    }
}

HMODULE module(void* handle) {
    return static_cast<HMODULE>(handle);
}

} // namespace

Module Module::mainProgram() {
    const std::wstring path = mainProgramFile();
    return Module(path.empty() ? nullptr : LoadLibraryW(path.c_str()));
}

Module Module::load(const std::string& path) {
    const std::u16string wide = utf8ToUtf16(path);
    return Module(LoadLibraryW(reinterpret_cast<const wchar_t*>(wide.c_str())));
}

void Module::release() {
    if (handle_) FreeLibrary(module(handle_));
    handle_ = nullptr;
}

void* Module::symbol(const char* name) const {
    if (!handle_ || !name) return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(module(handle_), name));
}

std::string mainProgramPath() {
    const std::wstring path = mainProgramFile();
    return utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(path.data()), path.size()));
}

void callHostProcedure(void* procedure, std::int32_t value) {
    // The register convention for one argument: in EAX, nothing on the stack.
    using RegisterProcedure = void(__attribute__((regparm(1)))*)(std::int32_t);
    if (procedure) reinterpret_cast<RegisterProcedure>(procedure)(value);
}

} // namespace sorvane::win

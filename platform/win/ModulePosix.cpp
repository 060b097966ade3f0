// Modules through the dynamic loader: the main program is dlopen(nullptr), whose exported
// symbols the loader finds when the program is linked with its exports dynamic.
#include "platform/win/Module.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace sorvane::win {

Module Module::mainProgram() {
    return Module(dlopen(nullptr, RTLD_LAZY));
}

Module Module::load(const std::string& path) {
    return Module(dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL));
}

void Module::release() {
    if (handle_) dlclose(handle_);
    handle_ = nullptr;
}

void* Module::symbol(const char* name) const {
    if (!handle_ || !name) return nullptr;
    return dlsym(handle_, name);
}

std::string mainProgramPath() {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

void callHostProcedure(void* procedure, std::int32_t value) {
    if (procedure) reinterpret_cast<void (*)(std::int32_t)>(procedure)(value);
}

} // namespace sorvane::win

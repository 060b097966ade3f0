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

Module::~Module() {
    if (handle_) dlclose(handle_);
}

Module& Module::operator=(Module&& o) noexcept {
    if (this != &o) {
        if (handle_) dlclose(handle_);
        handle_ = o.handle_;
        o.handle_ = nullptr;
    }
    return *this;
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

} // namespace sorvane::win

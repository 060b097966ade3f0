#pragma once
// A reference to a loaded program module and lookup of its exported functions by name.
// The process's main program (the host executable) is reached through mainProgram().
#include <string>

namespace sorvane::win {

class Module {
public:
    // The main program; an empty module when it cannot be opened.
    static Module mainProgram();
    // Loads (or references) the shared library at `path`; empty when that fails.
    static Module load(const std::string& path);

    Module() = default;
    ~Module();
    Module(Module&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Module& operator=(Module&& o) noexcept;
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    explicit operator bool() const { return handle_ != nullptr; }
    // The address of the exported symbol, or nullptr.
    void* symbol(const char* name) const;

private:
    explicit Module(void* handle) : handle_(handle) {}
    void* handle_ = nullptr;
};

// Path of the process's main executable ("" when unknown).
std::string mainProgramPath();

} // namespace sorvane::win

#pragma once
// A reference to a loaded program module and lookup of its exported functions by name.
// The process's main program (the host executable) is reached through mainProgram().
#include <cstdint>
#include <string>

namespace sorvane::win {

class Module {
public:
    // The main program, referenced through its own file (on Windows: GetModuleFileNameW, then
    // LoadLibraryW, which adds a reference to the image already loaded); empty when that fails.
    static Module mainProgram();
    // Loads (or references) the library at `path` (UTF-8); empty when that fails.
    static Module load(const std::string& path);

    Module() = default;
    ~Module(); // releases the reference (FreeLibrary)
    Module(Module&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Module& operator=(Module&& o) noexcept;
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    explicit operator bool() const { return handle_ != nullptr; }
    // The address of the exported symbol, or nullptr.
    void* symbol(const char* name) const;

private:
    explicit Module(void* handle) : handle_(handle) {}
    void release();
    void* handle_ = nullptr;
};

// Path of the process's main executable, UTF-8 ("" when unknown).
std::string mainProgramPath();

// Calls a host procedure taking one 32-bit value, as the host declares it: on Windows with the
// host's register convention (the value in EAX), elsewhere with the C convention.
void callHostProcedure(void* procedure, std::int32_t value);

} // namespace sorvane::win

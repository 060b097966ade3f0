#pragma once
// The plug-in library as the Windows host sees it: loaded with LoadLibraryW, its six exports
// found by name and called with the host's register convention.
#include <windows.h>

#include <cstdint>
#include <string>

class PluginLibrary {
public:
    // Loads the library at `path`; `error` says why when it fails (Portuguese).
    static bool load(const std::wstring& path, PluginLibrary& library, std::wstring& error);

    PluginLibrary() = default;
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;
    ~PluginLibrary(); // the library stays loaded while its windows may live: released at exit

    std::wstring Description() const;
    std::wstring Category() const;
    std::int32_t SelectIcon() const;
    std::int32_t CategoryIcon() const;
    void CallProc(std::wstring_view caption, HWND parent, std::int32_t hostValue) const;
    void NewPosition() const;

private:
    std::wstring textResult(void* function) const;
    HMODULE module_ = nullptr;
    void* callProc_ = nullptr;
    void* description_ = nullptr;
    void* category_ = nullptr;
    void* selectIcon_ = nullptr;
    void* categoryIcon_ = nullptr;
    void* newPosition_ = nullptr;
};

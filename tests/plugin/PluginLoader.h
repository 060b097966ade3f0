#pragma once
// Loads the real Sorvane_Win.so from the build's program folder and resolves its six exports,
// as a host does.
#include <dlfcn.h>

#include <cstdlib>
#include <string>

#include "platform/win/PluginAbi.h"

namespace sorvane::testing {

struct Plugin {
    void* handle = nullptr;
    win::CallProcFunction CallProc = nullptr;
    win::TextResultFunction Description = nullptr;
    win::TextResultFunction Category = nullptr;
    win::IntegerFunction SelectIcon = nullptr;
    win::IntegerFunction CategoryIcon = nullptr;
    win::ProcedureFunction NewPosition = nullptr;
    std::string error;

    bool complete() const {
        return CallProc && Description && Category && SelectIcon && CategoryIcon && NewPosition;
    }
};

inline std::string pluginPath() {
    const char* dir = std::getenv("SORVANE_BIN_DIR");
    return std::string(dir ? dir : ".") + "/Sorvane_Win.so";
}

inline Plugin loadPlugin() {
    Plugin p;
    // Kept loaded for the whole process (the library is built not to be unloaded anyway).
    p.handle = dlopen(pluginPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!p.handle) {
        const char* e = dlerror();
        p.error = e ? e : "dlopen failed";
        return p;
    }
    p.CallProc = reinterpret_cast<win::CallProcFunction>(dlsym(p.handle, "CallProc"));
    p.Description = reinterpret_cast<win::TextResultFunction>(dlsym(p.handle, "Description"));
    p.Category = reinterpret_cast<win::TextResultFunction>(dlsym(p.handle, "Category"));
    p.SelectIcon = reinterpret_cast<win::IntegerFunction>(dlsym(p.handle, "SelectIcon"));
    p.CategoryIcon = reinterpret_cast<win::IntegerFunction>(dlsym(p.handle, "CategoryIcon"));
    p.NewPosition = reinterpret_cast<win::ProcedureFunction>(dlsym(p.handle, "NewPosition"));
    return p;
}

} // namespace sorvane::testing

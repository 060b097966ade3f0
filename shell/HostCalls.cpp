/*
 * Calls the host's exported procedures by name, looking the name up again on each call. Both named
 * wrappers go through callHostFunction, which turns a missing export or an exception into false,
 * so their noexcept promise holds.
 */
#include "shell/HostCalls.h"

#include "platform/win/Module.h"

namespace sorvane {

bool callHostFunction(const char* name, std::int32_t hostValue) noexcept {
    try {
        const win::Module host = win::Module::mainProgram();
        if (!host) return false;
        void* function = host.symbol(name);
        if (!function) return false;
        win::callHostProcedure(function, hostValue);
        return true; // the module reference is released when `host` goes
    } catch (...) {
        return false;
    }
}

bool callSetLibOpen(std::int32_t hostValue) noexcept {
    return callHostFunction("SetLibOpen", hostValue);
}

bool callResetLibOpen(std::int32_t hostValue) noexcept {
    return callHostFunction("ResetLibOpen", hostValue);
}

} // namespace sorvane

#pragma once
// Plug-in-wide values, kept for the life of the library and overwritten by every opening of
// the dashboard: the host's opaque value, the service host name and the current store key.
#include <cstdint>
#include <string>

namespace sorvane {

struct PluginState {
    std::int32_t hostValue = 0;
    std::string serviceHost;
    std::string currentStoreKey;
};

PluginState& pluginState();

} // namespace sorvane

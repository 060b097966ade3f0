/*
 * Holds the one shared PluginState, built on the first call.
 */
#include "shell/PluginState.h"

namespace sorvane {

PluginState& pluginState() {
    static PluginState state;
    return state;
}

} // namespace sorvane

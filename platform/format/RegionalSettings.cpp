/*
 * Keeps one process-wide settings object, created as the Brazilian preset on first use; readers
 * get a reference to it and an installation overwrites it in place.
 */
#include "platform/format/RegionalSettings.h"

namespace sorvane {

RegionalSettings RegionalSettings::brazilian() {
    return RegionalSettings{};
}

namespace {
RegionalSettings& installed() {
    static RegionalSettings settings = RegionalSettings::brazilian();
    return settings;
}
} // namespace

const RegionalSettings& regionalSettings() {
    return installed();
}

void installRegionalSettings(const RegionalSettings& settings) {
    installed() = settings;
}

} // namespace sorvane

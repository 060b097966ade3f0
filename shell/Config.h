#pragma once
// The plug-in's configuration: the two keys of the host's initialisation file (section
// "General": URLBase, the host suite's address from which the data service's host name is
// taken; StoreDefault, the store shown first) and the deployment settings from the
// environment. Qt-free, so the command-line tools compose the same service address.
#include <optional>
#include <string>
#include <string_view>

#include "client/Velmora.Settings.h"

namespace sorvane {

// Path of the host's initialisation file: SORVANE_KVX_INI, else KVX.ini in the folder of the
// host executable.
std::string kvxIniPath();

// The default service address used when URLBase is missing: SORVANE_DEFAULT_SERVICE, else
// "localhost".
std::string defaultServiceAddress(const ClientSettings& settings = clientSettings());

// Host name of an address "scheme://host[:port]/path": the text from two characters after the
// first "/" up to the next "/" (empty when there is none), without a ":port".
std::string reduceHostName(std::string_view address);

// The service host for a URLBase value, or for the default address when the key is missing
// (a default address without "/" is the host itself).
std::string serviceHostFor(const std::optional<std::string>& urlBase, std::string_view defaultAddress);

// Lower-cases (A-Z only) a StoreDefault value and maps the aliases: "ovedra" -> "velocasa",
// "tavessag" -> "tavessa", a value whose upper-case form is "CORVÉLO" -> "corvelo".
std::string storeKeyFor(std::string_view storeDefault);

struct HostConfig {
    std::string serviceHost;
    std::string currentStoreKey;
};

// Reads the initialisation file at `iniPath`; a missing file or key gives the defaults.
HostConfig readHostConfig(const std::string& iniPath, std::string_view defaultAddress);

// The service address from the initialisation file and the settings, as the dashboard uses it.
std::string configuredServiceUrl(const ClientSettings& settings = clientSettings());

} // namespace sorvane

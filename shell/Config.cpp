/*
 * Works out which service the plug-in talks to and which store it shows first.
 * configuredServiceUrl runs the whole path: it finds the ini file, reads it, cuts URLBase or the
 * default address down to a host name and has the port added. An address that cannot be cut gives
 * an empty host, not an error.
 */
#include "shell/Config.h"

#include <cstdlib>

#include "platform/format/Text.h"
#include "platform/win/IniFile.h"

namespace sorvane {
namespace {

// An unset variable and an empty one both come back as an empty text.
std::string environment(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// Byte length of the UTF-8 character starting at s[i] (1 for a stray byte).
std::size_t characterLength(std::string_view s, std::size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The high bits of the first byte give the length: 0xC3 gives 2, a lone continuation byte 1.
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    // A character that is cut short or broken counts as 1, so a step forward never passes the end
    // of the text.
    for (std::size_t k = 1; k < n; ++k)
        if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    return n;
}

} // namespace

std::string kvxIniPath() {
    std::string path = environment("SORVANE_KVX_INI");
    if (!path.empty()) return path;
    return win::hostIniDefaultPath();
}

std::string defaultServiceAddress(const ClientSettings& settings) {
    return settings.defaultService.empty() ? std::string("localhost") : settings.defaultService;
}

std::string reduceHostName(std::string_view address) {
    // 1. From two characters after the first "/" (without one: from the second character).
    std::size_t start = 0;
    const std::size_t slash = address.find('/');
    if (slash == std::string_view::npos) {
        start = address.empty() ? 0 : characterLength(address, 0);
    } else {
        start = slash + 1;
        if (start < address.size()) start += characterLength(address, start);
    }
    std::string_view rest = start < address.size() ? address.substr(start) : std::string_view();
    // 2. Up to the next "/"; none means no host.
    const std::size_t end = rest.find('/');
    if (end == std::string_view::npos) return {};
    rest = rest.substr(0, end);
    // 3. Without a port.
    const std::size_t colon = rest.find(':');
    if (colon != std::string_view::npos) rest = rest.substr(0, colon);
    return std::string(rest);
}

std::string serviceHostFor(const std::optional<std::string>& urlBase, std::string_view defaultAddress) {
    // A URLBase that is present but empty still wins over the default and gives an empty host.
    if (urlBase) return reduceHostName(*urlBase);
    if (defaultAddress.find('/') == std::string_view::npos) return std::string(defaultAddress);
    return reduceHostName(defaultAddress);
}

std::string storeKeyFor(std::string_view storeDefault) {
    std::string key = asciiLower(storeDefault);
    if (key == "ovedra") key = "velocasa";
    if (key == "tavessag") key = "tavessa";
    // Lower-casing leaves the bytes of the capital É alone, so the comparison is made on the
    // upper-case form.
    if (asciiUpper(key) == "CORV\xC3\x89LO") key = "corvelo";
    return key;
}

HostConfig readHostConfig(const std::string& iniPath, std::string_view defaultAddress) {
    const win::IniFile ini = win::IniFile::read(iniPath);
    HostConfig config;
    config.serviceHost = serviceHostFor(ini.value("General", "URLBase"), defaultAddress);
    config.currentStoreKey = storeKeyFor(ini.value("General", "StoreDefault", ""));
    return config;
}

std::string configuredServiceUrl(const ClientSettings& settings) {
    const HostConfig config = readHostConfig(kvxIniPath(), defaultServiceAddress(settings));
    return composeServiceURL(config.serviceHost, settings.servicePort);
}

} // namespace sorvane

/*
 * Turns environment variables into client settings and composes the service address from them. A
 * bad port or an unreadable password file does not stop the reading: the reason is gathered in the
 * problem text and the other settings are still filled.
 */
#include "client/Velmora.Settings.h"

#include <cstdlib>

#include "platform/crypto/SecretFile.h"
#include "platform/format/NumberFormat.h"
#include "protocol/Routes.h"

namespace sorvane {

ClientSettings readClientSettings(const std::function<const char*(const char*)>& getenvFn) {
    auto get = [&](const char* name) -> std::string {
        const char* v = getenvFn ? getenvFn(name) : std::getenv(name);
        return v ? std::string(v) : std::string();
    };
    ClientSettings s;
    s.defaultService = get("SORVANE_DEFAULT_SERVICE");
    s.caFile = get("SORVANE_CA_FILE");
    s.authUser = get("SORVANE_AUTH_USER");
    if (const auto port = get("SORVANE_SERVICE_PORT"); !port.empty()) {
        const auto n = parseInteger(port);
        // Accepts 1 to 65535; for 65536 or a text that is no number, servicePort stays unset.
        if (n && *n > 0 && *n < 65536) {
            s.servicePort = *n;
        } else {
            s.problem = "SORVANE_SERVICE_PORT não é uma porta válida: " + port + ".";
        }
    }
    s.authPassword = get("SORVANE_AUTH_PASSWORD");
    // A password given directly wins; the file is read only without one.
    if (s.authPassword.empty()) {
        if (const auto file = get("SORVANE_AUTH_PASSWORD_FILE"); !file.empty()) {
            try {
                s.authPassword = readSecretFile(file);
            } catch (const SecretFileError& e) {
                // Appended after a space, so an earlier port problem is kept.
                s.problem += s.problem.empty() ? e.what() : std::string(" ") + e.what();
            }
        }
    }
    return s;
}

const ClientSettings& clientSettings() {
    // Later changes to the environment are not seen, since the static is filled once.
    static const ClientSettings settings = readClientSettings();
    return settings;
}

std::string composeServiceURL(std::string_view host, std::optional<int> port) {
    if (port) {
        // Only digits after the last colon count as a port: srv:8080 with port 9000 becomes
        // srv:9000.
        const std::size_t colon = host.rfind(':');
        if (colon != std::string_view::npos && colon + 1 < host.size() &&
            host.find_first_not_of("0123456789", colon + 1) == std::string_view::npos)
            host = host.substr(0, colon);
    }
    std::string url = "https://";
    url += host;
    if (port) url += ":" + std::to_string(*port);
    return url + std::string(protocol::kBasePath);
}

std::string defaultServiceURL(const ClientSettings& settings) {
    // The default service is a bare host address (optionally host:port); a value written
    // as an address keeps only its host part.
    std::string host = settings.defaultService;
    if (const auto scheme = host.find("://"); scheme != std::string::npos) host = host.substr(scheme + 3);
    if (const auto slash = host.find('/'); slash != std::string::npos) host = host.substr(0, slash);
    if (host.empty()) host = "localhost";
    return composeServiceURL(host, settings.servicePort);
}

} // namespace sorvane

#pragma once
// Deployment settings of the data service client, read once from the environment:
//   SORVANE_DEFAULT_SERVICE   default service address (a bare host, optionally host:port)
//   SORVANE_SERVICE_PORT      port of the composed HTTPS address (unset: HTTPS default)
//   SORVANE_CA_FILE           extra certificate authority to trust (PEM)
//   SORVANE_AUTH_USER         user name
//   SORVANE_AUTH_PASSWORD     password, or SORVANE_AUTH_PASSWORD_FILE: a file whose first
//                             line is the password
// The password is never logged, shown or written anywhere.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace sorvane {

struct ClientSettings {
    std::string defaultService;     // empty when unset
    std::optional<int> servicePort; // nullopt: the HTTPS default port
    std::string caFile;
    std::string authUser;
    std::string authPassword;
    // Why a setting could not be used (an unreadable password file, a bad port), in
    // Portuguese; never contains the password.
    std::string problem;
};

// Reads the settings through getenv (the environment of the process when empty).
ClientSettings readClientSettings(const std::function<const char*(const char*)>& getenv = {});
// The process's settings, read on first use.
const ClientSettings& clientSettings();

// The base address of the service on host: "https://" + host [":" port] + "/velmora/v2/ovedra".
// A given port replaces a ":port" at the end of the host text (a default address written as
// host:port), so the address never gets two.
std::string composeServiceURL(std::string_view host, std::optional<int> port);
// The connection's default URL: the default service host (localhost when unset) composed
// with the settings' port.
std::string defaultServiceURL(const ClientSettings& settings = clientSettings());

} // namespace sorvane

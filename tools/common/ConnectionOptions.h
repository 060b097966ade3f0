#pragma once
// The data service connection options of the administrators' tools, read and applied the
// same way by each, with their Portuguese messages:
//   --url ADDRESS        the service's base address: https://… as given, or a host[:port]
//                        composed into https://host[:port]/velmora/v2/ovedra; without it,
//                        the address the plug-in composes from the host's initialisation file
//   --user NAME          the user (else SORVANE_AUTH_USER)
//   --password-file FILE a file whose first line is the password (else the settings)
//   --ca-file FILE       an extra certificate authority (else SORVANE_CA_FILE)
//   --timeout MS         the time-out of every request of the run
// Only https addresses are taken: the digest header and the figures never travel in clear.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "client/Velmora.Connection.h"
#include "client/Velmora.Settings.h"
#include "tools/common/CommandLine.h"

namespace sorvane::tools {

std::span<const OptionSpec> connectionOptionSpecs();

struct ConnectionOptions {
    std::optional<std::string> url;
    std::optional<std::string> user;
    std::optional<std::string> passwordFile;
    std::optional<std::string> caFile;
    std::optional<int> timeoutMs;
};

// The connection options among the parsed arguments; UsageError for a bad time-out.
ConnectionOptions connectionOptionsFrom(const Arguments& arguments);

// The base address for a --url value (see above); UsageError for an empty value or one
// that is not https.
std::string serviceAddressFor(std::string_view url, const ClientSettings& settings);

// Sets up a connection from the options and, where an option is not given, the settings
// and the host's initialisation file. UsageError when an option or a setting cannot be used
// (an address that is not https, an unreadable password file, a missing CA file).
void configureConnection(TVelmoraConnection& connection, const ConnectionOptions& options,
                         const ClientSettings& settings = clientSettings());

// Runs the connect step; ToolFailure naming the address and the cause when it does not connect.
void connectOrFail(TVelmoraConnection& connection);

} // namespace sorvane::tools

#pragma once
// Why the listening socket could not be bound, in words for the person who started the service.
#include <string>

namespace sorvane::service {

// Binds a probe socket to host:port the way the service does (SO_REUSEADDR, no SO_REUSEPORT)
// and describes the failure: "endereço já em uso: 127.0.0.1:8443 …" when another program
// listens there, otherwise the system's reason.
std::string bindFailure(const std::string& host, int port);

} // namespace sorvane::service

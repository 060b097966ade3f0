/*
 * Finds out why listening failed by trying the bind once more on a probe socket and turning the
 * resulting error into a message. A name that cannot be resolved is reported through a separate
 * text, because getaddrinfo's codes are not errno values.
 */
#include "service/BindFailure.h"

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sorvane::service {

namespace {

// The errno of binding host:port; 0 when the bind succeeds now (or the address is unknown).
int probeBind(const std::string& host, int port, std::string& unresolved) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* list = nullptr;
    const std::string service = std::to_string(port);
    if (const int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &list); rc != 0) {
        unresolved = ::gai_strerror(rc);
        return 0;
    }
    // Holds the error of the last address that failed; one address that works clears it.
    int error = 0;
    for (addrinfo* a = list; a; a = a->ai_next) {
        const int sock = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (sock < 0) {
            error = errno;
            continue;
        }
        const int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        // listen is tried too, since it can also report an address in use.
        const bool bound = ::bind(sock, a->ai_addr, a->ai_addrlen) == 0 && ::listen(sock, 1) == 0;
        // Read before close, which may overwrite errno.
        if (!bound) error = errno;
        ::close(sock);
        if (bound) {
            error = 0;
            break;
        }
    }
    ::freeaddrinfo(list);
    return error;
}

} // namespace

std::string bindFailure(const std::string& host, int port) {
    const std::string where = host + ":" + std::to_string(port);
    std::string unresolved;
    const int error = probeBind(host, port, unresolved);
    if (error == EADDRINUSE)
        return "endereço já em uso: " + where +
               " (outro programa já escuta nessa porta; escolha outra em --listen)";
    if (!unresolved.empty())
        return "não foi possível escutar em " + where + ": endereço desconhecido (" + unresolved + ")";
    if (error != 0) return "não foi possível escutar em " + where + ": " + std::strerror(error);
    // The probe succeeded, for example because the port was freed meanwhile, so there is no reason
    // to give.
    return "não foi possível escutar em " + where;
}

} // namespace sorvane::service

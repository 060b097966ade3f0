/*
 * Reserves the ::1 side of a loopback port by binding a socket that does not listen. take() first
 * asks loopbackV6Available(), which tries one bind and remembers the answer, then binds the wanted
 * port. The V6PortHold it returns owns the descriptor, hands it on by move and closes it at the
 * end.
 */
#include "tests/support/LoopbackPorts.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

namespace sorvane::test {

namespace {

// A socket bound to [::1]:port (0: a port the system picks), or -1 with errno set.
int bindV6Loopback(int port) {
    const int fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_loopback;
    address.sin6_port = htons(static_cast<uint16_t>(port));
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // close() may change errno, and take() reads it to tell a port in use from other failures.
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

} // namespace

bool loopbackV6Available() {
    static const bool available = [] {
        const int fd = bindV6Loopback(0);
        if (fd < 0) return false;
        ::close(fd);
        return true;
    }();
    return available;
}

std::optional<V6PortHold> V6PortHold::take(int port) {
    // Descriptor -1 is the empty hold; nullopt would tell the caller that the port is taken.
    if (!loopbackV6Available()) return V6PortHold(-1);
    // No SO_REUSEADDR: with it on neither side, every other bind of [::1]:port fails.
    const int fd = bindV6Loopback(port);
    if (fd >= 0) return V6PortHold(fd);
    if (errno == EADDRINUSE) return std::nullopt;
    throw std::runtime_error("não foi possível reservar [::1]:" + std::to_string(port) + ": " +
                             std::strerror(errno));
}

// The source is left with -1, so the descriptor is closed once.
V6PortHold::V6PortHold(V6PortHold&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

V6PortHold& V6PortHold::operator=(V6PortHold&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

V6PortHold::~V6PortHold() {
    if (fd_ >= 0) ::close(fd_);
}

} // namespace sorvane::test

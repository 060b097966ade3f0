#pragma once
// The other address family of a loopback port. Test servers listen on 127.0.0.1 and are
// reached as "localhost", which also names ::1: a port left free on ::1 may be taken there
// by another program's server, and a client that tries ::1 first then talks to that one.
#include <optional>

namespace sorvane::test {

// Whether this machine has the IPv6 loopback address (when not, nobody can listen on it).
bool loopbackV6Available();

// Keeps [::1]:port bound without listening: a connection there is refused at once (clients
// go on to 127.0.0.1) and no other program can bind that port on ::1.
class V6PortHold {
public:
    // nullopt when another socket holds the port on ::1 already; an empty hold when the
    // machine has no IPv6 loopback.
    static std::optional<V6PortHold> take(int port);
    V6PortHold(V6PortHold&& other) noexcept;
    V6PortHold& operator=(V6PortHold&& other) noexcept;
    V6PortHold(const V6PortHold&) = delete;
    V6PortHold& operator=(const V6PortHold&) = delete;
    ~V6PortHold();

private:
    explicit V6PortHold(int fd) : fd_(fd) {}
    int fd_ = -1;
};

} // namespace sorvane::test

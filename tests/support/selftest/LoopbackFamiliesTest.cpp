// The loopback test servers own their port on both address families: "localhost" names
// 127.0.0.1 and ::1, so a port left free on ::1 could be taken there by another program's
// server, which would then answer a client that tries ::1 first (curl does) in their place.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "tests/support/LoopbackPorts.h"
#include "tests/support/LoopbackServers.h"
#include "tests/support/ServiceProcess.h"
#include "tests/support/TestServer.h"

namespace sorvane::test {
namespace {

// A socket of its own, closed when it goes.
struct Socket {
    int fd;
    explicit Socket(int family) : fd(::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
    ~Socket() {
        if (fd >= 0) ::close(fd);
    }
};

sockaddr_storage loopback(int family, int port) {
    sockaddr_storage s{};
    if (family == AF_INET) {
        auto& a = reinterpret_cast<sockaddr_in&>(s);
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(uint16_t(port));
    } else {
        auto& a = reinterpret_cast<sockaddr_in6&>(s);
        a.sin6_family = AF_INET6;
        a.sin6_addr = in6addr_loopback;
        a.sin6_port = htons(uint16_t(port));
    }
    return s;
}

socklen_t lengthOf(int family) {
    return family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
}

// errno of connecting to the loopback address of `family` at port (0: connected).
int connectError(int family, int port) {
    Socket s(family);
    const sockaddr_storage a = loopback(family, port);
    return ::connect(s.fd, reinterpret_cast<const sockaddr*>(&a), lengthOf(family)) == 0 ? 0 : errno;
}

// errno of another program's bind of [::1]:port, with SO_REUSEADDR as servers set it.
int v6BindError(int port) {
    Socket s(AF_INET6);
    const int yes = 1;
    ::setsockopt(s.fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    const sockaddr_storage a = loopback(AF_INET6, port);
    return ::bind(s.fd, reinterpret_cast<const sockaddr*>(&a), lengthOf(AF_INET6)) == 0 ? 0 : errno;
}

// The status line of a plain GET to the loopback address of `family`.
std::string statusLine(int family, int port) {
    Socket s(family);
    const sockaddr_storage a = loopback(family, port);
    if (::connect(s.fd, reinterpret_cast<const sockaddr*>(&a), lengthOf(family)) != 0) return "";
    const std::string request = "GET /familia HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n";
    if (::send(s.fd, request.data(), request.size(), MSG_NOSIGNAL) != ssize_t(request.size())) return "";
    std::string answer;
    char buf[512];
    for (ssize_t n; (n = ::recv(s.fd, buf, sizeof buf, 0)) > 0;)
        answer.append(buf, std::size_t(n));
    return answer.substr(0, answer.find("\r\n"));
}

int portOf(const std::string& url) {
    const auto colon = url.find(':', url.find("//"));
    return std::stoi(url.substr(colon + 1));
}

// The machines the suite runs on have both loopback addresses; both families are what is tested.
TEST(LoopbackFamilies, ATestServerAnswersOnBothLoopbackAddressesOfItsPort) {
    ASSERT_TRUE(loopbackV6Available());
    TestServer server(TestServer::Options{.tls = false});
    server.answerOthers({200, "{}"});
    EXPECT_EQ(statusLine(AF_INET, server.port()), "HTTP/1.1 200 OK");
    EXPECT_EQ(statusLine(AF_INET6, server.port()), "HTTP/1.1 200 OK");
    EXPECT_EQ(server.requestCount(), 2u);
    EXPECT_EQ(v6BindError(server.port()), EADDRINUSE);
    server.stop();
    EXPECT_EQ(connectError(AF_INET6, server.port()), ECONNREFUSED);
}

TEST(LoopbackFamilies, TheServiceOfTheTestsKeepsItsPortOnV6) {
    ASSERT_TRUE(loopbackV6Available());
    ServiceProcess service;
    EXPECT_EQ(v6BindError(service.port()), EADDRINUSE);
    // Refused at once there, so a client goes on to 127.0.0.1, where the service listens.
    EXPECT_EQ(connectError(AF_INET6, service.port()), ECONNREFUSED);
    EXPECT_EQ(connectError(AF_INET, service.port()), 0);
}

TEST(LoopbackFamilies, TheFixturesServersOwnTheirPortsOnBothFamilies) {
    ASSERT_TRUE(loopbackV6Available());
    for (const char* key : {"TRUSTED", "UNTRUSTED", "PLAIN"}) {
        const int port = portOf(loopbackServer(key));
        EXPECT_EQ(connectError(AF_INET, port), 0) << key;
        EXPECT_EQ(connectError(AF_INET6, port), 0) << key;
        EXPECT_EQ(v6BindError(port), EADDRINUSE) << key;
    }
    const int service = portOf(loopbackServer("SERVICE"));
    EXPECT_EQ(connectError(AF_INET, service), 0);
    EXPECT_EQ(v6BindError(service), EADDRINUSE);
}

} // namespace
} // namespace sorvane::test

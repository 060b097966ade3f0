// A kept-alive connection may wait only so long for its next request: the service's own
// server, with a short idle time instead of its 30 s, closes a connection that stays silent
// after its handshake or after an answer, starts that wait again after every answer, and
// lets a request that began in time take as long as its own deadline allows.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/crypto/Certificates.h"
#include "service/HttpServer.h"
#include "tests/service/TlsPeer.h"

namespace sorvane::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using service::HttpServer;
using service::ServerLimits;

constexpr auto kIdle = 1000ms;
// Well apart from the idle time, so that a closing shows which of the two ended it.
constexpr auto kRequestDeadline = 6000ms;

const std::string kRequest = "GET /velmora/v2/ovedra// HTTP/1.1\r\nHost: localhost\r\n\r\n";

long long millisSince(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// The service's server on a loopback port, answering every request with 200 and "{}".
class IdleDeadline : public ::testing::Test {
protected:
    void SetUp() override {
        std::signal(SIGPIPE, SIG_IGN); // a write to a connection the server closed fails
        dir = std::filesystem::temp_directory_path() / ("sorvane-idle-" + std::to_string(::getpid()));
        writeCertificates(makeCertificates({"localhost", "127.0.0.1"}), dir);
        ServerLimits limits;
        limits.idle = kIdle;
        limits.request = kRequestDeadline;
        limits.threads = 2;
        server = std::make_unique<HttpServer>(
            dir / "server.pem", dir / "server-key.pem", limits,
            [](const service::HttpRequest&) {
                return service::HttpAnswer{200, "{}", nullptr, {}};
            },
            [](const service::HttpRequest&, int, std::chrono::milliseconds) {});
        port = server->bind("127.0.0.1", 0);
        serving = std::thread([this] { server->run(); });
    }
    void TearDown() override {
        server->stop();
        serving.join();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    std::unique_ptr<TlsPeer> connect() const { return std::make_unique<TlsPeer>(port, dir / "ca.pem"); }

    // Sends a whole request and reads its answer; its status (0 when none came).
    static int ask(TlsPeer& peer) {
        if (!peer.send(kRequest)) return 0;
        return statusOf(peer.read(5s, answerComplete));
    }

    std::filesystem::path dir;
    std::unique_ptr<HttpServer> server;
    int port = 0;
    std::thread serving;
};

TEST_F(IdleDeadline, ASilentConnectionIsClosedAtTheIdleTimeAfterItsHandshakeOrAfterAnAnswer) {
    struct Case {
        const char* name;
        int answeredBefore; // requests answered before the connection goes silent
    };
    for (const Case c :
         {Case{"after the handshake", 0}, Case{"after an answer", 1}, Case{"after three", 3}}) {
        SCOPED_TRACE(c.name);
        const auto peer = connect();
        for (int i = 0; i < c.answeredBefore; ++i)
            ASSERT_EQ(ask(*peer), 200);
        const auto silentSince = Clock::now();
        EXPECT_EQ(peer->readAll(kRequestDeadline + 4s), "");
        EXPECT_TRUE(peer->closedByService());
        const long long closedAfter = millisSince(silentSince);
        EXPECT_GE(closedAfter, kIdle.count() - 50); // a timer's rounding, never a closing before it
        EXPECT_LT(closedAfter, kRequestDeadline.count()) << "closed by some other deadline";
    }
}

TEST_F(IdleDeadline, EachAnswerStartsTheWaitAgainSoABusyConnectionOutlivesTheIdleTime) {
    const auto peer = connect();
    const auto opened = Clock::now();
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        std::this_thread::sleep_for(kIdle * 2 / 5);
        ASSERT_FALSE(peer->closedByService());
        ASSERT_EQ(ask(*peer), 200);
    }
    EXPECT_GT(millisSince(opened), 2 * kIdle.count()); // the same connection, past twice the idle time
}

TEST_F(IdleDeadline, ARequestBegunWithinTheIdleTimeMayTakeUpToItsOwnDeadline) {
    const auto peer = connect();
    ASSERT_EQ(ask(*peer), 200);
    std::this_thread::sleep_for(kIdle / 2);
    // The next request arrives in ten pieces over twice the idle time.
    const std::size_t piece = kRequest.size() / 10 + 1;
    for (std::size_t at = 0; at < kRequest.size(); at += piece) {
        ASSERT_TRUE(peer->send(std::string_view(kRequest).substr(at, piece)));
        std::this_thread::sleep_for(kIdle / 5);
    }
    EXPECT_EQ(statusOf(peer->read(5s, answerComplete)), 200);
}

} // namespace
} // namespace sorvane::test

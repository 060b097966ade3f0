// Slow and oversized requests cost the service a socket each, never its threads or its memory:
// normal requests keep being answered while many clients drip their heads, a request that is
// not whole in time is dropped, an oversized head is refused, and a stop is not held up.
#include <gtest/gtest.h>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

#include "tests/service/ServiceTestSupport.h"
#include "tests/service/TlsPeer.h"

namespace sorvane::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// More slow clients than the service has threads (at most 8) by far.
constexpr int kSlowClients = 50;

long long millisSince(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// The process id of the service working on `db` (its command line names its private copy).
pid_t servicePid(const ServiceProcess& s) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream in(entry.path() / "cmdline");
        const std::string cmdline((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (cmdline.find("velmora-service") != std::string::npos &&
            cmdline.find(s.databaseFile().string()) != std::string::npos)
            return static_cast<pid_t>(std::stol(name));
    }
    return 0;
}

// Resident memory of a process in kB (VmRSS).
long residentKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

std::string probeRequest(const ServiceProcess& s) {
    return "GET /velmora/v2/ovedra// HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: " +
           clientDigest(s.user(), s.password(), "/") + "\r\n\r\n";
}

class HostilePeers : public ::testing::Test {
protected:
    void SetUp() override { std::signal(SIGPIPE, SIG_IGN); } // a refused peer's writes fail

    // A probe on a new connection (accept, handshake, request); its status.
    static int probe(const ServiceProcess& s) {
        httplib::SSLClient c(s.host(), s.port());
        c.set_ca_cert_path(s.caFile().c_str());
        c.enable_server_certificate_verification(true);
        c.set_read_timeout(20, 0);
        const auto res =
            c.Get("/velmora/v2/ovedra//", {{"Authorization", clientDigest(s.user(), s.password(), "/")}});
        return res ? res->status : 0;
    }
};

TEST_F(HostilePeers, ClientsDrippingTheirHeadsHoldNoThreadAndAreDroppedAtTheRequestDeadline) {
    ServiceProcess s;
    std::vector<std::unique_ptr<TlsPeer>> slow;
    for (int i = 0; i < kSlowClients; ++i)
        slow.push_back(std::make_unique<TlsPeer>(s.port(), s.caFile()));
    // Plain TCP peers that never start their handshake hold nothing either.
    std::vector<int> silent;
    for (int i = 0; i < 10; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(static_cast<std::uint16_t>(s.port()));
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
        silent.push_back(fd);
    }
    // One more client sends a whole request in pieces over 6 s: slow, but within the deadline.
    TlsPeer patient(s.port(), s.caFile());
    const std::string patientRequest = probeRequest(s);

    const auto started = Clock::now();
    std::vector<long long> closedAfterMs(kSlowClients, -1);
    std::atomic<bool> patientSent{false};
    std::thread drip([&] {
        const std::string head = "GET /velmora/v2/ovedra// HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Lento: ";
        const std::size_t piece = patientRequest.size() / 6 + 1;
        for (std::size_t second = 0; second < 14; ++second) {
            if (second * piece < patientRequest.size())
                patient.send(std::string_view(patientRequest).substr(second * piece, piece));
            else
                patientSent = true;
            for (int i = 0; i < kSlowClients; ++i) {
                if (closedAfterMs[std::size_t(i)] >= 0) continue;
                const char byte = second < head.size() ? head[second] : 'x';
                if (slow[std::size_t(i)]->closedByService() || !slow[std::size_t(i)]->send({&byte, 1}))
                    closedAfterMs[std::size_t(i)] = millisSince(started);
            }
            std::this_thread::sleep_for(1s);
        }
    });

    // Normal requests on new connections are answered at once meanwhile.
    std::this_thread::sleep_for(1500ms);
    long long slowest = 0;
    for (int i = 0; i < 20; ++i) {
        const auto t = Clock::now();
        EXPECT_EQ(probe(s), 200);
        slowest = std::max(slowest, millisSince(t));
        std::this_thread::sleep_for(100ms);
    }
    // Generous against the load of a shared test machine; the service's own figure is a few ms.
    EXPECT_LT(slowest, 1000) << "slowest answer while " << kSlowClients << " clients drip: " << slowest
                             << " ms";

    while (!patientSent)
        std::this_thread::sleep_for(50ms);
    const std::string patientAnswer = patient.read(10s, answerComplete);
    EXPECT_EQ(statusOf(patientAnswer), 200) << patientAnswer;

    drip.join();
    // Each dripping client was dropped once its request had taken 10 s, though it never
    // paused a second between bytes.
    for (int i = 0; i < kSlowClients; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(closedAfterMs[std::size_t(i)], 9000);
        EXPECT_LE(closedAfterMs[std::size_t(i)], 13500);
    }
    // Peers that never began their handshake were dropped at its deadline.
    for (int fd : silent) {
        char c;
        EXPECT_EQ(::recv(fd, &c, 1, MSG_DONTWAIT), 0);
        ::close(fd);
    }
    EXPECT_EQ(probe(s), 200);
}

TEST_F(HostilePeers, OversizedOrMalformedHeadsAreRefusedWithoutGrowingTheServiceMemory) {
#if defined(__SANITIZE_ADDRESS__)
    // Under AddressSanitizer freed memory is held back in a quarantine (256 MB) and counts as
    // resident; without it the service's resident memory is what it really keeps.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::optional<std::string> asanBefore = asan ? std::optional<std::string>(asan) : std::nullopt;
    ::setenv("ASAN_OPTIONS",
             (asanBefore.value_or("") + ":quarantine_size_mb=0:thread_local_quarantine_size_kb=0").c_str(),
             1);
#endif
    ServiceProcess s;
#if defined(__SANITIZE_ADDRESS__)
    if (asanBefore)
        ::setenv("ASAN_OPTIONS", asanBefore->c_str(), 1);
    else
        ::unsetenv("ASAN_OPTIONS");
#endif
    const pid_t pid = servicePid(s);
    ASSERT_GT(pid, 0);
    auto withHeaders = [&](std::size_t count, std::size_t valueBytes) {
        std::string r = "GET /velmora/v2/ovedra// HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: " +
                        clientDigest(s.user(), s.password(), "/") + "\r\n";
        for (std::size_t i = 0; i < count; ++i)
            r += "X-Campo-" + std::to_string(i) + ": " + std::string(valueBytes, 'v') + "\r\n";
        return r + "\r\n";
    };
    struct Case {
        const char* what;
        std::string request;
        int status;
    };
    const std::vector<Case> cases = {
        {"more fields than allowed", withHeaders(150, 4), 431},
        {"many small fields past the size", withHeaders(8000, 4), 431},
        {"one field past the size", withHeaders(1, 100 * 1024), 431},
        {"a target past the size",
         "GET /velmora/v2/ovedra/" + std::string(70 * 1024, 'a') + " HTTP/1.1\r\n\r\n", 431},
        {"a line without a colon", "GET /velmora/v2/ovedra// HTTP/1.1\r\nsem dois pontos\r\n\r\n", 400},
        {"not HTTP", "\x16\x03\x01 isto n\xC3\xA3o \xC3\xA9 HTTP\r\n\r\n", 400},
        {"a body on a GET past its limit",
         "GET /velmora/v2/ovedra// HTTP/1.1\r\nContent-Length: 1000000\r\n\r\n" +
             std::string(100 * 1024, 'b'),
         413},
    };
    // Each case answered once, so what the service allocates for the first time is counted
    // before the measurement. A request is sent whole before its answer is read: the service
    // reads what follows a refusal (up to a megabyte) so that the refusal is not lost.
    auto runCase = [&](const Case& c) {
        TlsPeer peer(s.port(), s.caFile());
        EXPECT_TRUE(peer.send(c.request));
        return peer.readAll(10s);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = runCase(c);
        ASSERT_EQ(statusOf(text), c.status) << text.substr(0, 300);
        const auto body = json::parse(text.substr(text.find("\r\n\r\n") + 4));
        ASSERT_TRUE(body.has_value()) << text;
        EXPECT_EQ(body->find("success")->text(), "false");
        EXPECT_EQ(body->find("status")->getInteger(), c.status);
        EXPECT_FALSE(body->find("message")->getString().empty());
    }
    EXPECT_EQ(probe(s), 200);

    // Heads of a million fields (17 MB), six at once and then again: the service reads a bounded
    // part of each and closes the connection before the client is done sending.
    const long before = residentKb(pid);
    std::string huge = withHeaders(1'000'000, 4);
    for (int round = 0; round < 2; ++round) {
        std::vector<std::thread> peers;
        std::atomic<int> ended{0};
        for (int i = 0; i < 6; ++i)
            peers.emplace_back([&] {
                TlsPeer peer(s.port(), s.caFile());
                if (!peer.send(huge)) ++ended;
            });
        for (auto& t : peers)
            t.join();
        EXPECT_EQ(ended, 6);
        for (int i = 0; i < 4; ++i)
            for (const auto& c : cases)
                runCase(c);
    }
    const long after = residentKb(pid);
    EXPECT_LT(after - before, 8 * 1024)
        << "resident memory " << before << " kB before, " << after << " kB after";
    EXPECT_EQ(probe(s), 200);
}

TEST_F(HostilePeers, AStopIsNotHeldUpByIdleOrDrippingConnections) {
    ServiceProcess s;
    std::vector<std::unique_ptr<TlsPeer>> peers;
    for (int i = 0; i < 20; ++i) {
        peers.push_back(std::make_unique<TlsPeer>(s.port(), s.caFile()));
        if (i % 2) peers.back()->send("GET /velmora/v2/ovedra// HTTP/1.1\r\nHo");
    }
    // A kept-alive connection that has had its answer and waits for its next request.
    TlsPeer kept(s.port(), s.caFile());
    ASSERT_TRUE(kept.send(probeRequest(s)));
    EXPECT_EQ(statusOf(kept.read(10s, answerComplete)), 200);

    const auto t = Clock::now();
    EXPECT_EQ(s.stop(), 0);
    EXPECT_LT(millisSince(t), 3000);
    for (const auto& p : peers)
        EXPECT_TRUE(p->readAll(1s).empty() || p->closedByService());
}

} // namespace
} // namespace sorvane::test

// The HTTPS transport against a real server on loopback.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <thread>

#include "platform/http/Http.h"
#include "tests/support/FaultServer.h"
#include "tests/support/TestServer.h"

using namespace sorvane;
using namespace std::chrono_literals;
using sorvane::test::CannedAnswer;
using sorvane::test::TestServer;

namespace {

// Trusts the certificate authority of the given server, and limits connecting and silence to five
// seconds so that a broken exchange fails instead of hanging the test.
http::Request requestTo(const TestServer& server, std::string target,
                        http::Method method = http::Method::Get) {
    http::Request r;
    r.method = method;
    r.url = server.origin() + target;
    r.caFile = server.caFile().string();
    r.connectTimeoutMs = 5000;
    r.readTimeoutMs = 5000;
    return r;
}

// A plain TCP peer on loopback that answers every connection with fixed bytes (after reading
// the request head) and closes it: the answers no HTTP server library would send.
class RawPeer {
public:
    // The socket is already listening when the constructor returns, so a client can connect at
    // once, even before the thread reaches its first accept.
    explicit RawPeer(std::string reply) : reply_(std::move(reply)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        // The port stays zero from the initialisation above, so the system picks a free one;
        // getsockname then reads it back into the same structure.
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::listen(listener_, 4) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            throw std::runtime_error("raw peer: cannot listen");
        port_ = ntohs(a.sin_port);
        // Started last, because serve() uses the listener and the reply from its first moment.
        thread_ = std::thread([this] { serve(); });
    }
    ~RawPeer() {
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        // On Linux the shutdown above makes a blocked accept return with an error, which ends
        // serve(). The join must come before the members go: destroying a thread that is still
        // joinable terminates the program.
        thread_.join();
    }
    // The thread holds a pointer to this object, so a copy would share the listener but not the
    // thread that serves it.
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    // Serves one connection at a time, in the order they arrive, with the same reply whatever was
    // asked.
    void serve() {
        for (;;) {
            const int fd = ::accept(listener_, nullptr, nullptr);
            // The normal way out: the destructor has shut the listener down.
            if (fd < 0) return;
            std::string head;
            char buf[4096];
            // The head may arrive in several pieces, so they are collected until the blank line
            // that ends it. A client that closes early ends the loop as well.
            while (head.find("\r\n\r\n") == std::string::npos) {
                const auto n = ::recv(fd, buf, sizeof buf, 0);
                if (n <= 0) break;
                head.append(buf, static_cast<std::size_t>(n));
            }
            // One send may take just part of the reply, so it goes on from where the last one
            // stopped. An empty reply skips the loop, and the client sees a close without a single
            // byte.
            for (std::size_t sent = 0; sent < reply_.size();) {
                // Without MSG_NOSIGNAL, a client that hangs up in the middle of a long reply would
                // raise SIGPIPE and end the whole test program.
                const auto n = ::send(fd, reply_.data() + sent, reply_.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<std::size_t>(n);
            }
            ::close(fd);
        }
    }
    std::string reply_;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

} // namespace

TEST(HttpStatus, TheThirtyTwoStatusesGetTakesAsAnswers) {
    int accepted = 0;
    // The 2xx range is left out of the count. Together with the limits in the table below, the 32
    // are 300 to 307 (8), 400 to 417 (18) and 500 to 505 (6).
    for (long s = 300; s < 600; ++s)
        accepted += http::statusAccepted(http::Method::Get, s);
    EXPECT_EQ(accepted, 32);
    struct Case {
        http::Method method;
        long status;
        bool accepted;
    };
    // Picks the statuses on both sides of each limit for GET. For the other methods the cases show
    // 2xx accepted, up to 299, and 300, 404 and 500 refused.
    const Case cases[] = {
        {http::Method::Get, 200, true},      {http::Method::Get, 204, true},
        {http::Method::Get, 300, true},      {http::Method::Get, 307, true},
        {http::Method::Get, 308, false},     {http::Method::Get, 399, false},
        {http::Method::Get, 400, true},      {http::Method::Get, 417, true},
        {http::Method::Get, 418, false},     {http::Method::Get, 451, false},
        {http::Method::Get, 500, true},      {http::Method::Get, 505, true},
        {http::Method::Get, 506, false},     {http::Method::Post, 201, true},
        {http::Method::Post, 300, false},    {http::Method::Delete, 404, false},
        {http::Method::Options, 404, false}, {http::Method::Patch, 500, false},
        {http::Method::Put, 299, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(http::statusAccepted(c.method, c.status), c.accepted)
            << http::methodName(c.method) << " " << c.status;
}

TEST(HttpTransport, SendsPathHeadersAndBodyAsGiven) {
    TestServer server;
    server.answerOthers({200, R"({"ok":true})"});
    // The doubled slash at the end must reach the server as written; a client that tidies paths
    // would drop it.
    auto r = requestTo(server, "/velmora/v2/ovedra//", http::Method::Get);
    r.headers = {
        {"Authorization", "Digest x"}, {"Content-Type", "application/json"}, {"Content-Encoding", "utf-8"}};
    const auto answer = http::perform(r);
    ASSERT_TRUE(answer.ok()) << answer.message;
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, R"({"ok":true})");
    const auto got = server.lastRequest();
    EXPECT_EQ(got.method, "GET");
    EXPECT_EQ(got.target, "/velmora/v2/ovedra//");
    EXPECT_EQ(got.header("Authorization"), "Digest x");
    EXPECT_EQ(got.header("Content-Type"), "application/json");
    EXPECT_EQ(got.header("Content-Encoding"), "utf-8");
    // The request listed no such header, so the transport must not add one on its own.
    EXPECT_FALSE(got.header("Expect"));

    const struct {
        http::Method method;
        const char* name;
    } verbs[] = {{http::Method::Post, "POST"},
                 {http::Method::Patch, "PATCH"},
                 {http::Method::Put, "PUT"},
                 {http::Method::Delete, "DELETE"},
                 {http::Method::Options, "OPTIONS"}};
    for (const auto& v : verbs) {
        // The escaped slash must stay %2F on the wire, since decoding it would change the target.
        auto w = requestTo(server, "/rota?x=a%2Fb", v.method);
        w.body = std::string(R"({"data":[]})");
        const auto a = http::perform(w);
        ASSERT_TRUE(a.ok()) << v.name << ": " << a.message;
        const auto req = server.lastRequest();
        EXPECT_EQ(req.method, v.name);
        EXPECT_EQ(req.target, "/rota?x=a%2Fb");
        if (v.method != http::Method::Options) { // the test server reads no OPTIONS body
            EXPECT_EQ(req.body, R"({"data":[]})") << v.name;
        }
    }
}

TEST(HttpTransport, GetKeepsToleratedStatusOtherVerbsFail) {
    TestServer server;
    server.answerOthers({404, R"({"success":false})"});
    // The same 404 is used for both methods: GET hands it over as an ordinary answer with its
    // body, while DELETE below reports a failure that still carries the status.
    const auto get = http::perform(requestTo(server, "/x"));
    EXPECT_TRUE(get.ok()) << get.message;
    EXPECT_EQ(get.status, 404);
    EXPECT_EQ(get.body, R"({"success":false})");

    const auto del = http::perform(requestTo(server, "/x", http::Method::Delete));
    EXPECT_EQ(del.failure, http::Failure::Status);
    EXPECT_EQ(del.status, 404);
    EXPECT_NE(del.message.find("404"), std::string::npos);

    // 418 lies just past the last 4xx status that GET tolerates, so here GET fails too.
    server.answerOthers({418, "teapot"});
    EXPECT_EQ(http::perform(requestTo(server, "/x")).failure, http::Failure::Status);
}

TEST(HttpTransport, FollowsRedirects) {
    TestServer server;
    // The Location values are bare paths, so each must be resolved against the address of the
    // request that received it.
    server.answer("/antigo", {302, "", "text/plain", {{"Location", "/meio"}}});
    server.answer("/meio", {301, "", "text/plain", {{"Location", "/novo"}}});
    server.answer("/novo", {200, R"({"fim":1})"});
    const auto a = http::perform(requestTo(server, "/antigo"));
    ASSERT_TRUE(a.ok()) << a.message;
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.body, R"({"fim":1})");
    // The final address is reported, not the one asked for, so a caller can tell that it was
    // redirected.
    EXPECT_EQ(a.effectiveUrl, server.origin() + "/novo");
    // One request for each of the three addresses: no hop is skipped or repeated.
    EXPECT_EQ(server.requestCount(), 3u);

    // A redirect loop ends as a failure, not a hang.
    server.answer("/laco", {302, "", "text/plain", {{"Location", "/laco"}}});
    auto loop = requestTo(server, "/laco");
    // A small limit ends the loop after a few hops. The result is a transport failure, although
    // the last status was a redirect and not an error.
    loop.maxRedirects = 3;
    EXPECT_EQ(http::perform(loop).failure, http::Failure::Transport);
}

TEST(HttpTransport, SecureRequestIsNotRedirectedToPlainHttp) {
    TestServer plain(TestServer::Options{.tls = false});
    plain.answerOthers({200, R"({"success":true})"});
    TestServer server;
    // The address is absolute and changes the scheme, so following it would move the exchange from
    // TLS to plain text.
    server.answer("/fuga", {302, "", "text/plain", {{"Location", plain.origin() + "/x"}}});
    const auto r = http::perform(requestTo(server, "/fuga"));
    EXPECT_EQ(r.failure, http::Failure::Tls);
    EXPECT_NE(r.message.find("HTTPS"), std::string::npos) << r.message;
    EXPECT_TRUE(r.body.empty());
    // The refusal must come before the second request goes out; an error reported after contacting
    // the plain server would fail here.
    EXPECT_EQ(plain.requestCount(), 0u);

    // Plain HTTP may still be redirected, also to a secure address.
    server.answer("/seguro", {200, R"({"fim":1})"});
    plain.answer("/para-https", {302, "", "text/plain", {{"Location", server.origin() + "/seguro"}}});
    auto up = requestTo(plain, "/para-https");
    // requestTo filled in the authority of the plain server, but the certificate met after the
    // redirect belongs to the other one.
    up.caFile = server.caFile().string();
    const auto a = http::perform(up);
    ASSERT_TRUE(a.ok()) << a.message;
    EXPECT_EQ(a.body, R"({"fim":1})");
}

TEST(HttpTransport, HeaderWithALineBreakIsRefusedBeforeSending) {
    TestServer server;
    // A break in the value could start a second header line. A break in the name and an empty name
    // are refused in the same way.
    for (const http::Header& bad : {http::Header{"Authorization", "Digest username=\"a\"\r\nX-Extra: 1"},
                                    http::Header{"X-Nome\nX-Outro", "v"}, http::Header{"", "v"}}) {
        // A new request on each pass, so a refusal is due to this header and not to one left over
        // from the pass before.
        auto r = requestTo(server, "/");
        r.headers.push_back(bad);
        const auto a = http::perform(r);
        EXPECT_EQ(a.failure, http::Failure::BadRequest) << bad.name;
        EXPECT_EQ(a.message.find("username"), std::string::npos); // the value is not repeated
        EXPECT_EQ(a.message.find('\n'), std::string::npos);
    }
    // Counted after all three attempts: the check happens before anything is sent.
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST(HttpTransport, StalledServerFailsAtTheReadTimeOut) {
    TestServer server;
    // The server holds its answer for ten seconds, far longer than the 300 ms the client will
    // wait.
    server.answerOthers({200, "{}", "application/json", {}, 10s});
    auto r = requestTo(server, "/lento");
    r.readTimeoutMs = 300;
    int hookCalls = 0;
    r.onProgress = [&] { ++hookCalls; };
    const auto start = std::chrono::steady_clock::now();
    const auto a = http::perform(r);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(a.failure, http::Failure::Timeout);
    EXPECT_FALSE(a.message.empty());
    // Leaves room for a slow machine, yet stays below both the five-second connect limit and the
    // ten-second delay, so neither can be what ended the call.
    EXPECT_LT(elapsed, 3s);
    // The hook must run while the transport is waiting, even though no answer arrives.
    EXPECT_GT(hookCalls, 0);
}

// The deadline holds the whole request however the peer spends the time: connecting and TLS,
// an answer that never comes, header lines or a body that keep trickling in. The inactivity
// limit is long here, so only the deadline can end these requests in time.
TEST(HttpTransport, DeadlineEndsTheWholeRequestWhateverThePeerDoes) {
    using test::Fault;
    using test::FaultServer;
    // A peer whose TCP connection comes up but that never takes part in TLS.
    const int mute = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(::bind(mute, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // Nothing ever calls accept. The system completes TCP connections for a listening socket by
    // itself, so the client connects and then waits for a TLS reply that does not come.
    ASSERT_EQ(::listen(mute, 4), 0);
    ASSERT_EQ(::getsockname(mute, reinterpret_cast<sockaddr*>(&a), &len), 0);
    const std::string muteUrl = "https://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/";

    // The expected messages below spell out 800 ms, so they must change together with this value.
    constexpr long kDeadline = 800;
    const struct {
        const char* name;
        std::optional<Fault> fault; // none: the mute peer
        std::string says;
    } cases[] = {
        {"TLS never starts", std::nullopt, "(tempo esgotado ao conectar, 800 ms)"},
        {"no answer", Fault::StallBeforeHeaders, "(tempo esgotado: nenhum dado recebido em 800 ms)"},
        {"headers without body", Fault::StallAfterHeaders,
         "(tempo esgotado: a resposta não terminou em 800 ms)"},
        {"dripping headers", Fault::DripHeaders, "(tempo esgotado: a resposta não terminou em 800 ms)"},
        {"dripping body", Fault::DripBody, "(tempo esgotado: a resposta não terminou em 800 ms)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built inside the loop so that each fault gets its own server, gone before the next pass.
        // It stays empty for the mute peer.
        std::optional<FaultServer> server;
        http::Request r;
        r.url = muteUrl;
        if (c.fault) {
            server.emplace(*c.fault, 20ms);
            r.url = server->origin() + "/velmora/v2/ovedra//";
            // The mute peer needs no authority, because its handshake never gets as far as a
            // certificate.
            r.caFile = server->caFile().string();
        }
        r.timeoutMs = kDeadline;
        r.connectTimeoutMs = 5000;
        r.readTimeoutMs = 5000;
        int hookCalls = 0;
        r.onProgress = [&] { ++hookCalls; };
        const auto start = std::chrono::steady_clock::now();
        const auto answer = http::perform(r);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(answer.failure, http::Failure::Timeout);
        // The cause depends on how far the exchange got: still connecting, nothing received, or an
        // answer begun but not finished. The time named is the deadline, not the five-second
        // limits.
        EXPECT_NE(answer.message.find(c.says), std::string::npos) << answer.message;
        // The clock starts before the call, so a request given up before its full time is caught.
        EXPECT_GE(elapsed, std::chrono::milliseconds(kDeadline));
        // Well before the 5 s inactivity limit, the only other thing that could end it; a
        // tighter bound only tells how loaded the machine is.
        EXPECT_LT(elapsed, std::chrono::milliseconds(r.readTimeoutMs) - 1s);
        EXPECT_GT(hookCalls, 0);
        // A body that was arriving when the time ran out is not handed over in part.
        EXPECT_TRUE(answer.body.empty());
    }
    ::close(mute);
}

// A peer that stops after part of its answer is not one that sent nothing.
TEST(HttpTransport, InactivityAfterPartOfTheAnswerSaysTheAnswerStopped) {
    test::FaultServer server(test::Fault::StallAfterHeaders);
    http::Request r;
    r.url = server.origin() + "/";
    r.caFile = server.caFile().string();
    // No overall deadline is set here, so the silence limit ends the request. The wording differs
    // accordingly: the answer stopped for 300 ms, not failed to finish within it.
    r.readTimeoutMs = 300;
    const auto answer = http::perform(r);
    EXPECT_EQ(answer.failure, http::Failure::Timeout);
    EXPECT_NE(answer.message.find("(tempo esgotado: a resposta parou por 300 ms)"), std::string::npos)
        << answer.message;
}

TEST(HttpTransport, RefusesCertificatesItDoesNotTrust) {
    TestServer stranger(TestServer::Options{.tls = true, .ownAuthority = true});
    TestServer trusted;
    stranger.answerOthers({200, "{}"});
    // Trusting another authority, and trusting only the system store, both refuse it.
    auto r = requestTo(stranger, "/");
    // Another test server's authority is a valid file, so the refusal comes from the missing link
    // to this certificate and not from a bad setup.
    r.caFile = trusted.caFile().string();
    EXPECT_EQ(http::perform(r).failure, http::Failure::Tls);
    // An empty path leaves the system's own store, which does not know the test authority.
    r.caFile.clear();
    EXPECT_EQ(http::perform(r).failure, http::Failure::Tls);
    // Both refusals came during the handshake, so no request, and none of its headers, reached the
    // server.
    EXPECT_EQ(stranger.requestCount(), 0u);
    // Its own authority is accepted.
    r.caFile = stranger.caFile().string();
    EXPECT_TRUE(http::perform(r).ok());
}

TEST(HttpTransport, ReportsUnreachableAndBadSetups) {
    int closedPort = 0;
    {
        // The server takes a port and gives it up at the end of the block. That leaves a number on
        // which nothing should be listening, so connecting is refused at once.
        TestServer gone;
        closedPort = gone.port();
    }
    http::Request r;
    r.url = "https://127.0.0.1:" + std::to_string(closedPort) + "/";
    r.connectTimeoutMs = 2000;
    EXPECT_EQ(http::perform(r).failure, http::Failure::Connect);

    // An unsupported scheme counts as a bad request, not as a failed connection.
    r.url = "ftp://localhost/";
    EXPECT_EQ(http::perform(r).failure, http::Failure::BadRequest);

    TestServer server;
    auto bad = requestTo(server, "/");
    bad.caFile = "/nonexistent/ca.pem";
    const auto a = http::perform(bad);
    // A missing authority file is an error in the setup, kept apart from a certificate that was
    // refused. Nothing is sent without it.
    EXPECT_EQ(a.failure, http::Failure::BadRequest);
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST(HttpTransport, LongAnswerThatKeepsFlowingIsNotCut) {
    // 8 MB in a slow trickle would exceed a short time-out in total, never in inactivity.
    TestServer server;
    std::string big(8 << 20, 'a');
    server.answerOthers({200, big, "text/plain"});
    auto r = requestTo(server, "/grande");
    // The limit counts silence, not total time: 8 << 20 is 8388608 bytes, and the transfer may
    // last longer than 200 ms as long as data keeps coming.
    r.readTimeoutMs = 200;
    const auto a = http::perform(r);
    ASSERT_TRUE(a.ok()) << a.message;
    EXPECT_EQ(a.body.size(), big.size());
}

TEST(HttpTransport, EachFailureSaysItsOwnCause) {
    int closedPort = 0;
    {
        TestServer gone;
        closedPort = gone.port();
    }
    TestServer stranger(TestServer::Options{.tls = true, .ownAuthority = true});
    // Its certificate is issued for another host. The case below trusts its authority, so the name
    // is the one thing left to refuse; the expired server is set up in the same way.
    TestServer otherName(
        TestServer::Options{.tls = true, .ownAuthority = true, .certificateHosts = {"outro.exemplo"}});
    TestServer expired(TestServer::Options{.tls = true, .ownAuthority = true, .certificateDays = -1});
    TestServer stalled;
    stalled.answerOthers({200, "{}", "application/json", {}, 10s});
    TestServer trusted;
    // The bytes include a zero, which would end a string built from the pointer alone. The length
    // is therefore given, less one for the terminator the compiler adds.
    static const char garbageBytes[] = "\x16\x03\x7f garbage \x00\xff\r\n\r\n";
    RawPeer garbage(std::string(garbageBytes, sizeof garbageBytes - 1));
    // A single header line of more than two megabytes (2 << 20 is 2097152), followed by a proper
    // end of the head, so size is its only fault.
    RawPeer giantHeader("HTTP/1.1 200 OK\r\nX-Grande: " + std::string(2 << 20, 'a') + "\r\n\r\n");
    RawPeer silent("");
    // Announces 100 bytes and closes after 6, so the end of the connection cannot be taken for the
    // end of the body.
    RawPeer truncated("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"succ");

    // Takes the authority separately from the server, so a case can pair a server with one that
    // did not sign its certificate.
    const auto to = [](const TestServer& server, const std::filesystem::path& ca) {
        auto r = requestTo(server, "/");
        r.caFile = ca.string();
        return r;
    };
    const auto plain = [](const std::string& url) {
        http::Request r;
        r.url = url;
        // Longer than the peers need, since they answer or close at once; it only keeps a broken
        // case from hanging.
        r.connectTimeoutMs = 3000;
        r.readTimeoutMs = 3000;
        return r;
    };
    http::Request refused = plain("https://127.0.0.1:" + std::to_string(closedPort) + "/");
    http::Request slow = requestTo(stalled, "/");
    // Shorter than the five seconds set by requestTo, and the expected message names this value.
    slow.readTimeoutMs = 300;
    const std::string local = "localhost:";
    // Each text is a fragment that must appear somewhere in the message. Address fragments are
    // built at run time because the ports differ from run to run.
    const struct {
        const char* name;
        http::Request request;
        http::Failure failure;
        std::string says;
    } cases[] = {
        {"connection refused", refused, http::Failure::Connect,
         "Conexão recusada em 127.0.0.1:" + std::to_string(closedPort)},
        {"time-out", slow, http::Failure::Timeout,
         "Sem resposta do serviço (tempo esgotado: nenhum dado recebido em 300 ms)"},
        {"untrusted certificate", to(stranger, trusted.caFile()), http::Failure::Tls,
         "Certificado do serviço não confiável (" + local + std::to_string(stranger.port()) + ")"},
        {"certificate for another name", to(otherName, otherName.caFile()), http::Failure::Tls,
         "Certificado do serviço não vale para o endereço " + local + std::to_string(otherName.port())},
        {"expired certificate", to(expired, expired.caFile()), http::Failure::Tls,
         "Certificado do serviço expirado"},
        {"garbage instead of HTTP", plain(garbage.url()), http::Failure::Transport,
         "não respondeu como um serviço HTTP"},
        {"2 MB header line", plain(giantHeader.url()), http::Failure::Transport, "cabeçalho grande demais"},
        {"closed without answer", plain(silent.url()), http::Failure::Transport,
         "fechou a conexão sem responder"},
        {"truncated answer", plain(truncated.url()), http::Failure::Transport, "Resposta incompleta"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto a = http::perform(c.request);
        EXPECT_EQ(a.failure, c.failure);
        // Three cases share the TLS failure and four the transport one, so the message alone tells
        // those apart.
        EXPECT_NE(a.message.find(c.says), std::string::npos) << a.message;
    }
}

// bench-deps: platform_http test_support
// Client CPU per HTTPS request on loopback (a refresh makes 2, a click 1): the product's
// transport against an in-process TLS server that trusts the system store plus the test
// authority, next to a bare OpenSSL client doing the same handshake and GET with a
// one-certificate trust store. CPU time is the calling thread's, which runs the whole client
// side of a request; the server's threads are not counted.
#include <benchmark/benchmark.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "platform/http/Http.h"
#include "tests/support/TestServer.h"

namespace {

using sorvane::test::TestServer;

TestServer& server() {
    static TestServer s;
    return s;
}

void TransportRequest(benchmark::State& state) {
    TestServer& s = server();
    s.answerOthers({200, R"({"success":true})"});
    sorvane::http::Request r;
    r.url = s.origin() + "/velmora/v2/ovedra/";
    r.caFile = s.caFile().string();
    for (auto _ : state) {
        const auto a = sorvane::http::perform(r);
        if (!a.ok()) {
            state.SkipWithError(a.message.c_str());
            break;
        }
        benchmark::DoNotOptimize(a.body.data());
    }
}
BENCHMARK(TransportRequest)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The anchor: connect, handshake with only the test authority trusted, one GET, close.
void BareHandshakeAndRequest(benchmark::State& state) {
    TestServer& s = server();
    s.answerOthers({200, R"({"success":true})"});
    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> ctx(SSL_CTX_new(TLS_client_method()), SSL_CTX_free);
    SSL_CTX_load_verify_locations(ctx.get(), s.caFile().c_str(), nullptr);
    SSL_CTX_set_verify(ctx.get(), SSL_VERIFY_PEER, nullptr);
    const std::string get =
        "GET /velmora/v2/ovedra/ HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n";
    for (auto _ : state) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(std::uint16_t(s.port()));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(fd);
            state.SkipWithError("connect");
            break;
        }
        SSL* ssl = SSL_new(ctx.get());
        SSL_set_fd(ssl, fd);
        SSL_set_tlsext_host_name(ssl, "localhost");
        SSL_set1_host(ssl, "localhost");
        const bool ok = SSL_connect(ssl) == 1 && SSL_write(ssl, get.data(), int(get.size())) > 0;
        char buf[4096];
        std::size_t got = 0;
        for (int n; ok && (n = SSL_read(ssl, buf, sizeof buf)) > 0;)
            got += std::size_t(n);
        SSL_free(ssl);
        ::close(fd);
        if (!ok || got == 0) {
            ERR_clear_error();
            state.SkipWithError("handshake or request failed");
            break;
        }
    }
}
BENCHMARK(BareHandshakeAndRequest)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();

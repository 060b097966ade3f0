#include "tests/support/FaultServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <atomic>
#include <csignal>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "platform/crypto/Certificates.h"
#include "tests/support/LoopbackPorts.h"

namespace sorvane::test {

namespace {

// A fault needs a row here to be listed by faultNames() and to have a name; without one
// faultName() gives "?".
constexpr FaultName kFaults[] = {
    {Fault::StallBeforeHeaders, "stall-before-headers", "STALL_BEFORE_HEADERS"},
    {Fault::StallAfterHeaders, "stall-after-headers", "STALL_AFTER_HEADERS"},
    {Fault::DripHeaders, "drip-headers", "DRIP_HEADERS"},
    {Fault::DripBody, "drip-body", "DRIP_BODY"},
    {Fault::Truncated, "truncated", "TRUNCATED"},
    {Fault::Oversized, "oversized-header", "OVERSIZED_HEADER"},
    {Fault::NotJson, "not-json", "NOT_JSON"},
    {Fault::WrongTypes, "wrong-types", "WRONG_TYPES"},
    {Fault::Unauthorized, "unauthorized", "UNAUTHORIZED"},
    {Fault::ServerError, "server-error", "SERVER_ERROR"},
    {Fault::RedirectLoop, "redirect-loop", "REDIRECT_LOOP"},
    {Fault::RedirectToHttp, "redirect-to-http", "REDIRECT_TO_HTTP"},
    {Fault::Untrusted, "untrusted-certificate", "UNTRUSTED_CERTIFICATE"},
    {Fault::WrongHost, "wrong-host-certificate", "WRONG_HOST_CERTIFICATE"},
    {Fault::Expired, "expired-certificate", "EXPIRED_CERTIFICATE"},
    {Fault::SelfSigned, "self-signed-certificate", "SELF_SIGNED_CERTIFICATE"},
    {Fault::Reset, "reset", "RESET"},
    {Fault::Garbage, "garbage", "GARBAGE"},
};

struct SslCtxDeleter {
    void operator()(SSL_CTX* c) const { SSL_CTX_free(c); }
};
struct SslDeleter {
    void operator()(SSL* s) const { SSL_free(s); }
};
struct BioDeleter {
    void operator()(BIO* b) const { BIO_free(b); }
};
struct X509Deleter {
    void operator()(X509* x) const { X509_free(x); }
};
struct KeyDeleter {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};

// The BIO reads from the string's own memory without copying it, so `pem` must outlive the result.
std::unique_ptr<BIO, BioDeleter> memoryBio(const std::string& pem) {
    return std::unique_ptr<BIO, BioDeleter>(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
}

// Unreadable PEM text shows up as a null certificate or key and ends in the exception below. The
// context takes its own references to both, so the local owners may release theirs on return.
std::unique_ptr<SSL_CTX, SslCtxDeleter> serverContext(const CertificateSet& set) {
    std::unique_ptr<SSL_CTX, SslCtxDeleter> ctx(SSL_CTX_new(TLS_server_method()));
    const auto certBio = memoryBio(set.serverPem);
    const auto keyBio = memoryBio(set.serverKeyPem);
    std::unique_ptr<X509, X509Deleter> cert(PEM_read_bio_X509(certBio.get(), nullptr, nullptr, nullptr));
    std::unique_ptr<EVP_PKEY, KeyDeleter> key(
        PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr));
    if (!ctx || !cert || !key || SSL_CTX_use_certificate(ctx.get(), cert.get()) != 1 ||
        SSL_CTX_use_PrivateKey(ctx.get(), key.get()) != 1)
        throw std::runtime_error("fault server: cannot set up TLS");
    return ctx;
}

// What the service answers when it refuses, as the client reads its envelope.
std::string envelope(int status, std::string_view message) {
    // The message goes in as it stands, so it must hold nothing that JSON needs escaped, such as
    // quotes or backslashes.
    return R"({"success":false,"status":)" + std::to_string(status) + R"(,"message":")" +
           std::string(message) + R"(","count":0})";
}

// The length counts bytes, not letters: the "ç" and "ã" of a UTF-8 body count two each. Every line
// in `extraHeaders` must bring its own "\r\n", because the blank line that ends the head follows
// directly.
std::string answer(int status, std::string_view reason, std::string_view contentType, const std::string& body,
                   std::string_view extraHeaders = {}) {
    return "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) +
           "\r\nContent-Type: " + std::string(contentType) +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n" +
           std::string(extraHeaders) + "\r\n" + body;
}

// Expects the head with the "\r\n" of its last header but without the blank line. For "GET /a
// HTTP/1.1\r\nHost: x\r\n", 26 bytes long, the spaces at 3 and 6 give the target "/a"; the header
// runs from 17 to 24, and 24 + 2 is no longer below 26, so the loop ends.
CapturedRequest parseHead(const std::string& head) {
    CapturedRequest r;
    std::size_t at = head.find("\r\n");
    const std::string line = head.substr(0, at);
    const auto sp1 = line.find(' ');
    const auto sp2 = line.find(' ', sp1 == std::string::npos ? sp1 : sp1 + 1);
    if (sp1 != std::string::npos) {
        r.method = line.substr(0, sp1);
        r.target = line.substr(sp1 + 1, sp2 == std::string::npos ? std::string::npos : sp2 - sp1 - 1);
    }
    while (at != std::string::npos && at + 2 < head.size()) {
        const std::size_t start = at + 2;
        at = head.find("\r\n", start);
        const std::string h = head.substr(start, at == std::string::npos ? std::string::npos : at - start);
        const auto colon = h.find(':');
        // A line without a colon is dropped. The others keep their order, their spelling and any
        // repeats; only spaces before the value are removed.
        if (colon == std::string::npos) continue;
        std::size_t v = colon + 1;
        while (v < h.size() && h[v] == ' ')
            ++v;
        r.headers.emplace_back(h.substr(0, colon), h.substr(v));
    }
    return r;
}

} // namespace

std::span<const FaultName> faultNames() {
    return kFaults;
}

std::string_view faultName(Fault fault) {
    for (const auto& f : kFaults)
        if (f.fault == fault) return f.name;
    return "?";
}

// The accept thread and the connection threads work on this object through a plain pointer, so it
// must stay alive until stop() has joined them all.
struct FaultServer::Impl {
    Fault fault = Fault::StallBeforeHeaders;
    std::chrono::milliseconds drip{100};
    TempDir dir{"sorvane-faults"};
    std::filesystem::path caFile;
    std::unique_ptr<SSL_CTX, SslCtxDeleter> ctx;
    int listener = -1;
    int port = 0;
    std::optional<V6PortHold> v6; // the same port on ::1, refused at once (clients name localhost)
    std::atomic<bool> stopping{false};
    std::thread acceptor;

    // Guards the three members below. The fault, drip interval, context and port are set before
    // the first thread starts and only read afterwards, so they need no lock.
    mutable std::mutex mutex;
    std::vector<std::thread> connections;
    std::vector<CapturedRequest> captured;
    std::size_t accepted = 0;

    // Waits up to `wait` for the peer to send or close; false once the server stops.
    bool pause(std::chrono::milliseconds wait) const {
        const auto until = std::chrono::steady_clock::now() + wait;
        while (!stopping) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            if (left.count() <= 0) return true;
            // Sleeps in slices of at most 20 ms so that a stop is noticed soon even in a long
            // wait: 50 ms become about 20, 20 and 10.
            std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(20)));
        }
        return false;
    }

    // Whether the peer has closed (or reset) the connection.
    static bool peerGone(int fd) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0) return false;
        if (p.revents & (POLLHUP | POLLERR)) return true;
        char c;
        // A result of 0 is the peer's orderly end. Peeking leaves waiting bytes in the socket,
        // where a later SSL_read still finds them, and they count as a peer that is present.
        return ::recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
    }

    // Holds the connection open, sending nothing, until the peer leaves or the server stops.
    void hold(int fd) const {
        while (!stopping && !peerGone(fd))
            pause(std::chrono::milliseconds(50));
    }

    static bool sendAll(SSL* ssl, std::string_view bytes) {
        while (!bytes.empty()) {
            // SSL_write takes its length as an int, so long texts go out in pieces of at most
            // 65536 bytes.
            const int n =
                SSL_write(ssl, bytes.data(), static_cast<int>(std::min<std::size_t>(bytes.size(), 1 << 16)));
            if (n <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }

    // Sends `bytes` one at a time, `drip` apart, and again from the start, until the peer
    // leaves or the server stops.
    void dripForever(SSL* ssl, int fd, std::string_view bytes) const {
        // `bytes` must not be empty, since the index wraps modulo its size. The peer is checked
        // before each byte, so a client that gives up ends the loop without waiting for a failed
        // write.
        for (std::size_t i = 0; !stopping && !peerGone(fd); i = (i + 1) % bytes.size()) {
            if (!sendAll(ssl, bytes.substr(i, 1))) return;
            pause(drip);
        }
    }

    // Reads the request head; false when the peer leaves first.
    bool readHead(SSL* ssl, int fd) {
        std::string head;
        char buf[4096];
        // Stops at the blank line or once 64 KiB have arrived without one; such a request is
        // neither recorded nor answered.
        while (!stopping && head.find("\r\n\r\n") == std::string::npos && head.size() < (64u << 10)) {
            // Bytes that OpenSSL has already decrypted no longer show on the socket, so polling is
            // right only when none are pending. The 50 ms limit lets the loop look at the stop
            // flag while the client is silent.
            if (SSL_pending(ssl) == 0) {
                pollfd p{fd, POLLIN, 0};
                if (::poll(&p, 1, 50) == 0) continue;
            }
            const int n = SSL_read(ssl, buf, sizeof buf);
            if (n <= 0) return false;
            head.append(buf, static_cast<std::size_t>(n));
        }
        if (head.find("\r\n\r\n") == std::string::npos) return false;
        std::lock_guard lock(mutex);
        // Keeps the first "\r\n" of the blank line, which ends the last header for parseHead().
        // Recording comes before the fault is acted out, so a request that gets no answer is still
        // listed.
        captured.push_back(parseHead(head.substr(0, head.find("\r\n\r\n") + 2)));
        return true;
    }

    // Owns `fd` and closes it on each path, after act() has returned. SSL_set_fd leaves the
    // descriptor to the caller, so freeing the SSL object afterwards does not close it a second
    // time. The receive limit stays in force after the handshake.
    void serve(int fd) {
        timeval handshakeLimit{5, 0}; // a client that never handshakes does not hold the thread
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &handshakeLimit, sizeof handshakeLimit);
        std::unique_ptr<SSL, SslDeleter> ssl(SSL_new(ctx.get()));
        SSL_set_fd(ssl.get(), fd);
        if (SSL_accept(ssl.get()) == 1 && readHead(ssl.get(), fd)) act(ssl.get(), fd);
        ERR_clear_error();
        ::close(fd);
    }

    // Runs once per connection, after the request head is recorded; no second request is read.
    void act(SSL* ssl, int fd) {
        const std::string probe = R"({"success":true,"status":200,"count":0,"message":"ok"})";
        switch (fault) {
        case Fault::StallBeforeHeaders:
            hold(fd);
            return;
        case Fault::StallAfterHeaders:
            if (sendAll(ssl,
                        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n"))
                hold(fd);
            return;
        case Fault::DripHeaders:
            // Each pass over the text adds another whole header line, but the blank line that
            // would end the head never comes.
            if (sendAll(ssl, "HTTP/1.1 200 OK\r\n")) dripForever(ssl, fd, "X-Gota: 1\r\n");
            return;
        case Fault::DripBody:
            // The promised length is out of reach: at 100 ms a byte, 100000000 bytes would take
            // over 115 days. The client gets a steady trickle of spaces, so a limit on idle time
            // alone does not end the wait.
            if (sendAll(
                    ssl,
                    "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100000000\r\n\r\n"))
                dripForever(ssl, fd, " ");
            return;
        case Fault::Truncated:
            // Only 20 of the promised 1000 body bytes are sent. The TLS shutdown then ends the
            // stream in an orderly way, so the length is what tells the client that something is
            // lacking.
            sendAll(ssl, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 1000\r\n"
                         "Connection: close\r\n\r\n{\"success\":true,\"sta");
            SSL_shutdown(ssl);
            return;
        case Fault::Oversized:
            // The one header value is 2 MiB long. A client that hangs up midway makes sendAll()
            // return false, which needs no handling here.
            sendAll(ssl, "HTTP/1.1 200 OK\r\nX-Grande: " + std::string(2u << 20, 'a') + "\r\n\r\n" + probe);
            return;
        case Fault::NotJson:
            sendAll(ssl, answer(200, "OK", "text/html", "<html><body>Manutenção</body></html>"));
            SSL_shutdown(ssl);
            return;
        case Fault::WrongTypes:
            sendAll(ssl, answer(200, "OK", "application/json",
                                R"({"success":true,"status":"duzentos","count":"nenhum","data":"x"})"));
            SSL_shutdown(ssl);
            return;
        case Fault::Unauthorized:
            // The refusal does not depend on the request: one that carries credentials gets the
            // same 401 and challenge again.
            sendAll(ssl,
                    answer(401, "Unauthorized", "application/json", envelope(401, "Credenciais inválidas"),
                           "WWW-Authenticate: Digest realm=\"Velmora\", qop=\"auth\", nonce=\"\"\r\n"));
            SSL_shutdown(ssl);
            return;
        case Fault::ServerError:
            sendAll(ssl, answer(500, "Internal Server Error", "application/json",
                                envelope(500, "Falha interna do serviço")));
            SSL_shutdown(ssl);
            return;
        case Fault::RedirectLoop: {
            std::string target;
            {
                // readHead() has just added an entry, so the list is not empty. Other connections
                // may be adding theirs, hence the lock; it is released before the send so that a
                // slow client does not hold them up.
                std::lock_guard lock(mutex);
                target = captured.back().target;
            }
            sendAll(ssl, answer(302, "Found", "text/plain", "", "Location: " + target + "\r\n"));
            SSL_shutdown(ssl);
            return;
        }
        case Fault::RedirectToHttp:
            // The address names this same port, which speaks only TLS. A client that follows it in
            // plain HTTP fails the handshake, so it raises connectionCount() but adds nothing to
            // requests().
            sendAll(ssl, answer(302, "Found", "text/plain", "",
                                "Location: http://localhost:" + std::to_string(port) +
                                    "/velmora/v2/ovedra//\r\n"));
            SSL_shutdown(ssl);
            return;
        case Fault::Untrusted:
        case Fault::WrongHost:
        case Fault::Expired:
        case Fault::SelfSigned:
            // The fault lies in the certificate, so a client that checks it leaves during the
            // handshake and never gets here. One that accepts it receives a normal success, which
            // a test can tell from a refusal.
            sendAll(ssl, answer(200, "OK", "application/json", probe));
            SSL_shutdown(ssl);
            return;
        case Fault::Reset: {
            // The reset goes out when serve() closes the descriptor, so there must be no TLS
            // shutdown here.
            linger abort{1, 0}; // closing now sends a reset instead of an orderly end
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
            return;
        }
        case Fault::Garbage: {
            static const char bytes[] = "\x16\x03\x7f lixo \x00\xff\x01\r\n\r\n";
            // The length is given explicitly because the text contains a zero byte, where a plain
            // C string would end. The bytes travel inside the TLS stream: the handshake is sound
            // and only the HTTP answer is unreadable.
            sendAll(ssl, std::string_view(bytes, sizeof bytes - 1));
            SSL_shutdown(ssl);
            return;
        }
        }
    }

    void acceptLoop() {
        while (!stopping) {
            pollfd p{listener, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const int fd = ::accept(listener, nullptr, nullptr);
            if (fd < 0) continue;
            // Counts the connection before its handshake. The thread object stays in the list
            // after its work is done, until stop() joins it.
            std::lock_guard lock(mutex);
            ++accepted;
            connections.emplace_back([this, fd] { serve(fd); });
        }
    }
};

FaultServer::FaultServer(Fault fault, std::chrono::milliseconds dripInterval)
    : impl_(std::make_unique<Impl>()) {
    impl_->fault = fault;
    impl_->drip = dripInterval;
    // A client that leaves while an answer is being written must not end the program.
    std::signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string> local = {"localhost", "127.0.0.1"};
    // An untrusted certificate is made like a good one; only the authority file given to the
    // client differs, further down.
    const CertificateSet set = fault == Fault::WrongHost    ? makeCertificates({"outro.exemplo"})
                               : fault == Fault::Expired    ? makeCertificates(local, -1)
                               : fault == Fault::SelfSigned ? makeSelfSignedCertificate(local)
                                                            : makeCertificates(local);
    writeCertificates(set, impl_->dir.path());
    impl_->caFile = impl_->dir.path() / "ca.pem";
    if (fault == Fault::Untrusted || fault == Fault::SelfSigned) {
        // The client is given an authority that did not sign the server's certificate.
        const auto other = impl_->dir.path() / "outra";
        writeCertificates(makeCertificates(local), other);
        impl_->caFile = other / "ca.pem";
    }
    impl_->ctx = serverContext(set);

    // A port of our own on 127.0.0.1 that nobody else holds on ::1 either.
    for (int attempt = 0; attempt < 20 && !impl_->v6; ++attempt) {
        if (impl_->listener >= 0) ::close(impl_->listener);
        impl_->listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(impl_->listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::listen(impl_->listener, 64) != 0 ||
            ::getsockname(impl_->listener, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            throw std::runtime_error("fault server: cannot listen on loopback");
        impl_->port = ntohs(a.sin_port);
        impl_->v6 = V6PortHold::take(impl_->port);
    }
    if (!impl_->v6) throw std::runtime_error("fault server: no loopback port free on both 127.0.0.1 and ::1");
    impl_->acceptor = std::thread([impl = impl_.get()] { impl->acceptLoop(); });
}

FaultServer::~FaultServer() {
    stop();
}

void FaultServer::stop() {
    // The exchange lets only the first call do the work, so the destructor may follow an explicit
    // stop().
    if (!impl_ || impl_->stopping.exchange(true)) return;
    // Once the accept thread has ended, nobody uses the listener or adds connections, so the one
    // can be closed and the list taken.
    if (impl_->acceptor.joinable()) impl_->acceptor.join();
    ::close(impl_->listener);
    std::vector<std::thread> open;
    {
        std::lock_guard lock(impl_->mutex);
        // The threads are joined without the lock: one that is about to record its request needs
        // the mutex, and joining it while holding that would never end.
        open.swap(impl_->connections);
    }
    for (auto& t : open)
        t.join();
}

Fault FaultServer::fault() const {
    return impl_->fault;
}

int FaultServer::port() const {
    return impl_->port;
}

std::string FaultServer::origin() const {
    return "https://localhost:" + std::to_string(impl_->port);
}

const std::filesystem::path& FaultServer::caFile() const {
    return impl_->caFile;
}

// Returns a copy, since connection threads may add requests while the caller looks at the result.
std::vector<CapturedRequest> FaultServer::requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->captured;
}

// Includes connections whose handshake failed or that sent no full head, so it can exceed the
// number of requests.
std::size_t FaultServer::connectionCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->accepted;
}

} // namespace sorvane::test

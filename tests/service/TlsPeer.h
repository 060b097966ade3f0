#pragma once
// A bare TLS connection to a service on loopback, for tests that must send a request byte by
// byte, send what no HTTP client would, or watch when the service closes the connection.
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sorvane::test {

// The status of the first answer in `text` (0 when there is none).
inline int statusOf(const std::string& text) {
    if (text.rfind("HTTP/1.1 ", 0) != 0 || text.size() < 12) return 0;
    return std::stoi(text.substr(9, 3));
}

// Whether the answer in `text` is whole (its body as long as its Content-Length says).
inline bool answerComplete(const std::string& text) {
    const auto end = text.find("\r\n\r\n");
    if (end == std::string::npos) return false;
    const auto at = text.find("Content-Length: ");
    if (at == std::string::npos || at > end) return false;
    return text.size() >= end + 4 + std::stoul(text.substr(at + 16));
}

class TlsPeer {
public:
    // Connects to 127.0.0.1:port and completes the handshake, trusting `caFile`.
    TlsPeer(int port, const std::filesystem::path& caFile) : ctx_(SSL_CTX_new(TLS_client_method())) {
        if (!ctx_ || SSL_CTX_load_verify_locations(ctx_.get(), caFile.c_str(), nullptr) != 1)
            throw std::runtime_error("TLS client context");
        SSL_CTX_set_verify(ctx_.get(), SSL_VERIFY_PEER, nullptr);
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(static_cast<std::uint16_t>(port));
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0)
            throw std::runtime_error("connect");
        ssl_.reset(SSL_new(ctx_.get()));
        SSL_set_fd(ssl_.get(), fd_);
        SSL_set_tlsext_host_name(ssl_.get(), "localhost");
        if (SSL_connect(ssl_.get()) != 1) throw std::runtime_error("TLS handshake");
    }
    ~TlsPeer() {
        ssl_.reset();
        if (fd_ >= 0) ::close(fd_);
    }
    TlsPeer(const TlsPeer&) = delete;
    TlsPeer& operator=(const TlsPeer&) = delete;

    // False once the connection no longer takes data.
    bool send(std::string_view bytes) {
        while (!bytes.empty()) {
            const int n = SSL_write(ssl_.get(), bytes.data(), static_cast<int>(bytes.size()));
            if (n <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }

    // What the service sends until it closes the connection, `complete` says the text is
    // whole, or `limit` passes.
    template <class Complete> std::string read(std::chrono::milliseconds limit, Complete complete) {
        const auto end = std::chrono::steady_clock::now() + limit;
        std::string text;
        char buf[16384];
        while (!complete(text)) {
            if (SSL_pending(ssl_.get()) == 0) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    end - std::chrono::steady_clock::now());
                pollfd p{fd_, POLLIN, 0};
                if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
            }
            const int n = SSL_read(ssl_.get(), buf, sizeof buf);
            if (n <= 0) break;
            text.append(buf, static_cast<std::size_t>(n));
        }
        return text;
    }
    std::string readAll(std::chrono::milliseconds limit) {
        return read(limit, [](const std::string&) { return false; });
    }

    // True when the service has closed its side (nothing more will come).
    bool closedByService() const {
        char c;
        const ssize_t n = ::recv(fd_, &c, 1, MSG_PEEK | MSG_DONTWAIT);
        return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    }

private:
    struct FreeCtx {
        void operator()(SSL_CTX* c) const { SSL_CTX_free(c); }
    };
    struct FreeSsl {
        void operator()(SSL* s) const { SSL_free(s); }
    };
    std::unique_ptr<SSL_CTX, FreeCtx> ctx_;
    std::unique_ptr<SSL, FreeSsl> ssl_;
    int fd_ = -1;
};

} // namespace sorvane::test

/*
 * Listens on one or more addresses for a host and hands each accepted connection to a callback.
 * bind() opens the sockets and must come before start(), which begins one chain of accepts per
 * socket. Each chain keeps a single accept outstanding and renews it from its own handler. close()
 * ends the chains through each socket's strand, and the handlers share ownership of the state they
 * use.
 */
#include "service/Listener.h"

#include <boost/asio/ip/v6_only.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "service/BindFailure.h"

namespace sorvane::service {

namespace {

namespace net = boost::asio;
using tcp = net::ip::tcp;
using boost::system::error_code;

// Tries for a port the system picks that is free on every address of a loopback name.
constexpr int kPortAttempts = 20;
// After a failed accept (out of file descriptors, say) the loop waits before the next one.
constexpr std::chrono::milliseconds kAcceptPause{100};

// The addresses to listen on for `host`: every address of a name whose addresses are all
// loopback ones, otherwise the first it resolves to.
std::vector<tcp::endpoint> listenAddresses(net::io_context& io, const std::string& host, int port) {
    tcp::resolver resolver(io);
    error_code ec;
    const auto results = resolver.resolve(host, std::to_string(port), tcp::resolver::passive, ec);
    if (ec || results.empty()) throw std::runtime_error(bindFailure(host, port));
    std::vector<tcp::endpoint> all;
    bool allLoopback = true;
    for (const auto& r : results) {
        const tcp::endpoint e = r.endpoint();
        // A resolver may report the same endpoint more than once, and binding it twice would fail.
        if (std::find(all.begin(), all.end(), e) == all.end()) all.push_back(e);
        allLoopback = allLoopback && e.address().is_loopback();
    }
    error_code notNumeric;
    net::ip::make_address(host, notNumeric);
    if (!notNumeric || !allLoopback) all.resize(1);
    return all;
}

} // namespace

struct Listener::Impl : std::enable_shared_from_this<Listener::Impl> {
    struct Socket {
        // Acceptor and timer share one strand, so the accept, pause and close handlers of a socket
        // never run at the same time.
        explicit Socket(net::io_context& io)
            : acceptor(net::make_strand(io)), pause(acceptor.get_executor()) {}
        tcp::acceptor acceptor;
        net::steady_timer pause;
    };

    Impl(net::io_context& i, ContextForNext n, Accepted a)
        : io(i), contextForNext(std::move(n)), accepted(std::move(a)) {}

    // Opens and binds one listening socket; the error when that fails.
    error_code open(const tcp::endpoint& at, bool v6Only) {
        auto s = std::make_unique<Socket>(io);
        error_code ec;
        s->acceptor.open(at.protocol(), ec);
        if (ec) return ec;
        // Only lets a restart bind while old connections linger in TIME_WAIT.
        s->acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
        // When several sockets share a port number, the IPv6 one must not claim the IPv4 side as
        // well.
        if (at.address().is_v6() && v6Only) s->acceptor.set_option(net::ip::v6_only(true), ec);
        // Overwrites ec, so an option that could not be set does not count as a failure.
        s->acceptor.bind(at, ec);
        if (!ec) s->acceptor.listen(net::socket_base::max_listen_connections, ec);
        if (ec) return ec;
        // Only a socket that is already listening is kept; on the earlier returns it is closed as
        // it is destroyed.
        sockets.push_back(std::move(s));
        return {};
    }

    void closeAll() {
        for (auto& s : sockets) {
            error_code ignored;
            s->acceptor.close(ignored);
        }
        sockets.clear();
    }

    int bind(const std::string& host, int port) {
        const auto addresses = listenAddresses(io, host, port);
        const bool several = addresses.size() > 1;
        for (int attempt = 0; attempt < (port == 0 ? kPortAttempts : 1); ++attempt) {
            closeAll();
            if (open(addresses.front(), several)) throw std::runtime_error(bindFailure(host, port));
            const unsigned short chosen = sockets.front()->acceptor.local_endpoint().port();
            bool retry = false;
            for (std::size_t i = 1; i < addresses.size() && !retry; ++i) {
                tcp::endpoint at = addresses[i];
                at.port(chosen);
                const error_code ec = open(at, several);
                if (!ec) continue;
                if (ec == net::error::address_in_use && port == 0) {
                    retry = true; // that port is taken on the other family: pick another
                } else if (ec == net::error::address_in_use) {
                    closeAll();
                    throw std::runtime_error(bindFailure(at.address().to_string(), port));
                }
                // Otherwise the family is not available on this machine (no IPv6): skipped.
            }
            if (!retry) return chosen;
        }
        closeAll();
        // Reached when each attempt found its port taken on another address.
        throw std::runtime_error(bindFailure(host, port));
    }

    void accept(Socket& s) {
        // contextForNext() is asked anew for each accept, as it decides which loop the coming
        // connection will run on. The reference to s stays valid because self keeps the Impl, and
        // with it the sockets, alive.
        s.acceptor.async_accept(contextForNext(),
                                [self = shared_from_this(), &s](error_code ec, tcp::socket socket) {
                                    // The is_open test also catches an accept that had completed
                                    // before the close ran but whose handler came after it; that
                                    // connection is dropped.
                                    if (ec == net::error::operation_aborted || !s.acceptor.is_open()) return;
                                    if (ec) {
                                        s.pause.expires_after(kAcceptPause);
                                        s.pause.async_wait([self, &s](error_code waited) {
                                            // A cancelled wait reports an error, which ends the
                                            // chain here.
                                            if (!waited) self->accept(s);
                                        });
                                        return;
                                    }
                                    self->accepted(std::move(socket));
                                    self->accept(s);
                                });
    }

    net::io_context& io;
    ContextForNext contextForNext;
    Accepted accepted;
    // Held by pointer, so a Socket keeps its address while handlers refer to it, even if the
    // vector grows.
    std::vector<std::unique_ptr<Socket>> sockets;
};

Listener::Listener(net::io_context& io, ContextForNext contextForNext, Accepted accepted)
    : impl_(std::make_shared<Impl>(io, std::move(contextForNext), std::move(accepted))) {}

Listener::~Listener() = default;

int Listener::bind(const std::string& host, int port) {
    return impl_->bind(host, port);
}

void Listener::start() {
    for (auto& s : impl_->sockets)
        impl_->accept(*s);
}

void Listener::close() {
    for (auto& s : impl_->sockets) {
        // An acceptor must not be used from two threads at once, so the closing is posted to its
        // strand. close() may therefore return before the sockets are closed, and self keeps them
        // alive until then.
        net::post(s->acceptor.get_executor(), [self = impl_, socket = s.get()] {
            error_code ignored;
            socket->acceptor.close(ignored);
            // Covers a socket that is waiting after a failed accept and so has no accept for the
            // close to abort.
            socket->pause.cancel();
        });
    }
}

} // namespace sorvane::service

#pragma once
// The service's listening sockets and their accept loops. A loopback name ("localhost") is
// listened on at each of its addresses (127.0.0.1 and ::1) on one port, since clients may
// try either first; any other address at the first address it resolves to. Sockets are
// exclusive: SO_REUSEADDR for quick restarts, never SO_REUSEPORT, so a second service on a
// port in use fails to bind instead of sharing it.
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sorvane::service {

class Listener {
public:
    // Where the next connection is to be served (its socket belongs to that context).
    using ContextForNext = std::function<boost::asio::io_context&()>;
    using Accepted = std::function<void(boost::asio::ip::tcp::socket)>;

    // The listening sockets run on `io`.
    Listener(boost::asio::io_context& io, ContextForNext contextForNext, Accepted accepted);
    ~Listener();

    // Binds host:port (port 0: one the system picks, the same for every address); returns the
    // port. Throws std::runtime_error saying why in Portuguese ("endereço já em uso: …").
    int bind(const std::string& host, int port);
    // Starts accepting on every bound socket.
    void start();
    // Closes the listening sockets (from any thread; the accept loops end).
    void close();

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

} // namespace sorvane::service

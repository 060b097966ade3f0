#include "service/HttpServer.h"

#include <boost/asio/io_context.hpp>

#include <algorithm>
#include <thread>
#include <vector>

#include "service/Listener.h"
#include "service/Session.h"
#include "service/TlsContext.h"

namespace sorvane::service {

namespace {

// How long a stop waits for answers in progress before it cuts them off.
constexpr std::chrono::milliseconds kStopGrace{5000};

int poolSize(int asked) {
    if (asked > 0) return asked;
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 2, 8);
}

} // namespace

struct HttpServer::Impl {
    Impl(const std::filesystem::path& certFile, const std::filesystem::path& keyFile, ServerLimits l,
         Answer answer, Log log)
        : limits(l), threads(poolSize(l.threads)),
          tls(makeTlsContext(certFile, keyFile)), context{tls, limits, std::move(answer), std::move(log),
                                                          sessions},
          io(threads),
          listener(io, [this](boost::asio::ip::tcp::socket s) { startSession(std::move(s), context); }) {}

    // Connections still queued in `io` when it goes (after a cut-off stop) use the TLS
    // settings, the context and the registry: those are made before it and outlive it.
    ServerLimits limits;
    int threads;
    boost::asio::ssl::context tls;
    Sessions sessions;
    SessionContext context;
    boost::asio::io_context io;
    Listener listener;
};

HttpServer::HttpServer(const std::filesystem::path& certFile, const std::filesystem::path& keyFile,
                       ServerLimits limits, Answer answer, Log log)
    : impl_(std::make_unique<Impl>(certFile, keyFile, limits, std::move(answer), std::move(log))) {}

HttpServer::~HttpServer() = default;

int HttpServer::bind(const std::string& host, int port) {
    return impl_->listener.bind(host, port);
}

void HttpServer::run() {
    impl_->listener.start();
    std::vector<std::thread> pool;
    for (int i = 1; i < impl_->threads; ++i)
        pool.emplace_back([this] { impl_->io.run(); });
    impl_->io.run();
    for (auto& t : pool)
        t.join();
}

void HttpServer::stop() {
    impl_->listener.close();
    impl_->sessions.closeAll();
    if (!impl_->sessions.waitUntilNone(kStopGrace)) impl_->io.stop();
}

} // namespace sorvane::service

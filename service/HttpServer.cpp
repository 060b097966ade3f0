#include "service/HttpServer.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <algorithm>
#include <atomic>
#include <optional>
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

// Each thread runs an event loop of its own, and a connection stays on the loop it was given
// (round robin): no locks or thread wake-ups between the steps of one connection, which a
// loop shared by all threads costs on every TLS record of a large answer.
struct HttpServer::Impl {
    using Loop = boost::asio::io_context;
    using Guard = boost::asio::executor_work_guard<Loop::executor_type>;

    Impl(const std::filesystem::path& certFile, const std::filesystem::path& keyFile, ServerLimits l,
         Answer answer, Log log)
        : limits(l), tls(makeTlsContext(certFile, keyFile)), context{tls, limits, std::move(answer),
                                                                     std::move(log), sessions},
          loops(makeLoops(poolSize(l.threads))),
          listener(
              *loops.front(), [this]() -> Loop& { return *loops[next++ % loops.size()]; },
              [this](boost::asio::ip::tcp::socket s) { startSession(std::move(s), context); }) {
        for (auto& loop : loops)
            guards.emplace_back(loop->get_executor());
    }

    static std::vector<std::unique_ptr<Loop>> makeLoops(int count) {
        std::vector<std::unique_ptr<Loop>> made;
        for (int i = 0; i < count; ++i)
            made.push_back(std::make_unique<Loop>(1));
        return made;
    }

    // Connections still queued in a loop when it goes (after a cut-off stop) use the TLS
    // settings, the context and the registry: those are made before the loops and outlive them.
    ServerLimits limits;
    boost::asio::ssl::context tls;
    Sessions sessions;
    SessionContext context;
    std::vector<std::unique_ptr<Loop>> loops;
    std::vector<Guard> guards; // keep the loops running while no connection is open
    std::atomic<std::size_t> next{0};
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
    for (std::size_t i = 1; i < impl_->loops.size(); ++i)
        pool.emplace_back([loop = impl_->loops[i].get()] { loop->run(); });
    impl_->loops.front()->run();
    for (auto& t : pool)
        t.join();
}

void HttpServer::stop() {
    impl_->listener.close();
    impl_->sessions.closeAll();
    // The loops end once their last connection has; those still busy after the grace are cut.
    for (auto& g : impl_->guards)
        g.reset();
    if (!impl_->sessions.waitUntilNone(kStopGrace))
        for (auto& loop : impl_->loops)
            loop->stop();
}

} // namespace sorvane::service

#pragma once
// One client connection of the service: TLS handshake, then requests one after another on the
// kept-alive connection, each read under the request deadline and the head limits, answered by
// the router and logged. Everything runs as asynchronous steps on the connection's strand.
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "service/Router.h"
#include "service/ServerLimits.h"

namespace sorvane::service {

class Session;

// The open connections, so that a stop can end the idle ones and let the busy ones finish.
class Sessions {
public:
    void add(const std::shared_ptr<Session>& session);
    void remove(const Session* session);
    // Asks every connection to close (after its answer in progress) and refuses new ones.
    void closeAll();
    // True when every connection has ended within `timeout`.
    bool waitUntilNone(std::chrono::milliseconds timeout);

private:
    std::mutex mutex_;
    std::condition_variable none_;
    std::unordered_map<const Session*, std::weak_ptr<Session>> open_;
    bool closing_ = false;
};

// What every connection shares: the TLS settings, the limits, what answers and what logs.
struct SessionContext {
    boost::asio::ssl::context& tls;
    const ServerLimits& limits;
    std::function<HttpAnswer(const HttpRequest&)> answer;
    // Called once per request after its answer went out (or failed to).
    std::function<void(const HttpRequest&, int status, std::chrono::milliseconds took)> log;
    Sessions& sessions;
};

// Starts serving an accepted connection; the session keeps itself alive until it ends.
void startSession(boost::asio::ip::tcp::socket socket, SessionContext& context);

} // namespace sorvane::service

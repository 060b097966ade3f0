#pragma once
// The service's HTTPS server: asynchronous connections on a small fixed pool of threads, each
// request read under a deadline and size limits (see ServerLimits), answered by a function and
// logged once its answer is sent. A slow or hostile client holds a socket, never a thread.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "service/Router.h"
#include "service/ServerLimits.h"

namespace sorvane::service {

class HttpServer {
public:
    using Answer = std::function<HttpAnswer(const HttpRequest&)>;
    using Log = std::function<void(const HttpRequest&, int status, std::chrono::milliseconds took)>;

    // Throws when the certificate or the key cannot be used.
    HttpServer(const std::filesystem::path& certFile, const std::filesystem::path& keyFile,
               ServerLimits limits, Answer answer, Log log);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds the listening sockets; returns the port. Throws saying why it cannot.
    int bind(const std::string& host, int port);
    // Serves on the thread pool until stop(); returns once every thread has ended.
    void run();
    // Stops accepting, closes idle connections, lets answers in progress go out (for a few
    // seconds at most) and ends run(). Safe from any thread but the pool's own.
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace sorvane::service

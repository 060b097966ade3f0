/*
 * Ties the router to the HTTPS server: the server hands each request to Impl::answer and reports
 * each result to the log through a second callback. Exceptions from the router stop here and
 * become a 500. bind() must come before run(), which serves until stop().
 */
#include "service/Service.h"

#include <iostream>
#include <mutex>

#include "service/Envelope.h"
#include "service/HttpServer.h"
#include "service/Router.h"

namespace sorvane::service {

// Splits at the last colon, so "[::1]:8443" gives host "::1" and port 8443. `host` and `port` are
// written only on success.
bool parseListen(const std::string& text, std::string& host, int& port) {
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string h = text.substr(0, colon);
    const std::string p = text.substr(colon + 1);
    if (h.size() >= 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
    if (h.empty() || p.empty() || p.size() > 5) return false;
    int v = 0;
    for (char c : p) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v > 65535) return false;
    host = h;
    port = v;
    return true;
}

// The order of the members matters: the router and server are built from `config`, and the server,
// declared last, is destroyed first, while what its callbacks use still exists.
struct Service::Impl {
    explicit Impl(ServiceConfig c)
        : config(std::move(c)), router(config),
          server(
              config.certFile, config.keyFile, limits(config),
              [this](const HttpRequest& r) { return answer(r); },
              [this](const HttpRequest& r, int status, std::chrono::milliseconds took) {
                  // Never the headers: the Authorization header stays out of the log.
                  log(printable(r.method) + " " + printable(r.target) + " " + std::to_string(status) + " " +
                      std::to_string(took.count()) + "ms");
              }) {}

    static ServerLimits limits(const ServiceConfig& c) {
        ServerLimits l;
        l.answerDelay = std::chrono::milliseconds(c.delayMs);
        return l;
    }

    HttpAnswer answer(const HttpRequest& request) {
        try {
            return router.answer(request);
        } catch (const std::exception& e) {
            log(std::string("erro interno: ") + e.what());
        } catch (...) {
            log("erro interno: erro desconhecido");
        }
        return failure(500, "Erro interno do serviço");
    }

    // The mutex covers only standard error; a configured log function is called without it and
    // must cope with concurrent calls itself.
    void log(const std::string& line) {
        if (config.log) {
            config.log(line);
        } else {
            std::lock_guard lock(logMutex);
            std::cerr << line << std::endl;
        }
    }

    ServiceConfig config;
    std::mutex logMutex;
    Router router;
    HttpServer server;
};

Service::Service(ServiceConfig config) : impl_(std::make_unique<Impl>(std::move(config))) {}
Service::~Service() = default;

int Service::bind() {
    auto& c = impl_->config;
    // Stores the port really bound, so a configured 0 is replaced by the one chosen.
    c.port = impl_->server.bind(c.host, c.port);
    return c.port;
}

void Service::run() {
    impl_->server.run();
}

void Service::stop() {
    impl_->server.stop();
}

} // namespace sorvane::service

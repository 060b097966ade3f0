#include "service/Service.h"

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <ctime>
#include <iostream>
#include <mutex>
#include <thread>

#include "platform/json/Json.h"
#include "protocol/Routes.h"
#include "protocol/Stores.h"
#include "service/AnswerCache.h"
#include "service/Balance.h"
#include "service/BindFailure.h"
#include "service/Calendar.h"
#include "service/Database.h"
#include "service/Digest.h"
#include "service/Kinds.h"

namespace sorvane::service {

namespace {

using protocol::kBasePath;
using protocol::kStoreCount;
using protocol::kStores;

constexpr std::size_t kKeepAliveRequests = 100000;
// Memory for kept answers: some thousand balance answers, or a few dozen large drill-downs.
constexpr std::size_t kAnswerBudgetBytes = 128u << 20;

void exclusiveSocketOptions(int sock) {
    const int yes = 1;
    // SO_REUSEADDR only lets a restart bind while old connections linger in TIME_WAIT.
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

using Clock = std::chrono::steady_clock;
thread_local std::optional<Clock::time_point> requestStart;

// The envelope's members before the data, written up to the key "data"; the caller writes
// the data value and ends the object.
json::Writer envelopeHead(bool success, int status, std::size_t count, std::string_view message,
                          std::size_t dataBytes) {
    json::Writer w;
    w.reserve(dataBytes + message.size() * 6 + 128);
    w.beginObject();
    w.key("success").value(success);
    w.key("status").value(std::int64_t(status));
    w.key("count").value(std::int64_t(count));
    w.key("message").value(message);
    w.key("data");
    return w;
}

std::string envelope(bool success, int status, std::size_t count, std::string_view message) {
    json::Writer w = envelopeHead(success, status, count, message, 2);
    w.beginObject().endObject();
    w.endObject();
    return w.take();
}

// The body is moved into the response: a detail answer of megabytes is not copied again.
void answer(httplib::Response& res, int status, std::string body) {
    res.status = status;
    res.body = std::move(body);
    res.set_header("Content-Type", "application/json; charset=utf-8");
}

void fail(httplib::Response& res, int status, std::string_view message) {
    answer(res, status, envelope(false, status, 0, message));
}

// Printable form of a request target for the log: control and non-ASCII bytes escaped.
std::string printable(std::string_view s) {
    std::string out;
    for (unsigned char c : s) {
        if (c < 0x20 || c >= 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    return out;
}

std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        const auto p = s.find(sep, start);
        out.push_back(s.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start));
        if (p == std::string_view::npos) break;
        start = p + 1;
    }
    return out;
}

int secondsOfDayNow() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

} // namespace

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

struct Service::Impl {
    explicit Impl(ServiceConfig c)
        : config(std::move(c)), verifier(config.user, config.password), pool(config.database),
          server(config.certFile.c_str(), config.keyFile.c_str()) {
        if (!server.is_valid())
            throw std::runtime_error("certificado ou chave do servidor inválidos: " +
                                     config.certFile.string() + ", " + config.keyFile.string());
        install();
    }

    void log(const std::string& line) {
        if (config.log) {
            config.log(line);
        } else {
            std::lock_guard lock(logMutex);
            std::cerr << line << std::endl;
        }
    }

    void install() {
        // Headers and body go out in separate writes; without this, delayed ACKs stall each answer.
        server.set_tcp_nodelay(true);
        // An idle kept-alive connection holds a worker until this time-out, also at shutdown.
        server.set_keep_alive_timeout(2);
        // A client keeps its connection for as many requests as it likes while it stays busy.
        server.set_keep_alive_max_count(kKeepAliveRequests);
        // Without SO_REUSEPORT: a second service on a port in use must fail to bind, not share
        // the port (and its requests) with the first.
        server.set_socket_options(exclusiveSocketOptions);
        server.set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
            requestStart = Clock::now();
            if (config.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(config.delayMs));
            return httplib::Server::HandlerResponse::Unhandled;
        });
        server.Get(".*",
                   [this](const httplib::Request& req, httplib::Response& res) { handleGet(req, res); });
        auto notAllowed = [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("Allow", "GET");
            fail(res, 405, "Método não permitido: " + printable(req.method));
        };
        server.Post(".*", notAllowed);
        server.Put(".*", notAllowed);
        server.Patch(".*", notAllowed);
        server.Delete(".*", notAllowed);
        server.Options(".*", notAllowed);
        server.set_error_handler(
            httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
                if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
                fail(res, res.status, res.status == 404 ? "Rota desconhecida" : "Requisição inválida");
                return httplib::Server::HandlerResponse::Handled;
            }));
        server.set_exception_handler(
            [this](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
                std::string what = "erro desconhecido";
                try {
                    if (ep) std::rethrow_exception(ep);
                } catch (const std::exception& e) {
                    what = e.what();
                } catch (...) {
                }
                log("erro interno: " + what);
                fail(res, 500, "Erro interno do serviço");
            });
        server.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
            long long ms = 0;
            if (requestStart) {
                ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - *requestStart)
                         .count();
                requestStart.reset();
            }
            // Never the headers: the Authorization header stays out of the log.
            log(printable(req.method) + " " + printable(req.target) + " " + std::to_string(res.status) + " " +
                std::to_string(ms) + "ms");
        });
    }

    const Fault* faultFor(std::string_view route) const {
        for (const Fault& f : config.faults) {
            if (!f.route.empty() && f.route.back() == '*') {
                if (route.substr(0, f.route.size() - 1) ==
                    std::string_view(f.route).substr(0, f.route.size() - 1))
                    return &f;
            } else if (route == f.route) {
                return &f;
            }
        }
        return nullptr;
    }

    void handleGet(const httplib::Request& req, httplib::Response& res) {
        const auto auth =
            verifier.check(req.get_header_value("Authorization"), req.method, req.target, kBasePath);
        if (auth != DigestVerifier::Result::Accepted) {
            res.set_header("WWW-Authenticate", verifier.challenge(auth == DigestVerifier::Result::Stale));
            fail(res, 401,
                 auth == DigestVerifier::Result::Missing ? "Autenticação necessária"
                                                         : "Credenciais inválidas");
            return;
        }
        // Routing works on the raw target, segment by segment, so that an encoded "/" inside a
        // value never makes a new segment.
        std::string_view target = req.target;
        if (const auto q = target.find('?'); q != std::string_view::npos) target = target.substr(0, q);
        const std::string base = std::string(kBasePath) + "/";
        if (target.substr(0, base.size()) != base) {
            fail(res, 404, "Rota desconhecida");
            return;
        }
        const std::string_view route = target.substr(base.size());
        if (const Fault* f = faultFor(route)) {
            const int status = f->status.value_or(200);
            if (f->body)
                answer(res, status, *f->body);
            else
                fail(res, status, "Falha simulada");
            return;
        }
        if (route.empty() || route == "/") {
            answer(res, 200, envelope(true, 200, 0, "Velmora: serviço disponível"));
            return;
        }
        std::vector<std::string> decoded;
        for (std::string_view raw : split(route, '/')) {
            auto segment = protocol::decodeRouteValue(raw);
            if (!segment) {
                fail(res, 400, "Rota malformada");
                return;
            }
            decoded.push_back(std::move(*segment));
        }
        const std::vector<std::string_view> parts(decoded.begin(), decoded.end());
        if (parts.size() == 2 && parts[0] == protocol::kBalanceSegment) {
            balance(parts[1], res);
        } else if (parts.size() == 6 && parts[0] == protocol::kBalanceSegment &&
                   parts[1] == protocol::kDetailSegment) {
            detail(parts[2], parts[3], parts[4], parts[5], res);
        } else {
            fail(res, 404, "Rota desconhecida: " + printable(route));
        }
    }

    // The answer kept under `key`, or the one `make` writes (kept then). The stamp and the
    // answer come from one snapshot, so an answer is kept under the data it was made from.
    std::shared_ptr<const TimedBody> keptOrMade(Connection& db, const std::string& key,
                                                const std::function<TimedBody(Connection&)>& make) {
        if (auto kept = answers.find(storedDataStamp(db), key)) return kept;
        ReadTransaction snapshot(db);
        const DataStamp stamp = storedDataStamp(db);
        auto made = std::make_shared<const TimedBody>(make(db));
        answers.keep(stamp, key, made);
        return made;
    }

    void balance(std::string_view dateText, httplib::Response& res) {
        const auto day = parseRouteDate(dateText);
        if (!day) {
            fail(res, 400, "Data inválida: " + printable(dateText));
            return;
        }
        const std::string now = formatTime(secondsOfDayNow());
        auto db = pool.acquire();
        const auto body = keptOrMade(*db, "balancete/" + std::to_string(*day), [&](Connection& c) {
            TimedBody made;
            json::Writer w =
                envelopeHead(true, 200, kStoreCount, "Balancete de " + formatDate(*day), 8 * 6000);
            w.beginObject().key("balancete").beginArray();
            for (int s = 0; s < kStoreCount; ++s)
                made.timeAt.push_back(writeBalance(computeBalance(c, s, *day), 0, w));
            w.endArray().endObject();
            w.endObject();
            made.body = w.take();
            return made;
        });
        answer(res, 200, body->at(now));
    }

    void detail(std::string_view kindText, std::string_view storeText, std::string_view firstText,
                std::string_view lastText, httplib::Response& res) {
        const Kind* kind = kindByRoute(kindText);
        if (!kind) {
            fail(res, 404, "Tipo de detalhamento desconhecido: " + printable(kindText));
            return;
        }
        const int store = protocol::storePositionOfKey(storeText);
        if (store < 0) {
            fail(res, 404, "Loja desconhecida: " + printable(storeText));
            return;
        }
        const auto first = parseRouteDate(firstText), last = parseRouteDate(lastText);
        if (!first || !last) {
            fail(res, 400, "Data inválida: " + printable(first ? lastText : firstText));
            return;
        }
        auto db = pool.acquire();
        const std::string key = std::string(kind->route) + "/" + std::to_string(store) + "/" +
                                std::to_string(*first) + "/" + std::to_string(*last);
        const auto body = keptOrMade(*db, key, [&](Connection& c) {
            json::Writer rows;
            const std::size_t n = writeRows(c, *kind, store, Period{*first, *last}, rows);
            json::Writer w = envelopeHead(true, 200, n,
                                          std::string(kind->name) + " de " +
                                              std::string(kStores[std::size_t(store)].code) + ", " +
                                              formatDate(*first) + " a " + formatDate(*last),
                                          rows.str().size() + kind->route.size() + 8);
            w.beginObject().key(kind->route).raw(rows.str()).endObject();
            w.endObject();
            return TimedBody{w.take(), {}};
        });
        answer(res, 200, body->body);
    }

    ServiceConfig config;
    DigestVerifier verifier;
    ConnectionPool pool;
    AnswerCache answers{kAnswerBudgetBytes};
    httplib::SSLServer server;
    std::mutex logMutex;
};

Service::Service(ServiceConfig config) : impl_(std::make_unique<Impl>(std::move(config))) {}
Service::~Service() = default;

int Service::bind() {
    auto& c = impl_->config;
    if (c.port == 0) {
        const int port = impl_->server.bind_to_any_port(c.host);
        if (port <= 0) throw std::runtime_error("não foi possível escutar em " + c.host);
        c.port = port;
    } else if (!impl_->server.bind_to_port(c.host, c.port)) {
        throw std::runtime_error(bindFailure(c.host, c.port));
    }
    return c.port;
}

void Service::run() {
    impl_->server.listen_after_bind();
}
void Service::stop() {
    impl_->server.stop();
}

} // namespace sorvane::service

/*
 * Takes a request through a fixed series of gates: method, digest, base path, injected faults,
 * then decoding and the choice between a balance and detail rows. Each gate that fails returns its
 * own failure envelope, so the database is reached only by a well-formed request with accepted
 * credentials. Both kinds of data answer go through keptOrMade, which reuses a stored answer while
 * the data stamp is the same and otherwise builds one inside a read transaction. The verifier, the
 * connection pool and the answer cache live in Router::Impl and are shared by all requests.
 */
#include "service/Router.h"

#include <ctime>
#include <functional>

#include "protocol/Routes.h"
#include "protocol/Stores.h"
#include "service/AnswerCache.h"
#include "service/Balance.h"
#include "service/Calendar.h"
#include "service/Database.h"
#include "service/Digest.h"
#include "service/Envelope.h"
#include "service/Kinds.h"

namespace sorvane::service {

namespace {

using protocol::kBasePath;
using protocol::kStoreCount;
using protocol::kStores;

// Memory for kept answers: some thousand balance answers, or a few dozen large drill-downs.
constexpr std::size_t kAnswerBudgetBytes = 128u << 20;

HttpAnswer success(std::string body) {
    HttpAnswer a;
    a.body = std::move(body);
    return a;
}

// Keeps empty pieces: "a//b" gives "a", "" and "b", and an empty text gives one empty piece. A
// trailing slash therefore adds a segment and changes the count that routing relies on. The pieces
// are views into `s`, which must outlive them.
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

// Local time, not UTC: 13:05:09 gives 46800 + 300 + 9 = 47109. localtime_r fills a struct of the
// caller's, as requests run on several threads and localtime shares one.
int secondsOfDayNow() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

} // namespace

// Also used by Service for a 500 and by Session for requests it refuses, so errors from every
// layer have the same shape.
HttpAnswer failure(int status, std::string_view message) {
    HttpAnswer a;
    a.status = status;
    a.body = failureEnvelope(status, message);
    return a;
}

struct Router::Impl {
    explicit Impl(const ServiceConfig& config)
        : faults(config.faults), verifier(config.user, config.password), pool(config.database) {}

    // The first match in the configured order wins, so an exact route has to come before a prefix
    // that covers it. `route` is compared as it was sent, before decoding. With "ab*" the first
    // two characters are compared; a lone "*" matches every route, even the empty one.
    const Fault* faultFor(std::string_view route) const {
        for (const Fault& f : faults) {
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

    HttpAnswer answer(const HttpRequest& req) {
        if (req.method != "GET") {
            HttpAnswer a = failure(405, "Método não permitido: " + printable(req.method));
            a.headers.emplace_back("Allow", "GET");
            return a;
        }
        // The check gets the target as sent, query included, because the digest is computed over
        // the request's own URI; the query is cut off only afterwards.
        const auto auth = verifier.check(req.authorization, req.method, req.target, kBasePath);
        if (auth != DigestVerifier::Result::Accepted) {
            HttpAnswer a = failure(401, auth == DigestVerifier::Result::Missing ? "Autenticação necessária"
                                                                                : "Credenciais inválidas");
            a.headers.emplace_back("WWW-Authenticate",
                                   verifier.challenge(auth == DigestVerifier::Result::Stale));
            return a;
        }
        // Routing works on the raw target, segment by segment, so that an encoded "/" inside a
        // value never makes a new segment.
        std::string_view target = req.target;
        if (const auto q = target.find('?'); q != std::string_view::npos) target = target.substr(0, q);
        // The slash is part of the comparison, so a longer name that merely begins with the base
        // path is not taken for it.
        const std::string base = std::string(kBasePath) + "/";
        if (target.substr(0, base.size()) != base) return failure(404, "Rota desconhecida");
        const std::string_view route = target.substr(base.size());
        // Faults come after the digest check, so tests still need valid credentials, and before
        // decoding, so even an unknown or malformed route can have one. A body without a status
        // goes out with 200; a status without a body gives a failure envelope.
        if (const Fault* f = faultFor(route)) {
            const int status = f->status.value_or(200);
            if (f->body) {
                HttpAnswer a = success(*f->body);
                a.status = status;
                return a;
            }
            return failure(status, "Falha simulada");
        }
        if (route.empty() || route == "/")
            return success(envelope(true, 200, 0, "Velmora: serviço disponível"));
        std::vector<std::string> decoded;
        for (std::string_view raw : split(route, '/')) {
            auto segment = protocol::decodeRouteValue(raw);
            if (!segment) return failure(400, "Rota malformada");
            decoded.push_back(std::move(*segment));
        }
        // These views are made only after the loop, because a growing `decoded` may move its
        // strings and leave earlier views dangling.
        const std::vector<std::string_view> parts(decoded.begin(), decoded.end());
        if (parts.size() == 2 && parts[0] == protocol::kBalanceSegment) return balance(parts[1]);
        if (parts.size() == 6 && parts[0] == protocol::kBalanceSegment &&
            parts[1] == protocol::kDetailSegment)
            return detail(parts[2], parts[3], parts[4], parts[5]);
        return failure(404, "Rota desconhecida: " + printable(route));
    }

    // The answer kept under `key`, or the one `make` writes (kept then). The stamp and the
    // answer come from one snapshot, so an answer is kept under the data it was made from.
    std::shared_ptr<const TimedBody> keptOrMade(Connection& db, const std::string& key,
                                                const std::function<TimedBody(Connection&)>& make) {
        // A hit needs no transaction. After a miss the stamp is read again inside the snapshot,
        // since the data may have changed in between.
        if (auto kept = answers.find(storedDataStamp(db), key)) return kept;
        ReadTransaction snapshot(db);
        const DataStamp stamp = storedDataStamp(db);
        auto made = std::make_shared<const TimedBody>(make(db));
        answers.keep(stamp, key, made);
        return made;
    }

    HttpAnswer balance(std::string_view dateText) {
        const auto day = parseRouteDate(dateText);
        if (!day) return failure(400, "Data inválida: " + printable(dateText));
        // Taken outside the lambda because the body is kept: the time belongs to this request and
        // is applied by at(now) below, on a hit as well as on a miss.
        const std::string now = formatTime(secondsOfDayNow());
        auto db = pool.acquire();
        const auto body = keptOrMade(*db, "balancete/" + std::to_string(*day), [&](Connection& c) {
            TimedBody made;
            json::Writer w =
                envelopeHead(true, 200, kStoreCount, "Balancete de " + formatDate(*day), 8 * 6000);
            w.beginObject().key("balancete").beginArray();
            // All stores are computed on the one connection inside keptOrMade's snapshot, so their
            // figures belong to the same state of the data.
            for (int s = 0; s < kStoreCount; ++s)
                made.timeAt.push_back(writeBalance(computeBalance(c, s, *day), 0, w));
            w.endArray().endObject();
            // Closes the object that envelopeHead left open; the line before closed the array and
            // the inner object.
            w.endObject();
            made.body = w.take();
            return made;
        });
        return success(body->at(now));
    }

    HttpAnswer detail(std::string_view kindText, std::string_view storeText, std::string_view firstText,
                      std::string_view lastText) {
        const Kind* kind = kindByRoute(kindText);
        if (!kind) return failure(404, "Tipo de detalhamento desconhecido: " + printable(kindText));
        const int store = protocol::storePositionOfKey(storeText);
        if (store < 0) return failure(404, "Loja desconhecida: " + printable(storeText));
        const auto first = parseRouteDate(firstText), last = parseRouteDate(lastText);
        // Names the first date if it is the bad one, otherwise the last.
        if (!first || !last) return failure(400, "Data inválida: " + printable(first ? lastText : firstText));
        auto db = pool.acquire();
        // Built from the parsed values, not from the request's text, so the key depends only on
        // what is asked for.
        const std::string key = std::string(kind->route) + "/" + std::to_string(store) + "/" +
                                std::to_string(*first) + "/" + std::to_string(*last);
        const auto body = keptOrMade(*db, key, [&](Connection& c) {
            // The rows are written first, into a writer of their own, because the envelope's head
            // needs their count and size.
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
        HttpAnswer a;
        // Points at the text but shares ownership of the whole TimedBody, so the bytes stay valid
        // until the answer is sent, even if the cache drops its entry meanwhile.
        a.keptBody = std::shared_ptr<const std::string>(body, &body->body);
        return a;
    }

    std::vector<Fault> faults;
    DigestVerifier verifier;
    ConnectionPool pool;
    // One budget for balances and detail rows together: 128 << 20 is 134217728 bytes.
    AnswerCache answers{kAnswerBudgetBytes};
};

Router::Router(const ServiceConfig& config) : impl_(std::make_unique<Impl>(config)) {}
// Defined here, where Impl is complete; unique_ptr could not delete it from the header.
Router::~Router() = default;

HttpAnswer Router::answer(const HttpRequest& request) {
    return impl_->answer(request);
}

} // namespace sorvane::service

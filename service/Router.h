#pragma once
// What the service answers to one request: the digest check first, then the product's routes
// under the base path (probe, balance by date, detail rows), the injected faults, and a failure
// envelope for everything else. Knows nothing of sockets or TLS.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "service/Service.h"

namespace sorvane::service {

// A request as it arrived: the method and target exactly as sent, and the Authorization
// header's value (empty when there is none).
struct HttpRequest {
    std::string_view method;
    std::string_view target;
    std::string_view authorization;
};

struct HttpAnswer {
    int status = 200;
    std::string body; // always JSON (an envelope) unless a fault says otherwise
    // A kept answer sent as it is, in place of `body`, so that megabytes are not copied.
    std::shared_ptr<const std::string> keptBody;
    std::vector<std::pair<std::string, std::string>> headers;

    std::string_view payload() const { return keptBody ? std::string_view(*keptBody) : body; }
};

class Router {
public:
    // Opens the database pool on `config.database`; checks every request against
    // `config.user`/`config.password`; `config.faults` answer their routes their own way.
    explicit Router(const ServiceConfig& config);
    ~Router();
    Router(const Router&) = delete;
    Router& operator=(const Router&) = delete;

    // Safe from several threads at once. Throws only on failures of the service itself (the
    // caller answers those 500).
    HttpAnswer answer(const HttpRequest& request);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A failure answer: the envelope with success false and the status.
HttpAnswer failure(int status, std::string_view message);

} // namespace sorvane::service

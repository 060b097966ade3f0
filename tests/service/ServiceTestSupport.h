#pragma once
// Helpers of the service tests: a connection of the real client to a running service, the
// wire forms the service promises, and a client-style digest header for raw requests.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "client/Velmora.Connection.h"
#include "platform/crypto/Crypto.h"
#include "platform/json/Json.h"
#include "tests/support/ServiceProcess.h"

namespace sorvane::test {

inline std::unique_ptr<TVelmoraConnection> connectTo(const ServiceProcess& service,
                                                     std::optional<std::string> password = std::nullopt) {
    auto c = std::make_unique<TVelmoraConnection>();
    c->setURL(service.baseUrl());
    c->setAuthUser(service.user());
    c->setAuthPassword(password.value_or(service.password()));
    c->setCAFile(service.caFile().string());
    c->setConnected(true);
    return c;
}

// A money text as the service writes it ("-1234,50"): exact cents, or nullopt when the text
// has another form (thousands separators, a point, missing decimals).
inline std::optional<std::int64_t> cents(std::string_view text) {
    static const std::regex form(R"(^(-?)(\d+),(\d\d)$)");
    std::cmatch m;
    if (!std::regex_match(text.begin(), text.end(), m, form)) return std::nullopt;
    const std::int64_t v = std::stoll(m[2]) * 100 + std::stoll(m[3]);
    return m[1].length() ? -v : v;
}

// The Authorization header as the product's client builds it: empty nonce, uri = route.
inline std::string clientDigest(const std::string& user, const std::string& password, const std::string& uri,
                                const std::string& method = "GET", const std::string& realm = "Velmora",
                                const std::string& nonce = "") {
    const std::string ha1 = md5Hex(user + ":" + realm + ":" + password);
    const std::string ha2 = md5Hex(method + ":" + uri);
    const std::string nc = "00000001", cnonce = md5Hex("cnonce");
    const std::string response = md5Hex(ha1 + ":" + nonce + ":" + nc + ":" + cnonce + ":auth:" + ha2);
    return "Digest username=\"" + user + "\", realm=\"" + realm + "\", nonce=\"" + nonce +
           "\", algorithm=\"MD5\", uri=\"" + uri + "\", qop=\"auth\", nc=" + nc + ", cnonce=\"" + cnonce +
           "\", response=\"" + response + "\"";
}

// Member names of a JSON object in order.
inline std::vector<std::string> memberNames(const json::Value& object) {
    std::vector<std::string> names;
    for (const auto& m : object.members())
        names.emplace_back(m.name);
    return names;
}

} // namespace sorvane::test

#pragma once
// The service's check of HTTP Digest authentication (MD5, qop "auth").
//
// Two forms are accepted: the header the product's client builds without waiting for a
// challenge (empty nonce, uri = the route relative to the base path, or the full path), and
// the standard challenge and response, where the nonce is one this service issued (signed,
// five minutes valid) and the uri is the request target. The response is recomputed and
// compared in constant time.
#include <string>
#include <string_view>

namespace sorvane::service {

class DigestVerifier {
public:
    DigestVerifier(std::string user, std::string password, std::string realm = "Velmora");

    enum class Result { Accepted, Missing, Malformed, Refused, Stale };

    // `target` is the raw request target (path and query as sent); `basePath` the service's
    // base path without a trailing slash ("/velmora/v2/ovedra").
    Result check(std::string_view header, std::string_view method, std::string_view target,
                 std::string_view basePath) const;

    // Value of a WWW-Authenticate header with a fresh nonce.
    std::string challenge(bool stale = false) const;

    const std::string& realm() const { return realm_; }

private:
    std::string makeNonce(long long time) const;
    bool nonceValid(std::string_view nonce) const;

    std::string user_, realm_, ha1_, secret_;
};

} // namespace sorvane::service

/*
 * Implements the server side of HTTP Digest authentication with MD5 and qop "auth". challenge()
 * produces the header value that offers a nonce, and check() parses the client's answer,
 * recomputes the response hash from the stored ha1_ and compares the two. A nonce carries its own
 * time and a hash of that time with secret_, so nonceValid can judge one without a table of those
 * handed out. The methods are const and work only from what the constructor set.
 */
#include "service/Digest.h"

#include <cctype>
#include <cstdio>
#include <ctime>
#include <map>
#include <optional>

#include "platform/crypto/Crypto.h"
#include "platform/format/Text.h"

namespace sorvane::service {

namespace {

constexpr long long kNonceLifetime = 300; // seconds

// Parses `name=value, name="quoted \" value", ...`; nullopt when malformed or a name repeats.
std::optional<std::map<std::string, std::string>> parseParams(std::string_view s) {
    std::map<std::string, std::string> out;
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
    };
    // One parameter per round. Blank input gives an empty map and a comma after the last parameter
    // is accepted, but two commas in a row fail for want of a name.
    while (true) {
        skipBlanks();
        if (i >= s.size()) break;
        const std::size_t nameStart = i;
        while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '-' || s[i] == '_'))
            ++i;
        if (i == nameStart) return std::nullopt;
        const std::string name = asciiLower(s.substr(nameStart, i - nameStart));
        skipBlanks();
        if (i >= s.size() || s[i] != '=') return std::nullopt;
        ++i;
        skipBlanks();
        std::string value;
        if (i < s.size() && s[i] == '"') {
            ++i;
            bool closed = false;
            while (i < s.size()) {
                const char c = s[i++];
                // A backslash makes the next character literal, so \" does not end the value.
                if (c == '\\' && i < s.size()) {
                    value += s[i++];
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    value += c;
                }
            }
            if (!closed) return std::nullopt;
        } else {
            const std::size_t start = i;
            while (i < s.size() && s[i] != ',' && s[i] != ' ' && s[i] != '\t')
                ++i;
            value = std::string(s.substr(start, i - start));
        }
        // Names were lowercased above, so Realm and realm count as a repeat.
        if (!out.emplace(name, std::move(value)).second) return std::nullopt;
        skipBlanks();
        if (i < s.size()) {
            if (s[i] != ',') return std::nullopt;
            ++i;
        }
    }
    return out;
}

// The cast matters: isxdigit is undefined for negative values, which a plain char above 127 can
// have.
bool isHex(std::string_view s, std::size_t len) {
    if (s.size() != len) return false;
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

} // namespace

// ha1_ is computed from the members, since the parameters have been moved from; the class must
// therefore declare user_ and realm_ before it. secret_ is new for each object, so nonces from an
// earlier run no longer verify.
DigestVerifier::DigestVerifier(std::string user, std::string password, std::string realm)
    : user_(std::move(user)), realm_(std::move(realm)), ha1_(md5Hex(user_ + ":" + realm_ + ":" + password)),
      secret_(randomHex(32)) {}

// The time in hex, a dash and the hash: time 1000 gives "3e8-" and the MD5 of the secret, a colon
// and "3e8".
std::string DigestVerifier::makeNonce(long long time) const {
    char ts[32];
    std::snprintf(ts, sizeof ts, "%llx", time);
    return std::string(ts) + "-" + md5Hex(secret_ + ":" + ts);
}

bool DigestVerifier::nonceValid(std::string_view nonce) const {
    const auto dash = nonce.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash > 16) return false;
    long long t = 0;
    for (char c : nonce.substr(0, dash)) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        t = t * 16 + (std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10);
    }
    // Rebuilding the nonce from the parsed time compares its whole text, so another spelling of
    // the same time, such as 3E8 or 03e8, fails.
    if (!constantTimeEquals(makeNonce(t), nonce)) return false;
    const long long now = std::time(nullptr);
    // Allows five seconds ahead in case the clock was set back. An age of 300 seconds still passes
    // and 301 does not.
    return t <= now + 5 && now - t <= kNonceLifetime;
}

// By the standard, stale=true tells the client to retry with the new nonce without asking the user
// for the password again.
std::string DigestVerifier::challenge(bool stale) const {
    return "Digest realm=\"" + realm_ + "\", qop=\"auth\", algorithm=MD5, nonce=\"" +
           makeNonce(std::time(nullptr)) + "\"" + (stale ? ", stale=true" : "");
}

DigestVerifier::Result DigestVerifier::check(std::string_view header, std::string_view method,
                                             std::string_view target, std::string_view basePath) const {
    while (!header.empty() && header.front() == ' ')
        header.remove_prefix(1);
    if (header.empty()) return Result::Missing;
    const auto space = header.find(' ');
    if (space == std::string_view::npos || asciiLower(header.substr(0, space)) != "digest")
        return Result::Malformed;
    const auto params = parseParams(header.substr(space + 1));
    if (!params) return Result::Malformed;
    auto get = [&](const char* name) -> const std::string* {
        auto it = params->find(name);
        return it == params->end() ? nullptr : &it->second;
    };
    const std::string *username = get("username"), *realm = get("realm"), *nonce = get("nonce"),
                      *uri = get("uri"), *qop = get("qop"), *nc = get("nc"), *cnonce = get("cnonce"),
                      *response = get("response"), *algorithm = get("algorithm");
    // algorithm may be absent, because the standard then assumes MD5; the other parameters all
    // enter the checks or the hash below.
    if (!username || !realm || !nonce || !uri || !qop || !nc || !cnonce || !response)
        return Result::Malformed;
    if (algorithm && asciiLower(*algorithm) != "md5") return Result::Malformed;
    if (*qop != "auth" || !isHex(*nc, 8) || !isHex(*response, 32)) return Result::Malformed;

    // The uri names this request exactly as it was sent: the full target, or the route after
    // the base path. The header value arrives as the client wrote it, so no decoding of either
    // side is needed (a decoded comparison would let one uri stand for several targets).
    const std::string prefix = std::string(basePath) + "/";
    // With base path /api and target /api/months?y=1, the uri may be /api/months?y=1 or
    // months?y=1.
    const bool namesTarget =
        *uri == target || (target.substr(0, prefix.size()) == prefix && *uri == target.substr(prefix.size()));
    if (!namesTarget) return Result::Refused;
    const std::string* hashedUri = uri;
    const bool userOk = constantTimeEquals(*username, user_);
    const bool realmOk = *realm == realm_;
    if (!nonce->empty() && !nonceValid(*nonce)) return userOk && realmOk ? Result::Stale : Result::Refused;

    // The uri is hashed as the client wrote it, short or full, since the client hashed that same
    // text.
    const std::string ha2 = md5Hex(std::string(method) + ":" + *hashedUri);
    const std::string expected =
        md5Hex(ha1_ + ":" + *nonce + ":" + *nc + ":" + *cnonce + ":" + *qop + ":" + ha2);
    // Lowercasing lets a client write its hex digits in either case.
    const bool responseOk = constantTimeEquals(expected, asciiLower(*response));
    return userOk && realmOk && responseOk ? Result::Accepted : Result::Refused;
}

} // namespace sorvane::service

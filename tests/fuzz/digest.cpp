// The service's digest check against the headers the product's client builds. Property:
// for any credentials and any route a request can carry, the header the client builds is
// accepted for that request, with the route or the full path as its uri; the same header
// with another password or for another route is not.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "client/Velmora.DB.h"
#include "service/Digest.h"

using namespace sorvane;

namespace {

constexpr const char* kBasePath = "/velmora/v2/ovedra";

// Header text: printable bytes and bytes above 0x7F (no control characters).
std::string headerText(FuzzedDataProvider& in, std::size_t maxLength) {
    std::string s = in.ConsumeRandomLengthString(maxLength);
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
    return s;
}

// A route as a request target holds it: visible ASCII, no "#" (a fragment is not sent).
std::string routeText(FuzzedDataProvider& in) {
    std::string s = in.ConsumeRandomLengthString(80);
    for (char& c : s)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F || c == '#')
            c = '-';
    return s;
}

[[noreturn]] void fail(const char* what, const std::string& header, const std::string& target) {
    std::fprintf(stderr, "property failed: %s\nheader: %s\ntarget: %s\n", what, header.c_str(),
                 target.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const std::string user = headerText(in, 24);
    const std::string password = headerText(in, 24);
    const std::string route = routeText(in);
    const std::string method = in.PickValueInArray({"GET", "POST", "PATCH", "PUT", "DELETE", "OPTIONS"});
    const bool fullPath = in.ConsumeBool();
    const std::string target = std::string(kBasePath) + "/" + route;
    const std::string uri = fullPath ? target : route;

    TDB client("https://127.0.0.1:1" + std::string(kBasePath), user, password, "Velmora");
    const std::string header = client.GetAuthentication(uri, method, false);
    using Result = service::DigestVerifier::Result;
    const service::DigestVerifier verifier(user, password);
    if (verifier.check(header, method, target, kBasePath) != Result::Accepted)
        fail("the client's header is refused", header, target);
    if (service::DigestVerifier(user, password + "x").check(header, method, target, kBasePath) ==
        Result::Accepted)
        fail("a header is accepted for another password", header, target);
    if (verifier.check(header, method, target + "x", kBasePath) == Result::Accepted)
        fail("a header is accepted for another route", header, target);
    // Whatever else arrives in the header is refused or accepted, never more.
    (void)verifier.check(in.ConsumeRemainingBytesAsString(), method, target, kBasePath);
    return 0;
}

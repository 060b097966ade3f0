#pragma once
// A TLS server on loopback that answers every request with one fault: silence before or after
// the answer's headers, headers or a body sent a byte at a time, an answer cut short, a header
// line too long to keep, answers that are not the service's (not JSON, wrong types), refusals
// that never end (401, 500), redirects in a loop or to plain HTTP, a certificate that is
// untrusted, self-signed, for another name or expired, a reset connection, bytes that are not
// HTTP. Every request head that arrives is captured (so a test can see what a client sent to
// whom).
// Written on OpenSSL and raw sockets: no HTTP library sends such answers.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/TestServer.h"

namespace sorvane::test {

enum class Fault {
    StallBeforeHeaders, // reads the request, then sends nothing
    StallAfterHeaders,  // sends the status line and headers, then nothing
    DripHeaders,        // header lines a byte at a time, without end
    DripBody,           // a long announced body, a byte at a time
    Truncated,          // closes after part of the announced body
    Oversized,          // a header line of 2 MB
    NotJson,            // 200 with an HTML page
    WrongTypes,         // 200 with an envelope whose status and count are texts
    Unauthorized,       // 401 with the service's refusal, to every request
    ServerError,        // 500 with the service's error envelope, to every request
    RedirectLoop,       // 302 to the same address, to every request
    RedirectToHttp,     // 302 to a plain http:// address
    Untrusted,          // certificate of an authority the client was not given
    WrongHost,          // certificate for another host name
    Expired,            // certificate that has expired
    SelfSigned,         // certificate signed by its own key, no authority behind it
    Reset,              // resets the connection after reading the request
    Garbage,            // bytes that are not HTTP, inside TLS
};

struct FaultName {
    Fault fault;
    std::string_view name; // "stall-before-headers": for test names and messages
    std::string_view key;  // "STALL_BEFORE_HEADERS": for address files
};

// Every fault, in the order above.
std::span<const FaultName> faultNames();
std::string_view faultName(Fault fault);

class FaultServer {
public:
    // dripInterval: the pause between two bytes of the dripping faults.
    explicit FaultServer(Fault fault,
                         std::chrono::milliseconds dripInterval = std::chrono::milliseconds(100));
    ~FaultServer();
    FaultServer(const FaultServer&) = delete;
    FaultServer& operator=(const FaultServer&) = delete;

    Fault fault() const;
    int port() const;
    // "https://localhost:<port>"
    std::string origin() const;
    // The authority a client is given to trust: the one that signed the certificate, except
    // for Untrusted and SelfSigned, where it is another one.
    const std::filesystem::path& caFile() const;

    // The request heads received so far (bodies are not read).
    std::vector<CapturedRequest> requests() const;
    std::size_t connectionCount() const; // accepted TCP connections, handshaken or not

    // Closes the listener and every open connection; waits for their threads.
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace sorvane::test

#pragma once
// HTTP(S) transport, over libcurl on Linux (HttpCurl.cpp) and WinHTTP on Windows
// (HttpWinHttp.cpp): a fresh connection per request, redirects followed (never from https to
// http), a deadline for the whole request plus connect and inactivity time-outs in
// milliseconds, certificate verification against the system store plus an optional extra CA
// file. A network failure never throws: perform() returns a Response whose failure says why,
// the same on both.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::http {

enum class Method { Get, Post, Patch, Put, Delete, Options };

// "GET", "POST", "PATCH", "PUT", "DELETE", "OPTIONS".
std::string_view methodName(Method method);

enum class Failure {
    None,       // an answer arrived with an accepted status
    BadRequest, // the request could not be set up (bad URL, unreadable CA file)
    Connect,    // name resolution or TCP connection failed
    Timeout,    // the deadline passed, the connect time-out, or no data moved for the read time-out
    Tls,        // TLS handshake or certificate verification failed
    Status,     // the answer's status is refused for this verb
    Transport,  // any other transfer failure (connection reset, bad answer, too many redirects)
};

struct Header {
    std::string name;
    std::string value;
};

struct Request {
    Method method = Method::Get;
    std::string url;                 // sent as given; nothing is encoded
    std::vector<Header> headers;     // added to the request (replacing libcurl's own of that name)
    std::optional<std::string> body; // sent when present (may be empty), for any verb
    // The whole request (connecting, TLS, sending, the answer's headers and body, every
    // redirect) ends by this deadline, however slowly the peer keeps sending.
    long timeoutMs = 15000;
    long connectTimeoutMs = 15000; // connecting and TLS (never past the deadline)
    long readTimeoutMs = 15000;    // inactivity: no byte sent or received for this long
    std::string caFile;            // extra trusted authority (PEM), in addition to the system's
    long maxRedirects = 15;
    // Called on the calling thread every few tens of milliseconds while the request runs
    // (e.g. to repaint a window). When empty, the process-wide hook is used.
    std::function<void()> onProgress;
};

struct Response {
    Failure failure = Failure::None;
    std::string message;         // why it failed (Portuguese, for the user); empty on success
    long status = 0;             // the final answer's status (0 when none arrived)
    std::vector<Header> headers; // headers of the final answer
    std::string body;            // the final answer's body; capacity leaves room for the JSON parser
    std::string effectiveUrl;    // the URL of the final answer, after redirects

    bool ok() const { return failure == Failure::None; }
};

// Whether an answer with this status (one that was not followed as a redirect) counts as
// an answer. GET accepts 300-307, 400-417 and 500-505 besides the statuses below 300;
// the other verbs accept only statuses below 300.
bool statusAccepted(Method method, long status);

// Sends the request and waits for the whole answer or a failure.
Response perform(const Request& request);

// The hook perform() calls for requests without their own; empty by default.
void setProgressHook(std::function<void()> hook);

} // namespace sorvane::http

#pragma once
// An HTTPS server on loopback for tests: canned answers by request target, every request
// captured (method, raw target, headers, body), optional stalls. Its certificate comes from
// a throwaway authority written to a temp dir; trust it through caFile().
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sorvane::test {

struct CapturedRequest {
    std::string method; // "GET", "POST", ...
    std::string target; // the raw request target as sent (path and query, not decoded)
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // First header of that name (ignoring case), or nullopt.
    std::optional<std::string> header(std::string_view name) const;
};

struct CannedAnswer {
    CannedAnswer() = default;
    CannedAnswer(int status_, std::string body_, std::string contentType_ = "application/json",
                 std::vector<std::pair<std::string, std::string>> headers_ = {},
                 std::chrono::milliseconds delay_ = std::chrono::milliseconds(0))
        : status(status_), body(std::move(body_)), contentType(std::move(contentType_)),
          headers(std::move(headers_)), delay(delay_) {}

    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    std::vector<std::pair<std::string, std::string>> headers; // e.g. {"Location", "/x"}
    // Waits this long before answering (the wait ends early when the server stops).
    std::chrono::milliseconds delay{0};
};

class TestServer {
public:
    struct Options {
        bool tls = true;
        // A certificate signed by an authority of its own instead of the shared test one
        // (caFile() then names that other authority).
        bool ownAuthority = false;
        // With ownAuthority: the names its certificate is for, and the days it is valid from
        // now (negative: a certificate that has expired).
        std::vector<std::string> certificateHosts = {"localhost", "127.0.0.1"};
        int certificateDays = 30;
    };

    TestServer();
    explicit TestServer(Options options);
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    int port() const;
    // "https://localhost:<port>" (or http:// without TLS).
    std::string origin() const;
    // The authority that signed this server's certificate (PEM file).
    const std::filesystem::path& caFile() const;

    // The answer to requests whose raw target equals target (any method).
    void answer(std::string target, CannedAnswer answer);
    // The answer when no target matches (default: 404 with an empty body).
    void answerOthers(CannedAnswer answer);
    // Decides every answer itself (targets and the default are not used then).
    void handle(std::function<CannedAnswer(const CapturedRequest&)> handler);

    std::vector<CapturedRequest> requests() const;
    std::size_t requestCount() const;
    CapturedRequest lastRequest() const; // throws when none
    void clearRequests();

    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A fresh empty directory under the system temp dir, removed by the destructor.
class TempDir {
public:
    explicit TempDir(std::string_view prefix = "sorvane-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// ../shared (SORVANE_SHARED_DIR when set).
std::filesystem::path sharedDir();

} // namespace sorvane::test

#pragma once
// velmora-service: answers the product's routes over HTTPS under the base path, checks the
// digest header of every request, logs one line per request, and can be told to misbehave on
// chosen routes for tests.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sorvane::service {

// A route that is to be answered in a given way: `route` is matched against the decoded path
// after the base path and its slash (exactly, or as a prefix when it ends in "*").
struct Fault {
    std::string route;
    std::optional<int> status;
    std::optional<std::string> body; // raw body sent as it is
};

struct ServiceConfig {
    std::string host = "127.0.0.1";
    int port = 0; // 0: any free port
    std::filesystem::path database;
    std::string user, password;
    std::filesystem::path certFile, keyFile;
    int delayMs = 0;
    std::vector<Fault> faults;
    // Where the request log and notices go (one line each); standard error when empty.
    std::function<void(const std::string&)> log;
};

class Service {
public:
    explicit Service(ServiceConfig config);
    ~Service();
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    // Binds the listening socket; returns the port (throws when it cannot).
    int bind();
    // Serves until stop(); call after bind().
    void run();
    // Ends run(): stops accepting and waits for the running requests. Safe from any thread.
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Parses "ADDR:PORT" ("127.0.0.1:8443", "[::1]:8443", "localhost:0"); false when malformed.
bool parseListen(const std::string& text, std::string& host, int& port);

} // namespace sorvane::service

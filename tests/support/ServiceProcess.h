#pragma once
// Runs the built velmora-service for a test: loopback address with a port chosen by the
// system, a private copy of the demo database, throwaway certificates and a random password,
// all in a temporary folder removed afterwards. The service is stopped with SIGTERM when the
// object goes away.
//
// The demo database is generated once per build of velmora-service and cached in the system's
// temporary folder; each ServiceProcess works on its own copy of it.
//
// Every request the service answers is logged by it as one line ("GET /path 200 3ms"); the
// launcher reads those lines, so a test can count and inspect the requests that reached it.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace sorvane::test {

struct ServiceOptions {
    std::string user = "gerente";
    int delayMs = 0;                    // --delay-ms
    std::vector<std::string> extraArgs; // e.g. {"--fault-status", "balancete/2019-9-19=500"}
    bool freshDatabase = false;         // generate a new database instead of copying the cache
    // When set, every line the service writes to its standard error (one per request) is also
    // appended to this file as it comes, for a program that cannot read the launcher's copy.
    std::filesystem::path logFile;
};

struct LoggedRequest {
    std::string method; // "GET"
    std::string target; // raw request target, e.g. "/velmora/v2/ovedra/balancete/2019-9-19"
    int status = 0;     // HTTP status sent
};

class ServiceProcess {
public:
    explicit ServiceProcess(ServiceOptions options = {});
    ~ServiceProcess();
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    // "https://127.0.0.1:PORT/velmora/v2/ovedra" (no trailing slash).
    std::string baseUrl() const;
    // "https://127.0.0.1:PORT"
    std::string origin() const;
    std::string host() const { return "127.0.0.1"; }
    int port() const { return port_; }

    const std::filesystem::path& caFile() const { return caFile_; }
    const std::filesystem::path& passwordFile() const { return passwordFile_; }
    const std::filesystem::path& databaseFile() const { return dbFile_; }
    const std::filesystem::path& workDir() const { return dir_; }
    const std::string& user() const { return user_; }
    const std::string& password() const { return password_; }

    // Requests logged so far.
    std::size_t requestCount() const;
    // Waits until at least n requests were logged or the time-out passes; returns the count.
    std::size_t waitForRequestCount(std::size_t n,
                                    std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
    // The count once no new request has been logged for `quiet` (at most `timeout` in all).
    std::size_t settledRequestCount(std::chrono::milliseconds quiet = std::chrono::milliseconds(300),
                                    std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
    std::vector<LoggedRequest> requests() const;
    // Everything the service wrote to its standard error so far, line by line.
    std::vector<std::string> logLines() const;

    // Sends SIGTERM and waits for the exit; returns the exit status (or -signal). Idempotent.
    int stop();
    bool running() const;

    // Path of the built velmora-service (SORVANE_BIN_DIR or the build's bin folder).
    static std::filesystem::path executable();
    // The cached demo database (generated on first use, shared between test programs).
    static std::filesystem::path cachedDemoDatabase();

private:
    void start(const ServiceOptions& options);
    struct Impl;
    std::unique_ptr<Impl> impl_; // kept opaque so users need no thread/pipe headers
    std::filesystem::path dir_, caFile_, passwordFile_, dbFile_;
    std::string user_, password_;
    int port_ = 0;
};

} // namespace sorvane::test

#include "tests/support/TestServer.h"

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <random>
#include <stdexcept>
#include <thread>

#include "platform/crypto/Certificates.h"
#include "tests/support/LoopbackPorts.h"

namespace sorvane::test {

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// The shared authority and its server certificate, made once per test program.
struct CertificateFiles {
    TempDir dir{"sorvane-certs"};
    std::filesystem::path ca, cert, key;
    explicit CertificateFiles(const CertificateSet& set) {
        writeCertificates(set, dir.path());
        ca = dir.path() / "ca.pem";
        cert = dir.path() / "server.pem";
        key = dir.path() / "server-key.pem";
    }
};

const CertificateFiles& sharedCertificates() {
    static const CertificateFiles files(makeCertificates({"localhost", "127.0.0.1"}));
    return files;
}

} // namespace

std::optional<std::string> CapturedRequest::header(std::string_view name) const {
    for (const auto& [k, v] : headers) {
        if (equalsIgnoringCase(k, name)) return v;
    }
    return std::nullopt;
}

struct TestServer::Impl {
    Options options;
    std::unique_ptr<CertificateFiles> ownCertificates;
    std::filesystem::path caFile;
    // One server per loopback address, all on one port (see bindBothFamilies).
    std::vector<std::unique_ptr<httplib::Server>> servers;
    std::vector<std::thread> threads;
    int port = 0;

    mutable std::mutex mutex;
    std::condition_variable stopping;
    bool stopped = false;
    std::map<std::string, CannedAnswer> answers;
    CannedAnswer others{404, "", "application/json", {}, std::chrono::milliseconds(0)};
    std::function<CannedAnswer(const CapturedRequest&)> handler;
    std::vector<CapturedRequest> captured;

    void serve(const httplib::Request& req, httplib::Response& res) {
        CapturedRequest cap;
        cap.method = req.method;
        cap.target = req.target;
        for (const auto& [k, v] : req.headers) {
            // cpp-httplib adds these itself; they were not sent by the client.
            if (k == "REMOTE_ADDR" || k == "REMOTE_PORT" || k == "LOCAL_ADDR" || k == "LOCAL_PORT") continue;
            cap.headers.emplace_back(k, v);
        }
        cap.body = req.body;
        CannedAnswer answer;
        std::function<CannedAnswer(const CapturedRequest&)> h;
        {
            std::lock_guard lock(mutex);
            captured.push_back(cap);
            h = handler;
            if (!h) {
                auto it = answers.find(req.target);
                answer = it != answers.end() ? it->second : others;
            }
        }
        if (h) answer = h(cap);
        if (answer.delay.count() > 0) {
            std::unique_lock lock(mutex);
            stopping.wait_for(lock, answer.delay, [this] { return stopped; });
        }
        res.status = answer.status;
        for (const auto& [k, v] : answer.headers)
            res.set_header(k, v);
        res.set_content(answer.body, answer.contentType.c_str());
    }

    std::unique_ptr<httplib::Server> makeServer(const CertificateFiles* files) {
        std::unique_ptr<httplib::Server> server;
        if (files)
            server = std::make_unique<httplib::SSLServer>(files->cert.c_str(), files->key.c_str());
        else
            server = std::make_unique<httplib::Server>();
        auto route = [this](const httplib::Request& req, httplib::Response& res) { serve(req, res); };
        server->Get(".*", route);
        server->Post(".*", route);
        server->Put(".*", route);
        server->Patch(".*", route);
        server->Delete(".*", route);
        server->Options(".*", route);
        // Headers and body go out in separate writes; without this the body waits for the
        // client's delayed acknowledgement of the headers (about 40 ms per answer).
        server->set_tcp_nodelay(true);
        // Without SO_REUSEPORT (cpp-httplib's default sets it): with it, a port the system picks
        // can also be given to another test program's server, which then answers some of our
        // requests with its own certificate.
        server->set_socket_options([](socket_t sock) {
            int yes = 1;
            setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        });
        return server;
    }

    // Runs a bound server's accept loop on a thread of its own; returns once it accepts.
    void run(std::unique_ptr<httplib::Server> server) {
        httplib::Server* s = server.get();
        servers.push_back(std::move(server));
        threads.emplace_back([s] { s->listen_after_bind(); });
        // stop() only reaches a server whose accept loop runs: wait for it.
        for (int i = 0; i < 5000 && !s->is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    void stopAll() {
        for (auto& s : servers)
            s->stop();
        for (auto& t : threads)
            if (t.joinable()) t.join();
        threads.clear();
        servers.clear();
    }

    // "localhost" names both 127.0.0.1 and ::1, and clients differ in which they try first
    // (curl takes ::1 first). A port bound on one family only is free on the other, where
    // another program's server may then hold the same number and answer in our place with
    // its own certificate. So the server takes the port the system gives on 127.0.0.1 and the
    // same port on ::1, or tries another port when that one is taken there.
    void bindBothFamilies(const CertificateFiles* files) {
        for (int attempt = 0; attempt < 50; ++attempt) {
            auto v4 = makeServer(files);
            port = v4->bind_to_any_port("127.0.0.1");
            if (port <= 0) throw std::runtime_error("test server: cannot bind a loopback port");
            run(std::move(v4));
            if (!loopbackV6Available()) return; // nobody can take the port on ::1 either
            auto v6 = makeServer(files);
            v6->set_address_family(AF_INET6);
            if (v6->bind_to_port("::1", port)) {
                run(std::move(v6));
                return;
            }
            stopAll(); // held on ::1 by someone else: another port
        }
        throw std::runtime_error("test server: no loopback port free on both 127.0.0.1 and ::1");
    }
};

TestServer::TestServer() : TestServer(Options{}) {}

TestServer::TestServer(Options options) : impl_(std::make_unique<Impl>()) {
    impl_->options = options;
    const CertificateFiles* files = nullptr;
    if (options.tls) {
        files = &sharedCertificates();
        if (options.ownAuthority) {
            impl_->ownCertificates = std::make_unique<CertificateFiles>(
                makeCertificates(options.certificateHosts, options.certificateDays));
            files = impl_->ownCertificates.get();
        }
        impl_->caFile = files->ca;
    } else {
        impl_->caFile = sharedCertificates().ca;
    }
    impl_->bindBothFamilies(files);
}

TestServer::~TestServer() {
    stop();
}

void TestServer::stop() {
    if (!impl_ || impl_->servers.empty()) return;
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopped = true;
    }
    impl_->stopping.notify_all();
    impl_->stopAll();
}

int TestServer::port() const {
    return impl_->port;
}

std::string TestServer::origin() const {
    return std::string(impl_->options.tls ? "https" : "http") + "://localhost:" + std::to_string(impl_->port);
}

const std::filesystem::path& TestServer::caFile() const {
    return impl_->caFile;
}

void TestServer::answer(std::string target, CannedAnswer answer) {
    std::lock_guard lock(impl_->mutex);
    impl_->answers[std::move(target)] = std::move(answer);
}

void TestServer::answerOthers(CannedAnswer answer) {
    std::lock_guard lock(impl_->mutex);
    impl_->others = std::move(answer);
}

void TestServer::handle(std::function<CannedAnswer(const CapturedRequest&)> handler) {
    std::lock_guard lock(impl_->mutex);
    impl_->handler = std::move(handler);
}

std::vector<CapturedRequest> TestServer::requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->captured;
}

std::size_t TestServer::requestCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->captured.size();
}

CapturedRequest TestServer::lastRequest() const {
    std::lock_guard lock(impl_->mutex);
    if (impl_->captured.empty()) throw std::logic_error("test server: no request received");
    return impl_->captured.back();
}

void TestServer::clearRequests() {
    std::lock_guard lock(impl_->mutex);
    impl_->captured.clear();
}

TempDir::TempDir(std::string_view prefix) {
    std::random_device rd;
    std::mt19937_64 gen(rd());
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / (std::string(prefix) + "-" + std::to_string(gen() % 1000000000ULL));
        std::error_code ec;
        if (std::filesystem::create_directory(candidate, ec)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temp dir");
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path sharedDir() {
    if (const char* env = std::getenv("SORVANE_SHARED_DIR"); env && *env) return env;
#ifdef SORVANE_SOURCE_DIR_DEFAULT
    return std::filesystem::path(SORVANE_SOURCE_DIR_DEFAULT) / ".." / "shared";
#else
    return std::filesystem::current_path() / ".." / "shared";
#endif
}

} // namespace sorvane::test

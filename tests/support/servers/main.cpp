// loopback-servers: the servers the transport tests of both builds talk to, run as a
// program of their own so that a test under Wine can reach them. It starts a trusted HTTPS
// server with canned answers, one whose certificate comes from an unknown authority, a plain
// HTTP server and velmora-service, writes their addresses to the file given as its argument
// (KEY=VALUE lines), and runs until SIGTERM or SIGINT. Each listens on 127.0.0.1 and holds
// the same port on ::1 (see TestServer and ServiceProcess), since clients name it localhost.
//
// velmora-service answers two dates outside its data with faults, for the failure states of
// the screens: SERVICE_ERROR_DAY with status 500, SERVICE_GARBAGE_DAY with a page that is not
// JSON. Its log (one line per request) is copied to the file SERVICE_LOG names.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/ServiceProcess.h"
#include "tests/support/TestServer.h"

using namespace sorvane::test;
using namespace std::chrono_literals;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: loopback-servers ADDRESS-FILE\n");
        return 2;
    }
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr); // every thread started below inherits it

    TestServer plain(TestServer::Options{.tls = false});
    plain.answerOthers({200, R"({"plain":true})"});

    TestServer trusted;
    trusted.handle([&](const CapturedRequest& r) -> CannedAnswer {
        // Everything under /stall hangs, so a client can point its whole base address there.
        if (r.target.starts_with("/stall")) return {200, "{}", "application/json", {}, 10s};
        if (r.target == "/redirect") return {302, "", "text/plain", {{"Location", "/echo?via=redirect"}}};
        if (r.target == "/to-http") return {302, "", "text/plain", {{"Location", plain.origin() + "/echo"}}};
        if (r.target == "/missing") return {404, R"({"erro":"nada"})"};
        if (r.target == "/fails") return {500, "falhou"};
        // Everything else is echoed: method, target, the request's own headers and its body.
        std::string body = "method=" + r.method + "\ntarget=" + r.target + "\n";
        for (const auto& [name, value] : r.headers)
            body += "header:" + name + "=" + value + "\n";
        return {200, body + "body=" + r.body, "text/plain"};
    });

    TestServer untrusted(TestServer::Options{.tls = true, .ownAuthority = true});
    untrusted.answerOthers({200, R"({"untrusted":true})"});

    const std::filesystem::path file = argv[1];
    const std::string errorDay = "2001-1-1", garbageDay = "2001-1-2";
    TempDir work("sorvane-loopback");
    const std::filesystem::path garbage = work.path() / "manutencao.html";
    std::ofstream(garbage) << "<html><body>Em manuten\xC3\xA7\xC3\xA3o</body></html>\n";
    const std::filesystem::path serviceLog = file.string() + ".service.log";
    std::filesystem::remove(serviceLog);
    ServiceProcess service(
        ServiceOptions{.extraArgs = {"--fault-status", "balancete/" + errorDay + "=500", "--fault-body",
                                     "balancete/" + garbageDay + "=" + garbage.string()},
                       .logFile = serviceLog});

    const std::filesystem::path partial = file.string() + ".partial";
    {
        std::ofstream out(partial);
        out << "TRUSTED=" << trusted.origin() << "\n"
            << "CA_FILE=" << trusted.caFile().string() << "\n"
            << "UNTRUSTED=" << untrusted.origin() << "\n"
            << "PLAIN=" << plain.origin()
            << "\n"
            // By name: WinHTTP sends an IP address as the TLS server name, which the service refuses.
            << "SERVICE="
            << "https://localhost:" << service.port() << service.baseUrl().substr(service.origin().size())
            << "\n"
            << "SERVICE_CA_FILE=" << service.caFile().string() << "\n"
            << "SERVICE_USER=" << service.user() << "\n"
            << "SERVICE_PASSWORD_FILE=" << service.passwordFile().string() << "\n"
            << "SERVICE_LOG=" << serviceLog.string() << "\n"
            << "SERVICE_ERROR_DAY=" << errorDay << "\n"
            << "SERVICE_GARBAGE_DAY=" << garbageDay << "\n";
    }
    std::filesystem::rename(partial, file); // readers see the whole file or none

    int signal = 0;
    sigwait(&stopSignals, &signal);
    std::filesystem::remove(file);
    std::filesystem::remove(serviceLog);
    return 0;
}

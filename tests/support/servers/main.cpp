// loopback-servers: the servers the transport tests of both builds talk to, run as a
// program of their own so that a test under Wine can reach them. It starts a trusted HTTPS
// server with canned answers, one whose certificate comes from an unknown authority, a plain
// HTTP server, velmora-service and one fault server per fault (tests/support/FaultServer.h),
// writes their addresses to the file given as its argument (KEY=VALUE lines), and runs until
// SIGTERM or SIGINT. Each listens on 127.0.0.1 and holds the same port on ::1 (see TestServer
// and ServiceProcess), since clients name it localhost.
//
// velmora-service answers three dates outside its data with faults, for the failure states of
// the screens: SERVICE_ERROR_DAY with status 500, SERVICE_GARBAGE_DAY with a page that is not
// JSON, and SERVICE_ERROR_MONTH_END (a month's last day, one month of a figure's evolution)
// with status 500. Its log (one line per request) is copied to the file SERVICE_LOG names.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/FaultServer.h"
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

    TestServer untrusted(TestServer::Options{.tls = true, .ownAuthority = true});
    untrusted.answerOthers({200, R"({"untrusted":true})"});

    TestServer trusted;
    trusted.handle([&](const CapturedRequest& r) -> CannedAnswer {
        if (r.target == "/captured/untrusted") {
            // What reached the untrusted server: a line per request, its target and whether
            // it carried credentials (a client must never send them to an unchecked peer).
            std::string lines;
            for (const auto& seen : untrusted.requests())
                lines += seen.target +
                         (seen.header("Authorization") ? " Authorization=" + *seen.header("Authorization")
                                                       : std::string()) +
                         "\n";
            return {200, lines, "text/plain"};
        }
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

    std::vector<std::unique_ptr<FaultServer>> faults;
    for (const auto& f : faultNames())
        faults.push_back(std::make_unique<FaultServer>(f.fault));

    const std::filesystem::path file = argv[1];
    const std::string errorDay = "2001-1-1", garbageDay = "2001-1-2", errorMonthEnd = "2001-1-31";
    TempDir work("sorvane-loopback");
    const std::filesystem::path garbage = work.path() / "manutencao.html";
    std::ofstream(garbage) << "<html><body>Em manuten\xC3\xA7\xC3\xA3o</body></html>\n";
    const std::filesystem::path serviceLog = file.string() + ".service.log";
    std::filesystem::remove(serviceLog);
    ServiceProcess service(
        ServiceOptions{.extraArgs = {"--fault-status", "balancete/" + errorDay + "=500", "--fault-status",
                                     "balancete/" + errorMonthEnd + "=500", "--fault-body",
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
            << "SERVICE_GARBAGE_DAY=" << garbageDay << "\n"
            << "SERVICE_ERROR_MONTH_END=" << errorMonthEnd << "\n";
        // FAULT_<NAME>: the origin of the server with that fault; FAULT_<NAME>_CA_FILE: the
        // authority a client is given for it.
        for (std::size_t i = 0; i < faults.size(); ++i) {
            const std::string key = "FAULT_" + std::string(faultNames()[i].key);
            out << key << "=" << faults[i]->origin() << "\n"
                << key << "_CA_FILE=" << faults[i]->caFile().string() << "\n";
        }
    }
    std::filesystem::rename(partial, file); // readers see the whole file or none

    int signal = 0;
    sigwait(&stopSignals, &signal);
    std::filesystem::remove(file);
    std::filesystem::remove(serviceLog);
    return 0;
}

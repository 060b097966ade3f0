// The administrators' tools against a service that misbehaves in every way the fault server
// knows: each run ends with status 1, says its own cause in Portuguese on the standard error,
// writes no report, and ends within its time-out plus one second, however the peer spends
// the time.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/FaultServer.h"
#include "tests/support/TestServer.h"

using namespace sorvane::test;
using namespace std::chrono;

namespace {

constexpr int kTimeoutMs = 1500;

struct ProcessRun {
    int status = -1;
    std::string err;
    milliseconds elapsed{0};
};

std::string quote(const std::string& s) {
    std::string q = "'";
    for (const char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string tool(const char* name) {
    const char* bin = std::getenv("SORVANE_BIN_DIR");
    return std::string(bin ? bin : SORVANE_BIN_DIR_DEFAULT) + "/" + name;
}

// Runs a command line with no password settings of the caller's, timing it.
ProcessRun runTimed(const std::string& command, const TempDir& dir) {
    const auto err = dir.path() / "err.txt";
    const std::string line =
        "env -u SORVANE_AUTH_PASSWORD -u SORVANE_AUTH_PASSWORD_FILE -u SORVANE_CA_FILE " + command +
        " >/dev/null 2>" + quote(err.string()) + " </dev/null";
    const auto start = steady_clock::now();
    const int raw = std::system(line.c_str());
    ProcessRun r;
    r.elapsed = duration_cast<milliseconds>(steady_clock::now() - start);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(err);
    std::stringstream ss;
    ss << in.rdbuf();
    r.err = ss.str();
    return r;
}

// The cause each fault must be reported with (the same words for both tools: they share the
// client and its transport).
struct Expected {
    Fault fault;
    const char* cause;
};

constexpr Expected kCauses[] = {
    {Fault::StallBeforeHeaders, "(tempo esgotado: nenhum dado recebido em 1500 ms)"},
    {Fault::StallAfterHeaders, "(tempo esgotado: a resposta não terminou em 1500 ms)"},
    {Fault::DripHeaders, "(tempo esgotado: a resposta não terminou em 1500 ms)"},
    {Fault::DripBody, "(tempo esgotado: a resposta não terminou em 1500 ms)"},
    {Fault::Truncated, "Resposta incompleta do serviço"},
    {Fault::Oversized, "cabeçalho grande demais"},
    {Fault::NotJson, "a resposta não é do serviço de dados"},
    {Fault::WrongTypes, "Resposta do serviço inválida"},
    {Fault::Unauthorized, "Credenciais inválidas"},
    {Fault::ServerError, "500"},
    {Fault::RedirectLoop, "redirecionou mais de"},
    {Fault::RedirectToHttp, "redirecionou para um endereço sem HTTPS"},
    {Fault::Untrusted, "Certificado do serviço não confiável"},
    {Fault::WrongHost, "Certificado do serviço não vale para o endereço"},
    {Fault::Expired, "Certificado do serviço expirado"},
    {Fault::Reset, "foi interrompida"},
    {Fault::Garbage, "não respondeu como um serviço HTTP"},
};

class ToolFaults : public ::testing::Test {
protected:
    TempDir dir;
    std::filesystem::path passwordFile = dir.path() / "senha";
    void SetUp() override { std::ofstream(passwordFile) << "0123456789abcdef0123456789abcdef\n"; }

    std::string connection(const FaultServer& server) const {
        return "--url " + quote(server.origin() + "/velmora/v2/ovedra") + " --user gerente --password-file " +
               quote(passwordFile.string()) + " --ca-file " + quote(server.caFile().string()) +
               " --timeout " + std::to_string(kTimeoutMs);
    }

    // Every fault, against one tool's command line.
    void expectEachFaultReported(const std::string& name,
                                 const std::function<std::string(const FaultServer&)>& commandFor) {
        for (const Expected& e : kCauses) {
            SCOPED_TRACE(std::string(faultName(e.fault)));
            FaultServer server(e.fault);
            const ProcessRun r = runTimed(commandFor(server), dir);
            EXPECT_EQ(r.status, 1) << r.err;
            EXPECT_NE(r.err.find(name + ": "), std::string::npos) << r.err;
            EXPECT_NE(r.err.find(e.cause), std::string::npos) << r.err;
            // The run's requests end within the time-out; the rest is the tool's own start.
            EXPECT_LT(r.elapsed, milliseconds(kTimeoutMs) + seconds(1)) << r.err;
            EXPECT_EQ(r.err.find("0123456789abcdef"), std::string::npos) << "the password is never shown";
            RecordProperty(std::string(faultName(e.fault)), std::to_string(r.elapsed.count()) + " ms");
            std::printf("%s\t%s\t%d\t%lld ms\t%s", name.c_str(), std::string(faultName(e.fault)).c_str(),
                        r.status, static_cast<long long>(r.elapsed.count()), r.err.c_str());
        }
    }
};

TEST_F(ToolFaults, VelmoraProbeSaysEachFaultsCause) {
    expectEachFaultReported("velmora", [&](const FaultServer& server) {
        return quote(tool("velmora")) + " " + connection(server) + " probe";
    });
}

TEST_F(ToolFaults, SorvaneReportSaysEachFaultsCauseAndWritesNothing) {
    const auto output = dir.path() / "balancete.pdf";
    expectEachFaultReported("sorvane-report", [&](const FaultServer& server) {
        return "QT_QPA_PLATFORM=offscreen " + quote(tool("sorvane-report")) + " " + connection(server) +
               " --store corvelo --date 2019-09-19 --format pdf --output " + quote(output.string());
    });
    EXPECT_FALSE(std::filesystem::exists(output));
}

} // namespace

// The velmora command-line tool against an in-test server.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "tests/client/ClientFixture.h"

using namespace sorvane;
using namespace sorvane::test;

namespace {

struct Run {
    int status = -1;
    std::string out, err;
};

std::string quote(const std::string& s) {
    std::string q = "'";
    for (const char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

Run velmora(const std::string& args, const TempDir& dir) {
    const char* bin = std::getenv("SORVANE_BIN_DIR");
    const std::string exe = std::string(bin ? bin : SORVANE_BIN_DIR_DEFAULT) + "/velmora";
    const auto out = dir.path() / "out.txt", err = dir.path() / "err.txt";
    const std::string cmd = "env -u SORVANE_AUTH_PASSWORD -u SORVANE_AUTH_PASSWORD_FILE " + quote(exe) + " " +
                            args + " >" + quote(out.string()) + " 2>" + quote(err.string()) + " </dev/null";
    Run r;
    const int raw = std::system(cmd.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    auto slurp = [](const std::filesystem::path& p) {
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
}

} // namespace

TEST(VelmoraTool, ProbeAndGet) {
    TestServer server;
    TempDir dir;
    const auto passwordFile = dir.path() / "senha";
    std::ofstream(passwordFile) << kPassword << "\n";
    const std::string common = "--url " + quote(server.origin() + kBasePath) + " --user " + kUser +
                               " --password-file " + quote(passwordFile.string()) + " --ca-file " +
                               quote(server.caFile().string()) + " --timeout 3000 ";
    server.answer(std::string(kBasePath) + "//",
                  {200, R"({"success":true,"status":200,"count":0,"message":"Velmora v2"})"});
    server.answer(targetOf("balancete/2019-9-19"),
                  {200, envelope(R"({"l":[{"cd":"ALVEDO","v":"1,5"}]})", 1)});
    server.answer(targetOf("recusado"), {200, R"({"success":false,"message":"n\u00e3o"})"});
    server.answer(targetOf("vazio"), {200, "{}"});
    server.answer(targetOf("texto"), {200, "isto não é JSON"});
    server.answer(targetOf("apagado"), {200, R"({"success":true})"});
    server.answer(targetOf("bule"), {418, R"({"success":true,"status":200,"count":0})"});

    auto probe = velmora(common + "probe", dir);
    EXPECT_EQ(probe.status, 0) << probe.err;
    EXPECT_EQ(probe.out, "Velmora v2\n");
    // The digest header was built from the password in the file; it never appears in output.
    const auto header = server.lastRequest().header("Authorization").value_or("");
    EXPECT_EQ(digestParams(header).at(4).value, "/");
    EXPECT_EQ(probe.out.find(kPassword), std::string::npos);
    EXPECT_EQ(probe.err.find(kPassword), std::string::npos);

    auto got = velmora(common + "get balancete/2019-9-19", dir);
    EXPECT_EQ(got.status, 0) << got.err;
    EXPECT_EQ(got.out, R"({"success":true,"status":200,"count":1,"data":{"l":[{"cd":"ALVEDO","v":"1,5"}]}})"
                       "\n");

    const struct {
        const char* route;
        const char* reason;
    } failures[] = {{"recusado", "success false"}, {"vazio", "empty answer"},
                    {"texto", "no answer"},        {"apagado", "Resposta do serviço inválida"},
                    {"naoexiste", "empty answer"}, {"bule", "status 418"}};
    for (const auto& f : failures) {
        auto r = velmora(common + "get " + f.route, dir);
        EXPECT_EQ(r.status, 1) << f.route;
        EXPECT_NE(r.err.find(f.reason), std::string::npos) << f.route << ": " << r.err << r.out;
    }

    // A probe that does not connect says why and fails.
    server.answer(std::string(kBasePath) + "//", {200, R"({"success":false})"});
    auto refused = velmora(common + "probe", dir);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("success false"), std::string::npos) << refused.err;

    TestServer stranger(TestServer::Options{.tls = true, .ownAuthority = true});
    auto untrusted = velmora("--url " + quote(stranger.origin() + kBasePath) + " --ca-file " +
                                 quote(server.caFile().string()) + " probe",
                             dir);
    EXPECT_EQ(untrusted.status, 1);
    EXPECT_NE(untrusted.err.find("certificado"), std::string::npos) << untrusted.err;

    EXPECT_EQ(velmora("frobnicate", dir).status, 2);
    EXPECT_EQ(velmora("get", dir).status, 2);
}

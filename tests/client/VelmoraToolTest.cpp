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

// What one run of the tool left behind. The status stays -1 when the shell that ran the command
// did not exit normally, so it matches none of the exit codes the tests expect.
struct Run {
    int status = -1;
    std::string out, err;
};

// Makes one shell word of any text. A single quote closes the quoted part, is written escaped and
// opens a new part, so a'b becomes 'a'\''b'. An empty text gives '', which the shell still passes
// as an argument.
std::string quote(const std::string& s) {
    std::string q = "'";
    for (const char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs velmora with the arguments, and the settings ("NAME=value ...") in its environment.
Run velmora(const std::string& args, const TempDir& dir, const std::string& settings = "") {
    const char* bin = std::getenv("SORVANE_BIN_DIR");
    const std::string exe = std::string(bin ? bin : SORVANE_BIN_DIR_DEFAULT) + "/velmora";
    // Runs that share a directory share these two files. The shell's redirection truncates them
    // first, so a run does not see the output of the one before.
    const auto out = dir.path() / "out.txt", err = dir.path() / "err.txt";
    // Password settings inherited from the caller's environment are removed first, and the test's
    // own settings follow, so a test can put one back. The settings and arguments go in unquoted,
    // which leaves the quoting to the caller. With stdin at /dev/null the tool cannot wait for
    // typed input.
    const std::string cmd = "env -u SORVANE_AUTH_PASSWORD -u SORVANE_AUTH_PASSWORD_FILE " + settings + " " +
                            quote(exe) + " " + args + " >" + quote(out.string()) + " 2>" +
                            quote(err.string()) + " </dev/null";
    Run r;
    const int raw = std::system(cmd.c_str());
    // system() returns a wait status, not the exit code, which has to be taken out of it.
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
    // Ends in a blank, so that a command word can be appended directly.
    const std::string common = "--url " + quote(server.origin() + kBasePath) + " --user " + kUser +
                               " --password-file " + quote(passwordFile.string()) + " --ca-file " +
                               quote(server.caFile().string()) + " --timeout 3000 ";
    // The probe asks for the route "/", which after the base path and its slash gives a target
    // ending in two slashes.
    server.answer(std::string(kBasePath) + "//",
                  {200, R"({"success":true,"status":200,"count":0,"message":"Velmora v2"})"});
    server.answer(targetOf("balancete/2019-9-19"),
                  {200, envelope(R"({"l":[{"cd":"ALVEDO","v":"1,5"}]})", 1)});
    server.answer(targetOf("recusado"), {200, R"({"success":false,"message":"n\u00e3o"})"});
    server.answer(targetOf("vazio"), {200, "{}"});
    server.answer(targetOf("texto"), {200, "isto não é JSON"});
    server.answer(targetOf("apagado"), {200, R"({"success":true})"});
    // The body claims success with status 200 while HTTP says 418. The failure below names 418, so
    // the HTTP status has to win over the body.
    server.answer(targetOf("bule"), {418, R"({"success":true,"status":200,"count":0})"});

    auto probe = velmora(common + "probe", dir);
    EXPECT_EQ(probe.status, 0) << probe.err;
    EXPECT_EQ(probe.out, "Velmora v2\n");
    // The digest header was built from the password in the file; it never appears in output.
    const auto header = server.lastRequest().header("Authorization").value_or("");
    // The fifth parameter of the header holds the route alone, not the whole target with the base
    // path.
    EXPECT_EQ(digestParams(header).at(4).value, "/");
    EXPECT_EQ(probe.out.find(kPassword), std::string::npos);
    EXPECT_EQ(probe.err.find(kPassword), std::string::npos);

    auto got = velmora(common + "get balancete/2019-9-19", dir);
    EXPECT_EQ(got.status, 0) << got.err;
    // The answer is printed as compact JSON on one line, with a line end after it.
    EXPECT_EQ(got.out, R"({"success":true,"status":200,"count":1,"data":{"l":[{"cd":"ALVEDO","v":"1,5"}]}})"
                       "\n");

    server.answer(targetOf("credenciais"),
                  {401, R"({"success":false,"status":401,"message":"Credenciais inv\u00e1lidas"})"});
    server.answer(targetOf("quebrado"), {500, R"({"success":false,"status":500,"message":"falhou"})"});
    // Each reason is only a part of the expected error output. The wording follows the kind of
    // failure: 401 speaks of credentials, 500 of an error, and 404 and 418 of a refusal or a
    // status. No answer is set up for naoexiste, which is how its 404 comes about.
    const struct {
        const char* route;
        const char* reason;
    } failures[] = {
        {"recusado", "O serviço recusou o pedido: não"},
        {"vazio", "O serviço respondeu sem dados (resposta vazia)."},
        {"texto", "a resposta não é do serviço de dados"},
        {"apagado", "Resposta do serviço inválida"},
        {"naoexiste", "O serviço recusou o pedido (status 404)"},
        {"bule", "(status 418)"},
        {"credenciais", "O serviço recusou as credenciais (status 401): Credenciais inválidas"},
        {"quebrado", "O serviço respondeu com erro (status 500): falhou"},
    };
    for (const auto& f : failures) {
        auto r = velmora(common + "get " + f.route, dir);
        // Status 1 means that the exchange with the service failed; wrong options give 2 in the
        // next test.
        EXPECT_EQ(r.status, 1) << f.route;
        EXPECT_NE(r.err.find(f.reason), std::string::npos) << f.route << ": " << r.err << r.out;
    }

    // A probe that does not connect says where and why, and fails.
    server.answer(std::string(kBasePath) + "//",
                  {401, R"({"success":false,"status":401,"message":"Credenciais inv\u00e1lidas"})"});
    // The same command succeeded above; only the canned answer for the probe's target has changed
    // since.
    auto refused = velmora(common + "probe", dir);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("Não foi possível conectar ao serviço de dados em " + server.origin() +
                               kBasePath +
                               ": O serviço recusou as credenciais (status 401): Credenciais inválidas"),
              std::string::npos)
        << refused.err;

    // This server's certificate comes from an authority of its own, while the tool is given the CA
    // file of the first server, so trust fails before any credentials could matter.
    TestServer stranger(TestServer::Options{.tls = true, .ownAuthority = true});
    auto untrusted = velmora("--url " + quote(stranger.origin() + kBasePath) + " --ca-file " +
                                 quote(server.caFile().string()) + " probe",
                             dir);
    EXPECT_EQ(untrusted.status, 1);
    EXPECT_NE(untrusted.err.find("Certificado do serviço não confiável"), std::string::npos) << untrusted.err;
}

TEST(VelmoraTool, AddressesAndOptions) {
    TestServer server;
    TempDir dir;
    const auto passwordFile = dir.path() / "senha";
    std::ofstream(passwordFile) << kPassword << "\n";
    server.answer(std::string(kBasePath) + "//",
                  {200, R"({"success":true,"status":200,"count":0,"message":"v2"})"});
    // Starts and ends with a blank, so it can stand between an address and a command, or come
    // first when no address is given.
    const std::string credentials = " --user " + std::string(kUser) + " --password-file " +
                                    quote(passwordFile.string()) + " --ca-file " +
                                    quote(server.caFile().string()) + " ";
    const std::string port = std::to_string(server.port());

    // Every way of naming the service reaches the same base path.
    for (const std::string& url :
         {server.origin() + kBasePath, server.origin() + kBasePath + "/", "localhost:" + port,
          "localhost:" + port + kBasePath, "HTTPS://localhost:" + port + kBasePath}) {
        // Forgets the requests of the earlier addresses, so the count of one below belongs to this
        // run alone and shows that the probe needs no second request.
        server.clearRequests();
        auto r = velmora("--url " + quote(url) + credentials + "probe", dir);
        EXPECT_EQ(r.status, 0) << url << ": " << r.err;
        // Fatal, because the next line reads the last request and there has to be one.
        ASSERT_EQ(server.requestCount(), 1u) << url;
        EXPECT_EQ(server.lastRequest().target, std::string(kBasePath) + "//") << url;
    }

    // Wrong options are refused with exit status 2, a Portuguese reason and nothing sent.
    server.clearRequests();
    // An empty --url argument and a --url with nothing after it are different mistakes with
    // different messages. The two time-out cases also cover both ways of giving a value, after a
    // blank and after an equals sign. The files nada and nada.pem are not created, so their paths
    // lead nowhere.
    const struct {
        std::string args;
        std::string says;
    } refusals[] = {
        {"--url " + quote("http://localhost:" + port + kBasePath) + credentials + "probe",
         "precisa começar com https://"},
        {"--url " + quote("ftp://localhost/") + credentials + "probe", "precisa começar com https://"},
        {"--url ''" + credentials + "probe", "precisa de um endereço"},
        {"--url", "Falta o valor de --url."},
        {credentials + "--timeout 0 probe", "Tempo limite inválido: \"0\""},
        {credentials + "--timeout=dez probe", "Tempo limite inválido: \"dez\""},
        {credentials + "--bogus probe", "Opção desconhecida: --bogus."},
        {credentials + "frobnicate", "Comando inválido: \"frobnicate\""},
        {credentials + "get", "Comando inválido: \"get\""},
        {credentials, "Falta o comando"},
        {"--password-file " + quote((dir.path() / "nada").string()) + " probe",
         "arquivo de senha \"" + (dir.path() / "nada").string() + "\": o arquivo não existe"},
        {"--ca-file " + quote((dir.path() / "nada.pem").string()) + " probe", "O arquivo de certificado"},
    };
    for (const auto& c : refusals) {
        auto r = velmora(c.args, dir);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << ": " << r.err;
        // The hint to --help has to follow each reason, whichever option was wrong.
        EXPECT_NE(r.err.find("Use --help"), std::string::npos) << c.args;
    }
    // A setting that cannot be used is refused as well when no option replaces it.
    const auto unusable = velmora("--url " + quote(server.origin() + kBasePath) + " probe", dir,
                                  "SORVANE_AUTH_PASSWORD_FILE=" + quote((dir.path() / "nada").string()));
    // The unusable path came from the environment this time, and no password option was given that
    // could take its place.
    EXPECT_EQ(unusable.status, 2);
    EXPECT_NE(unusable.err.find("arquivo de senha"), std::string::npos) << unusable.err;
    // Counts everything since the clear above the table, so it covers the refused options and the
    // unusable setting together.
    EXPECT_EQ(server.requestCount(), 0u);
    // Asking for help needs neither an address nor a command and counts as success.
    EXPECT_EQ(velmora("--help", dir).status, 0);
}

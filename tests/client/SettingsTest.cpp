// Deployment settings of the client.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "client/Velmora.Settings.h"
#include "tests/support/TestServer.h"

using namespace sorvane;

namespace {

// Reads the settings through a lookup in the map instead of the process environment, so the
// variables of whoever runs the tests have no effect. The returned pointers stay valid during the
// call because env outlives it.
ClientSettings withEnv(const std::map<std::string, std::string>& env) {
    return readClientSettings([&](const char* name) -> const char* {
        auto it = env.find(name);
        // Null stands for a variable that is not set, as distinct from one set to an empty text.
        return it == env.end() ? nullptr : it->second.c_str();
    });
}

} // namespace

TEST(ClientSettings, ReadFromTheEnvironment) {
    test::TempDir dir;
    const auto passwordFile = dir.path() / "senha";
    // The expected password is the 32 characters before the CR LF; the line end and the second
    // line are not part of it. The temporary stream closes at the end of the statement, so the
    // text is written before the settings are read.
    std::ofstream(passwordFile) << "abcdef0123456789abcdef0123456789\r\nsegunda linha\n";

    auto s = withEnv({{"SORVANE_AUTH_USER", "gerente"},
                      {"SORVANE_AUTH_PASSWORD_FILE", passwordFile.string()},
                      {"SORVANE_CA_FILE", "/etc/ca.pem"},
                      {"SORVANE_SERVICE_PORT", "8443"},
                      {"SORVANE_DEFAULT_SERVICE", "dados.exemplo"}});
    EXPECT_EQ(s.authUser, "gerente");
    EXPECT_EQ(s.authPassword, "abcdef0123456789abcdef0123456789");
    EXPECT_EQ(s.caFile, "/etc/ca.pem");
    EXPECT_EQ(s.servicePort, 8443);
    EXPECT_TRUE(s.problem.empty());
    EXPECT_EQ(defaultServiceURL(s), "https://dados.exemplo:8443/velmora/v2/ovedra");

    // A password in the environment wins over the file.
    EXPECT_EQ(withEnv({{"SORVANE_AUTH_PASSWORD", "p"}, {"SORVANE_AUTH_PASSWORD_FILE", passwordFile.string()}})
                  .authPassword,
              "p");

    const auto missing = withEnv({{"SORVANE_AUTH_PASSWORD_FILE", (dir.path() / "nao").string()}});
    // A password file that does not exist gives an empty password and a problem text, not an
    // exception.
    EXPECT_TRUE(missing.authPassword.empty());
    EXPECT_NE(missing.problem.find("senha"), std::string::npos);
    EXPECT_EQ(missing.problem.find("abcdef"), std::string::npos);

    const auto badPort = withEnv({{"SORVANE_SERVICE_PORT", "99999"}});
    // 99999 is above 65535, so the port stays unset instead of being cut to fit.
    EXPECT_FALSE(badPort.servicePort);
    EXPECT_FALSE(badPort.problem.empty());

    // Only the host and port of the setting survive: the last case loses its http scheme and its
    // /x/y path but keeps dados:8000. An empty setting falls back to localhost.
    const struct {
        const char* service;
        const char* url;
    } urls[] = {
        {"", "https://localhost/velmora/v2/ovedra"},
        {"dados", "https://dados/velmora/v2/ovedra"},
        {"dados:8000", "https://dados:8000/velmora/v2/ovedra"},
        {"http://dados:8000/x/y", "https://dados:8000/velmora/v2/ovedra"},
    };
    for (const auto& u : urls)
        EXPECT_EQ(defaultServiceURL(withEnv({{"SORVANE_DEFAULT_SERVICE", u.service}})), u.url) << u.service;
}

TEST(ServiceUrl, ComposesHttpsAddressUnderTheFixedPath) {
    EXPECT_EQ(composeServiceURL("kvx.example.com", std::nullopt),
              "https://kvx.example.com/velmora/v2/ovedra");
    EXPECT_EQ(composeServiceURL("localhost", 8443), "https://localhost:8443/velmora/v2/ovedra");
    // An empty host stays empty here; the fallback to localhost shows only through
    // defaultServiceURL.
    EXPECT_EQ(composeServiceURL("", std::nullopt), "https:///velmora/v2/ovedra");
    // A default address written as host:port: its own port, or the port setting instead.
    EXPECT_EQ(composeServiceURL("servico.local:9000", std::nullopt),
              "https://servico.local:9000/velmora/v2/ovedra");
    EXPECT_EQ(composeServiceURL("servico.local:9000", 8443), "https://servico.local:8443/velmora/v2/ovedra");
    // The colons inside the brackets belong to the IPv6 address; only the 9000 after the bracket
    // is a port for 8443 to replace.
    EXPECT_EQ(composeServiceURL("[::1]:9000", 8443), "https://[::1]:8443/velmora/v2/ovedra");
    EXPECT_EQ(composeServiceURL("[::1]", 8443), "https://[::1]:8443/velmora/v2/ovedra");
}

TEST(ServiceUrl, PortSettingMustBeAPortNumber) {
    // The whole text has to be a number from 1 to 65535: 84a is not read as 84, while the leading
    // zero of 0443 is accepted.
    const struct {
        const char* value;
        std::optional<int> port;
        bool problem;
    } cases[] = {{"8443", 8443, false},          {"1", 1, false},
                 {"65535", 65535, false},        {"0443", 443, false},
                 {"0", std::nullopt, true},      {"65536", std::nullopt, true},
                 {"84a", std::nullopt, true},    {"-1", std::nullopt, true},
                 {"443/x?y", std::nullopt, true}};
    for (const auto& c : cases) {
        const ClientSettings s = withEnv({{"SORVANE_SERVICE_PORT", c.value}});
        EXPECT_EQ(s.servicePort, c.port) << c.value;
        EXPECT_EQ(!s.problem.empty(), c.problem) << c.value;
    }
    EXPECT_EQ(withEnv({}).servicePort, std::nullopt);
}

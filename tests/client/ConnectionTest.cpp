// The connect step: the probe of "/" and what its answer makes of Connected and Message.
#include <gtest/gtest.h>

#include "client/Velmora.Connection.h"
#include "tests/client/ClientFixture.h"

using namespace sorvane;
using namespace sorvane::test;

namespace {

// Gives the connection the server's address, the test credentials and the server's own CA file,
// against which its certificate is checked. Connecting is left to the test.
void aim(TVelmoraConnection& c, const TestServer& server) {
    c.setURL(server.origin() + kBasePath);
    c.setAuthUser(kUser);
    c.setAuthPassword(kPassword);
    c.setCAFile(server.caFile().string());
}

} // namespace

// A new connection already has an address and a realm, but no request layer: FDB stays null until
// a connect step.
TEST(Connection, DefaultsAtCreation) {
    TVelmoraConnection c;
    EXPECT_EQ(c.APIVersion(), TAPIVersion::v2);
    EXPECT_EQ(c.Realm(), "Velmora");
    EXPECT_FALSE(c.Connected());
    EXPECT_EQ(c.FDB(), nullptr);
    EXPECT_TRUE(c.URL().starts_with("https://"));
    EXPECT_TRUE(c.URL().ends_with("/velmora/v2/ovedra"));
}

// Each row is one answer to the probe. Connected needs success, status and count together, where
// "true", "200" and "0" as text count too. The message is taken over only when the probe succeeds,
// so "oi" and "negado" never show.
TEST(Connection, ProbeOutcomes) {
    const struct {
        const char* name;
        int status;
        const char* body;
        bool connected;
        const char* message;
    } cases[] = {
        {"success with message", 200,
         R"({"success":true,"status":200,"count":0,"message":"Velmora v2 pronto"})", true,
         "Velmora v2 pronto"},
        {"success without message", 200, R"({"success":true,"status":"200","count":"0"})", true, ""},
        {"success, no status", 200, R"({"success":true,"count":0,"message":"oi"})", false, ""},
        {"success, no count", 200, R"({"success":true,"status":200,"message":"oi"})", false, ""},
        {"success false", 200, R"({"success":false,"message":"negado"})", false, ""},
        {"success as text true", 200, R"({"success":"true","status":200,"count":0,"message":"ok"})", true,
         "ok"},
        {"status 401", 401, R"({"success":false,"status":401})", false, ""},
        {"empty body", 200, "", false, ""},
        {"not JSON", 200, "Unauthorized", false, ""},
        {"an array", 200, "[true]", false, ""},
        {"server error page", 503, "<html></html>", false, ""},
    };
    TestServer server;
    for (const auto& c : cases) {
        // The probe's route is "/", joined to the base path by another slash, hence the two at the
        // end.
        server.answer(std::string(kBasePath) + "//", {c.status, c.body});
        // Each row needs a new connection, because a failed probe would leave Connected true from
        // an earlier row.
        TVelmoraConnection conn;
        aim(conn, server);
        conn.setConnected(true);
        EXPECT_EQ(conn.Connected(), c.connected) << c.name;
        EXPECT_EQ(conn.Message(), c.message) << c.name;
        EXPECT_NE(conn.FDB(), nullptr) << c.name << ": the new layer stays even when the probe fails";
        EXPECT_EQ(server.lastRequest().target, std::string(kBasePath) + "//") << c.name;
    }
}

// The second probe fails: Connected stays true, but the message is emptied, neither keeping the
// first "ok" nor taking over "fora do ar".
TEST(Connection, FailedProbeKeepsAnEarlierConnection) {
    TestServer server;
    server.answer(std::string(kBasePath) + "//",
                  {200, R"({"success":true,"status":200,"count":0,"message":"ok"})"});
    TVelmoraConnection conn;
    aim(conn, server);
    conn.setConnected(true);
    ASSERT_TRUE(conn.Connected());
    server.answer(std::string(kBasePath) + "//", {200, R"({"success":false,"message":"fora do ar"})"});
    conn.setConnected(true);
    EXPECT_TRUE(conn.Connected());
    EXPECT_EQ(conn.Message(), "");
}

// The new layer is recognised by its settings: the timeout of 600000 and the Basic mode put on the
// first one are gone after the second connect.
TEST(Connection, EachConnectStepMakesAFreshLayer) {
    TestServer server;
    server.answerOthers({200, R"({"success":true,"status":200,"count":0})"});
    TVelmoraConnection conn;
    aim(conn, server);
    conn.setConnected(true);
    // Used only up to the next connect step, which puts another layer in its place.
    TDB* first = conn.FDB();
    first->setTimeOut(600000);
    first->setBasicAuthorization(true);
    first->Get("balancete/2019-9-19", true);
    conn.setConnected(true);
    TDB* second = conn.FDB();
    EXPECT_EQ(second->TimeOut(), 15000);
    EXPECT_FALSE(second->BasicAuthorization());
    const auto requests = server.requests();
    // Probe, Get, probe: the two probes are requests 0 and 2. A wrong count must end the test
    // here, before the indexing below.
    ASSERT_EQ(requests.size(), 3u);
    // Parameters are picked by their place in the header. The seventh is the same in both probes,
    // so the second layer starts where the first did; the fifth is the probe's route.
    EXPECT_EQ(digestParams(requests[0].header("Authorization").value_or(""))[6].value, "00000000");
    EXPECT_EQ(digestParams(requests[2].header("Authorization").value_or(""))[6].value, "00000000");
    EXPECT_EQ(digestParams(requests[2].header("Authorization").value_or(""))[4].value, "/");
}

TEST(Connection, AssigningFalseSendsNothing) {
    TestServer server;
    server.answerOthers({200, R"({"success":true,"status":200,"count":0,"message":"ok"})"});
    // Runs with and without a password, since switching off must behave alike in both cases: flag
    // and message are cleared and the layer stays.
    for (const bool credentials : {true, false}) {
        TVelmoraConnection conn;
        aim(conn, server);
        if (!credentials) conn.setAuthPassword("");
        conn.setConnected(true);
        TDB* layer = conn.FDB();
        // Counted after the connect, so only a request made by assigning false could change it.
        const auto before = server.requestCount();
        conn.setConnected(false);
        EXPECT_FALSE(conn.Connected());
        EXPECT_EQ(conn.Message(), "");
        EXPECT_EQ(conn.FDB(), layer);
        EXPECT_EQ(server.requestCount(), before);
    }
}

TEST(Connection, UnreachableServiceIsSilent) {
    int port = 0;
    {
        // The server lives only inside this block, which leaves the number of a port it no longer
        // listens on.
        TestServer gone;
        port = gone.port();
    }
    TVelmoraConnection conn;
    // Only the address is set here, as aim needs a live server.
    conn.setURL("https://127.0.0.1:" + std::to_string(port) + kBasePath);
    conn.setConnected(true);
    EXPECT_FALSE(conn.Connected());
    EXPECT_EQ(conn.Message(), "");
    ASSERT_NE(conn.FDB(), nullptr);
    EXPECT_TRUE(conn.FDB()->LastMessage().empty());
}

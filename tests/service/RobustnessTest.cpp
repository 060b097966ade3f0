// Bad routes, bad headers and injected faults are answered with an envelope, never a crash;
// the log keeps secrets out; SIGTERM ends the service cleanly.
#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <fstream>
#include <map>

#include "tests/service/ServiceTestSupport.h"

namespace sorvane::test {
namespace {

// Drives a real service process over HTTPS and checks how it refuses: a wrong route, header or
// method must bring a failure envelope with a fitting status, and good requests must still work.
// clientFor() makes the client, clientDigest() the Authorization header for one route, and
// expectFailureEnvelope() checks the answer. The Robustness tests share one service, so the log
// test counts from what it finds there; tests that stop the service, inject faults or try the
// command line start their own process. Routes are written relative to this base path.
constexpr const char* kBase = "/velmora/v2/ovedra/";

// Each call gives a client with a connection of its own. The certificate is verified against the
// service's CA file, so a certificate problem fails the request itself. The read time-out turns a
// hanging service into a failed test after 20 seconds.
std::unique_ptr<httplib::SSLClient> clientFor(const ServiceProcess& s) {
    auto c = std::make_unique<httplib::SSLClient>(s.host(), s.port());
    c->set_ca_cert_path(s.caFile().c_str());
    c->enable_server_certificate_verification(true);
    c->set_read_timeout(20, 0);
    c->set_url_encode(false); // targets are sent exactly as written
    return c;
}

// The body is an envelope that reports failure with the HTTP status.
void expectFailureEnvelope(const httplib::Result& res, int status) {
    // ASSERT leaves only this helper, not the test that called it, so a test that goes on to use
    // the result checks it again.
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_EQ(res->status, status);
    const auto body = json::parse(res->body);
    ASSERT_TRUE(body.has_value()) << res->body;
    EXPECT_EQ(body->find("success")->text(), "false");
    EXPECT_EQ(body->find("status")->getInteger(), status);
    EXPECT_EQ(body->find("count")->getInteger(), 0);
    EXPECT_FALSE(body->find("message")->getString().empty());
}

class Robustness : public ::testing::Test {
protected:
    static void SetUpTestSuite() { service_ = std::make_unique<ServiceProcess>(); }
    static void TearDownTestSuite() { service_.reset(); }

    // GET of a route under the base path with the client's own header for it.
    static httplib::Result get(const std::string& route) {
        auto cp = clientFor(*service_);
        // The target carries the base path, while the digest is made over the bare route; the
        // service accepts both forms as uri.
        return cp->Get((kBase + route).c_str(),
                       {{"Authorization", clientDigest(service_->user(), service_->password(), route)}});
    }

    static std::unique_ptr<ServiceProcess> service_;
};
std::unique_ptr<ServiceProcess> Robustness::service_;

TEST_F(Robustness, BadRoutesAreAnsweredWithAFailureEnvelope) {
    // The statuses follow one rule: 404 where the path names nothing, such as an unknown kind or
    // store or a wrong number of segments, and 400 where a date or an escape is malformed. A
    // broken escape comes before an unknown name: the route with alvedo%2F and a trailing % is
    // 400, not 404. 2019-2-29 is 400 because 2019 has no such day.
    const std::vector<std::pair<std::string, int>> cases = {
        {"balancete/2019-13-01", 400},
        {"balancete/2019-2-29", 400},
        {"balancete/19-9-1", 400},
        {"balancete/abc", 400},
        {"balancete/2019-9-1x", 400},
        {"balancete/", 400},
        {"balancete/detalhamento/balxyz/alvedo/2019-9-1/2019-9-2", 404},
        {"balancete/detalhamento/balajustes/lojax/2019-9-1/2019-9-2", 404},
        {"balancete/detalhamento/balajustes/alvedo/2019-9-1/amanha", 400},
        {"balancete/detalhamento/balajustes/alvedo/2019-02-30/2019-3-1", 400},
        {"balancete/detalhamento/balajustes/alvedo/2019-9-1", 404},
        {"balancete/detalhamento/balajustes/alvedo/2019-9-1/2019-9-2/mais", 404},
        {"balancete/2019-9-1/extra", 404},
        {"outra/rota", 404},
        // An encoded slash stays inside its segment.
        {"balancete%2F2019-9-1", 404},
        {"balancete/detalhamento/balajustes/alvedo%2F..%2Fx/2019-9-1/2019-9-2", 404},
        {"balancete/2019-9-1%", 400},
        {"balancete/detalhamento/bal%41justes/alvedo%2F/2019-9-1/2019-9-2%", 400},
        // A plus sign is an ordinary character of a path.
        {"balancete/detalhamento/bal+ajustes/alvedo/2019-9-1/2019-9-2", 404},
        // Escapes a header decoder would mangle (NUL, quote, backslash, a plus sign beside an
        // escape) reach the route check with their digest accepted as sent.
        {"balancete/detalhamento/bal%00ajustes/alvedo/2019-9-1/2019-9-2", 404},
        {"balancete/detalhamento/bal%22ajustes/alvedo/2019-9-1/2019-9-2", 404},
        {"balancete/detalhamento/bal%5Cajustes/alvedo/2019-9-1/2019-9-2", 404},
        {"balancete/detalhamento/bal+ajustes/alvedo%20/2019-9-1/2019-9-2", 404},
        {"balancete/detalhamento/balajustes/alvedo'%3B--/2019-9-1/2019-9-2", 404},
    };
    for (const auto& [route, status] : cases) {
        SCOPED_TRACE(route);
        expectFailureEnvelope(get(route), status);
    }
    // The service is still there and right afterwards.
    const auto ok = get("balancete/2019-9-18");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->status, 200);
}

TEST_F(Robustness, KindsAndStoresIgnoreLetterCase) {
    // An escaped letter is that letter; the digest is checked over the route as sent.
    const auto res = get("balancete/detalhamento/BAL%41JUSTES/Alvedo/2019-9-1/2019-9-18");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    const auto body = json::parse(res->body);
    ASSERT_TRUE(body.has_value());
    // The answer names the kind in its own lower-case spelling, not as the route wrote it:
    // BAL%41JUSTES comes back as balajustes.
    EXPECT_TRUE(body->path("data.balajustes").has_value());
}

TEST_F(Robustness, BadAuthorizationHeadersAreRefused) {
    const std::string route = "balancete/2019-9-18";
    const std::string user = service_->user(), pw = service_->password();
    const std::string good = clientDigest(user, pw, route);
    // Changes the first match only. Without a match the valid header comes back unaltered, so the
    // case would be answered with 200 and fail, which shows that the header's format has changed.
    auto replace = [](std::string s, const std::string& from, const std::string& to) {
        const auto p = s.find(from);
        if (p != std::string::npos) s.replace(p, from.size(), to);
        return s;
    };
    // The cases fall into three groups: headers that are not a readable digest, digests computed
    // over a wrong input, and the valid header altered in one place. The route itself is good, so
    // a 401 can only come from the header.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"basic", "Basic " + base64Encode(user + ":" + pw)},
        {"scheme only", "Digest"},
        {"garbage", "Digest ???"},
        {"unterminated quote", replace(good, "\", response=\"", "\", response=")},
        {"missing response", good.substr(0, good.find(", response="))},
        {"another route", clientDigest(user, pw, "balancete/2019-9-17")},
        {"another method", clientDigest(user, pw, route, "POST")},
        {"another realm", clientDigest(user, pw, route, "GET", "Outro")},
        {"another user", clientDigest(user + "x", pw, route)},
        {"empty password", clientDigest(user, "", route)},
        {"forged nonce",
         clientDigest(user, pw, route, "GET", "Velmora", "5f000000-0123456789abcdef0123456789abcdef")},
        {"qop missing", replace(good, "qop=\"auth\", ", "")},
        {"other algorithm", replace(good, "algorithm=\"MD5\"", "algorithm=\"SHA-256\"")},
        {"repeated parameter", good + ", uri=\"/\""},
        {"response not hex", replace(good, "response=\"", "response=\"zz")},
    };
    for (const auto& [what, header] : cases) {
        SCOPED_TRACE(what);
        auto cp = clientFor(*service_);
        const auto res = cp->Get((kBase + route).c_str(), {{"Authorization", header}});
        expectFailureEnvelope(res, 401);
        EXPECT_TRUE(res && res->has_header("WWW-Authenticate"));
    }
    {
        auto cp = clientFor(*service_);
        const auto res = cp->Get((kBase + route).c_str());
        expectFailureEnvelope(res, 401);
        ASSERT_TRUE(res);
        const auto challenge = res->get_header_value("WWW-Authenticate");
        EXPECT_NE(challenge.find("realm=\"Velmora\""), std::string::npos) << challenge;
        EXPECT_NE(challenge.find("qop=\"auth\""), std::string::npos) << challenge;
    }
    // The uri must name the target as it was sent: a blank does not stand for a plus sign.
    {
        const std::string plus = "balancete/detalhamento/bal+ajustes/alvedo/2019-9-1/2019-9-2";
        std::string blank = plus;
        blank[blank.find('+')] = ' ';
        auto cp = clientFor(*service_);
        // The digest itself is correct for the uri it names, so only the difference between that
        // uri and the target can cause the 401.
        expectFailureEnvelope(
            cp->Get((kBase + plus).c_str(), {{"Authorization", clientDigest(user, pw, blank)}}), 401);
        // The same target with a matching uri gets past the header check; 404 then comes from the
        // route check, as no kind has that name.
        expectFailureEnvelope(
            cp->Get((kBase + plus).c_str(), {{"Authorization", clientDigest(user, pw, plus)}}), 404);
    }
    // The full path as uri (what a standard client sends) is accepted as well as the route.
    auto cp = clientFor(*service_);
    const auto full =
        cp->Get((kBase + route).c_str(), {{"Authorization", clientDigest(user, pw, kBase + route)}});
    ASSERT_TRUE(full);
    EXPECT_EQ(full->status, 200);
    // The base path ends in a slash and the route is a slash itself, hence the doubled one. This
    // short route answers 200 without a date or store.
    const auto probe = cp->Get("/velmora/v2/ovedra//", {{"Authorization", clientDigest(user, pw, "/")}});
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->status, 200);
}

TEST_F(Robustness, OtherMethodsAndPathsOutsideTheBase) {
    auto cp = clientFor(*service_);
    // The digest is made for POST, so the header is valid and 405 can only be due to the method.
    const auto post = cp->Post((std::string(kBase) + "balancete/2019-9-18").c_str(),
                               {{"Authorization", clientDigest(service_->user(), service_->password(),
                                                               "balancete/2019-9-18", "POST")}},
                               "{}", "application/json");
    expectFailureEnvelope(post, 405);
    // Sent without a header: 405 instead of 401 shows that the method is checked before the
    // authorization.
    const auto del = cp->Delete((std::string(kBase) + "balancete/2019-9-18").c_str());
    expectFailureEnvelope(del, 405);
    const auto outside =
        cp->Get("/outro/caminho",
                {{"Authorization", clientDigest(service_->user(), service_->password(), "/outro/caminho")}});
    expectFailureEnvelope(outside, 404);
}

TEST_F(Robustness, TheLogHasOneLinePerRequestAndNoSecret) {
    const std::size_t before = service_->requestCount();
    ASSERT_TRUE(get("balancete/2019-9-18"));
    ASSERT_TRUE(get("balancete/nada"));
    // The log line may come after the client has its answer, so the test waits for the count.
    // Equality, not a minimum, is what shows one line per request.
    ASSERT_EQ(service_->waitForRequestCount(before + 2), before + 2);
    // Each request is logged once its answer is sent: two answered by different threads may
    // be logged in either order.
    std::map<std::string, int> logged;
    const auto reqs = service_->requests();
    for (std::size_t i = before; i < reqs.size(); ++i)
        logged[reqs[i].target] = reqs[i].status;
    EXPECT_EQ(logged, (std::map<std::string, int>{{"/velmora/v2/ovedra/balancete/2019-9-18", 200},
                                                  {"/velmora/v2/ovedra/balancete/nada", 400}}));
    // Reads the whole log of the shared service, not just the two new lines, so headers sent by
    // earlier tests are covered too.
    for (const auto& line : service_->logLines()) {
        EXPECT_EQ(line.find(service_->password()), std::string::npos) << line;
        EXPECT_EQ(line.find("response="), std::string::npos) << line;
        EXPECT_EQ(line.find("Digest"), std::string::npos) << line;
    }
}

// Needs a service of its own, because stop() ends it. The request before it shows that the service
// was working when it was told to stop.
TEST(ServiceLifecycle, SigtermStopsCleanly) {
    ServiceProcess s;
    auto cp = clientFor(s);
    const auto res =
        cp->Get("/velmora/v2/ovedra//", {{"Authorization", clientDigest(s.user(), s.password(), "/")}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(s.stop(), 0);
    EXPECT_FALSE(s.logLines().empty());
    EXPECT_NE(s.logLines().back().find("encerrado"), std::string::npos);
}

// Runs a shell command; returns its exit status and what it wrote on both outputs.
std::pair<int, std::string> runCommand(const std::string& cmd) {
    FILE* p = ::popen((cmd + " 2>&1").c_str(), "r");
    // Callers take the first value apart with WIFEXITED, which is false for -1, so a command that
    // could not be started counts as a failure.
    if (!p) return {-1, "popen failed"};
    std::string out;
    char buf[1024];
    // Reads until the command closes its output, and only then calls pclose(), which waits for it
    // to end. The order matters: closing the pipe early could end the command with SIGPIPE.
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
        out.append(buf, n);
    return {::pclose(p), out};
}

TEST(ServiceLifecycle, ASecondServiceOnAPortInUseIsRefusedAndTheFirstKeepsServing) {
    ServiceProcess first;
    const std::filesystem::path certs = first.workDir() / "second-certs";
    // A second service that did start would run until the time-out ends it.
    const auto [status, out] =
        runCommand("timeout 30 '" + ServiceProcess::executable().string() +
                   "' --listen 127.0.0.1:" + std::to_string(first.port()) + " --db '" +
                   first.databaseFile().string() + "' --user outro --password-file '" +
                   first.passwordFile().string() + "' --make-certs '" + certs.string() + "'");
    // timeout itself exits with 124 when it has to end the command, which also passes here; the
    // two checks of the output below tell a refusal from a service that kept running.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << out;
    EXPECT_NE(out.find("endereço já em uso: 127.0.0.1:" + std::to_string(first.port())), std::string::npos)
        << out;
    EXPECT_EQ(out.find("listening"), std::string::npos) << out;

    // Every request still reaches the first service, with its own password.
    auto cp = clientFor(first);
    for (int i = 0; i < 4; ++i) {
        const auto res = cp->Get("/velmora/v2/ovedra//",
                                 {{"Authorization", clientDigest(first.user(), first.password(), "/")}});
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
    }
    // All four requests must be in the first service's log. Had the two shared the port, some
    // could have gone to the other.
    EXPECT_EQ(first.settledRequestCount(), 4u);
}

TEST_F(Robustness, AKeptAliveConnectionServesManyRequests) {
    auto cp = clientFor(*service_);
    cp->set_keep_alive(true);
    // One header serves all requests, as route and method stay the same, so the service must
    // accept the same digest again on this connection.
    const httplib::Headers h = {{"Authorization", clientDigest(service_->user(), service_->password(), "/")}};
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        const auto res = cp->Get("/velmora/v2/ovedra//", h);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_NE(res->get_header_value("Connection"), "close");
    }
}

TEST(ServiceFaults, StatusBodyAndDelayOnChosenRoutes) {
    char dirTemplate[] = "/tmp/sorvane-fault-XXXXXX";
    ASSERT_NE(::mkdtemp(dirTemplate), nullptr);
    const std::filesystem::path dir = dirTemplate;
    { std::ofstream(dir / "body.txt") << "isto n\xC3\xA3o \xC3\xA9 JSON"; }
    // A fault is given as route=value, with * at the end for any rest of the route. Two faults on
    // balajustes work together, one setting the body and the other the status, while 2019-9-19
    // gets a status alone and so keeps the envelope.
    ServiceOptions options;
    options.delayMs = 250;
    options.extraArgs = {
        "--fault-status", "balancete/2019-9-19=503",
        "--fault-body",   "balancete/detalhamento/balajustes/*=" + (dir / "body.txt").string(),
        "--fault-status", "balancete/detalhamento/balajustes/*=202"};
    ServiceProcess s(options);
    auto cp = clientFor(s);
    auto header = [&](const std::string& route) {
        return httplib::Headers{{"Authorization", clientDigest(s.user(), s.password(), route)}};
    };

    const auto t0 = std::chrono::steady_clock::now();
    const auto failed = cp->Get("/velmora/v2/ovedra/balancete/2019-9-19", header("balancete/2019-9-19"));
    // Only a lower bound: connection set-up and a busy machine add to the 250 ms. steady_clock is
    // not moved by changes of the system time.
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(250));
    expectFailureEnvelope(failed, 503);

    const auto raw = cp->Get("/velmora/v2/ovedra/balancete/detalhamento/balajustes/alvedo/2019-9-1/2019-9-2",
                             header("balancete/detalhamento/balajustes/alvedo/2019-9-1/2019-9-2"));
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->status, 202);
    EXPECT_EQ(raw->body, "isto n\xC3\xA3o \xC3\xA9 JSON");

    // Other routes answer normally.
    const auto other = cp->Get("/velmora/v2/ovedra/balancete/2019-9-18", header("balancete/2019-9-18"));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 200);
    // Authentication still comes first.
    expectFailureEnvelope(cp->Get("/velmora/v2/ovedra/balancete/2019-9-19"), 401);
    std::filesystem::remove_all(dir);
}

TEST(ServiceCommandLine, RefusesIncompleteOrMalformedOptions) {
    const std::string exe = ServiceProcess::executable().string();
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"no listen", "--db /tmp/x.sqlite --user u --password-file /dev/null --make-certs /tmp/c"},
        {"bad listen",
         "--listen localhost --db /tmp/x.sqlite --user u --password-file /tmp/p --make-certs /tmp/c"},
        {"bad port",
         "--listen 127.0.0.1:99999 --db /tmp/x.sqlite --user u --password-file /tmp/p --make-certs /tmp/c"},
        {"no user", "--listen 127.0.0.1:0 --db /tmp/x.sqlite --password-file /tmp/p --make-certs /tmp/c"},
        {"no password", "--listen 127.0.0.1:0 --db /tmp/x.sqlite --user u --make-certs /tmp/c"},
        {"no certificates", "--listen 127.0.0.1:0 --db /tmp/x.sqlite --user u --password-file /tmp/p"},
        {"both certificate forms", "--listen 127.0.0.1:0 --db /tmp/x.sqlite --user u --password-file /tmp/p "
                                   "--cert a --key b --make-certs /tmp/c"},
        {"cert without key",
         "--listen 127.0.0.1:0 --db /tmp/x.sqlite --user u --password-file /tmp/p --cert a"},
        {"unknown option", "--listen 127.0.0.1:0 --frobnicate"},
        {"bad delay", "--listen 127.0.0.1:0 --db /tmp/x.sqlite --delay-ms -5"},
    };
    for (const auto& [what, args] : cases) {
        SCOPED_TRACE(what);
        // The two variables are removed from the environment, so that a user or password file set
        // there cannot stand in for the missing option.
        const std::string cmd =
            "env -u VELMORA_USER -u VELMORA_PASSWORD_FILE '" + exe + "' " + args + " 2>&1";
        FILE* p = ::popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string out;
        char buf[1024];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
            out.append(buf, n);
        const int status = ::pclose(p);
        // Exactly 2 is required, not just a failure, and the usage text must be there too, on
        // either output.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << out;
        EXPECT_NE(out.find("uso: velmora-service"), std::string::npos) << out;
    }
}

} // namespace
} // namespace sorvane::test

// The product's client against the running service over HTTPS: probe, balance, every detail
// kind, refused credentials, and the standard digest exchange of curl.
#include "dashboard/model/BalanceRecord.h"
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <regex>
#include <sstream>

#include "protocol/BalanceMembers.h"
#include "protocol/DetailKinds.h"
#include "protocol/Routes.h"
#include "protocol/Stores.h"
#include "tests/service/ServiceTestSupport.h"

namespace sorvane::test {
namespace {

// Runs the client library and curl against one real service process, started once for the suite
// and shared by its tests. Each test that talks to the service opens its own connection or curl
// call, then compares the answer with the protocol's tables of stores, members and detail kinds,
// so an entry added there is checked here as well. The service's request log also spans the suite,
// so a test may rely only on its newest entry or on a minimum count.
class ClientAgainstService : public ::testing::Test {
protected:
    static void SetUpTestSuite() { service_ = std::make_unique<ServiceProcess>(); }
    // Ends the service with the suite instead of leaving it to the destruction of static objects
    // at program exit.
    static void TearDownTestSuite() { service_.reset(); }
    static std::unique_ptr<ServiceProcess> service_;
};
std::unique_ptr<ServiceProcess> ClientAgainstService::service_;

// The balance record's members in their order.
const std::vector<std::string> kBalanceMembers = [] {
    std::vector<std::string> names;
    for (const auto& m : protocol::balanceMembers())
        names.emplace_back(m.name);
    return names;
}();

TEST_F(ClientAgainstService, ProbeConnectsAndKeepsTheMessage) {
    auto c = connectTo(*service_);
    EXPECT_TRUE(c->Connected());
    EXPECT_FALSE(c->Message().empty());
    // At least one and not exactly one, because tests run earlier may have added requests of their
    // own.
    ASSERT_GE(service_->waitForRequestCount(1), 1u);
    EXPECT_EQ(service_->requests().back().target, "/velmora/v2/ovedra//");
    EXPECT_EQ(service_->requests().back().status, 200);
}

TEST_F(ClientAgainstService, WrongPasswordIsRefusedWithAnEnvelope) {
    // The added character makes the password longer than the real one, so it is wrong even if the
    // real one starts with 0000.
    auto c = connectTo(*service_, "0000" + service_->password().substr(4) + "x");
    EXPECT_FALSE(c->Connected());
    const auto answer = c->FDB()->Get("balancete/2019-9-19", true);
    // A refusal still has a JSON body, so the client returns a value; the failure shows in the
    // envelope's members and in the missing data.
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->find("success")->text(), "false");
    EXPECT_EQ(answer->find("status")->getInteger(), 401);
    EXPECT_FALSE(answer->path("data.balancete").has_value());
}

TEST_F(ClientAgainstService, BalanceHoldsTheEightStoresWithAllMembersInOrder) {
    auto c = connectTo(*service_);
    const auto answer = c->FDB()->Get("balancete/2019-9-19", true);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->find("success")->text(), "true");
    EXPECT_EQ(answer->find("count")->getInteger(), 8);
    const auto data = answer->find("data");
    ASSERT_TRUE(data && data->isObject() && data->size() >= 1);
    // Takes the first member under data without relying on its name.
    const auto records = data->members().front().value.elements();
    ASSERT_EQ(records.size(), 8u);
    const std::regex time(R"(^\d\d:\d\d:\d\d$)");
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto& r = records[i];
        // Records are matched to stores by position, so the answer must follow the order of
        // kStores.
        const std::string code(protocol::kStores[i].code);
        SCOPED_TRACE(code);
        EXPECT_EQ(memberNames(r), kBalanceMembers);
        EXPECT_TRUE(r.find("id")->getInteger().has_value());
        EXPECT_EQ(r.find("cd")->getString(), code);
        EXPECT_EQ(r.find("data")->getString(), "19/09/2019");
        EXPECT_TRUE(std::regex_match(std::string(r.find("hora")->getString()), time));
        // The first four members are id, cd, data and hora, checked above in their own forms. From
        // the fifth on, each must be a string that cents() can read as an amount.
        for (std::size_t m = 4; m < kBalanceMembers.size(); ++m) {
            const auto v = r.find(kBalanceMembers[m]);
            ASSERT_TRUE(v && v->isString()) << kBalanceMembers[m];
            EXPECT_TRUE(cents(v->getString())) << kBalanceMembers[m] << " = " << v->getString();
        }
        // The stores differ, and the demo has activity on that day.
        EXPECT_NE(*cents(r.find("estoqueVendas")->getString()), 0);
        EXPECT_NE(*cents(r.find("estoqueTotal")->getString()), 0);
    }
    // Two stores with the same figure would suggest that one store's data had been given out for
    // both.
    EXPECT_NE(records[0].find("estoqueVendas")->getString(), records[1].find("estoqueVendas")->getString());
}

// The dashboard and the protocol each keep a table of the balance's members. A member added,
// renamed or moved in only one of them fails here. No request is sent.
TEST_F(ClientAgainstService, TheDashboardViewsDefineTheWireMembers) {
    std::vector<std::string> fields;
    for (const auto& f : sorvane::balanceFieldDefs())
        fields.emplace_back(f.name);
    EXPECT_EQ(fields, kBalanceMembers);
}

// Looks at single bytes, so accented letters in UTF-8 pass unchecked, as their bytes lie outside a
// to z. An empty text passes too.
bool noLowerCaseAscii(std::string_view s) {
    for (char c : s)
        if (c >= 'a' && c <= 'z') return false;
    return true;
}

TEST_F(ClientAgainstService, EveryDetailKindAnswersRowsWithItsMembersAndForms) {
    using protocol::WireForm;
    auto c = connectTo(*service_);
    const std::regex date(R"(^\d\d/\d\d/\d{4}$)"), dateTime(R"(^\d\d/\d\d/\d{4} \d\d:\d\d:\d\d$)"),
        time(R"(^\d\d:\d\d:\d\d$)");
    // Goes through the protocol's table, so a kind added there is tested without a change here,
    // provided the service has rows for it in this period.
    for (const auto& k : protocol::detailKinds()) {
        SCOPED_TRACE(std::string(k.route));
        const auto answer =
            c->FDB()->Get(protocol::detailRoute(k.name, "corvelo", "2019-9-01", "2019-9-18"), true);
        ASSERT_TRUE(answer.has_value());
        ASSERT_EQ(answer->find("success")->text(), "true");
        // The request is built from the kind's name, but the rows come back under its route.
        const auto rows = answer->path("data." + std::string(k.route));
        ASSERT_TRUE(rows && rows->isArray());
        const auto elements = rows->elements();
        // Without rows the loops below would check nothing and the test would pass for no reason.
        ASSERT_FALSE(elements.empty());
        EXPECT_EQ(answer->find("count")->getInteger(), std::int64_t(elements.size()));
        std::vector<std::string> expected;
        for (const auto& m : k.members)
            expected.emplace_back(m.member);
        for (const auto& row : elements) {
            // An assertion, because the lookup of each member below is dereferenced without a
            // further check.
            ASSERT_EQ(memberNames(row), expected);
            for (const auto& m : k.members) {
                const std::string name(m.member);
                const auto v = *row.find(name);
                // Strings are taken without their JSON quotes; other values fall back to their
                // JSON text, which serves mainly for the failure message.
                const std::string text = v.isString() ? std::string(v.getString()) : v.text();
                // There is no default branch, so a form added to WireForm needs a case here for
                // its values to be checked.
                switch (m.form) {
                case WireForm::Integer:
                    EXPECT_TRUE(v.getInteger().has_value()) << name;
                    break;
                case WireForm::Text:
                case WireForm::StoreName:
                    EXPECT_TRUE(v.isString() && noLowerCaseAscii(text)) << name << " = " << text;
                    break;
                case WireForm::Money:
                // Percentages are written like amounts of money, so cents() checks the form of
                // both.
                case WireForm::Percent:
                    EXPECT_TRUE(v.isString() && cents(text)) << name << " = " << text;
                    break;
                case WireForm::Date:
                    EXPECT_TRUE(v.isString() && std::regex_match(text, date)) << name << " = " << text;
                    break;
                case WireForm::Time:
                    EXPECT_TRUE(v.isString() && std::regex_match(text, time)) << name << " = " << text;
                    break;
                case WireForm::DateTime:
                    EXPECT_TRUE(v.isString() && std::regex_match(text, dateTime)) << name << " = " << text;
                    break;
                }
            }
        }
    }
}

TEST_F(ClientAgainstService, DatesWithAndWithoutLeadingZerosGiveTheSameRows) {
    auto c = connectTo(*service_);
    std::vector<std::string> bodies;
    // The same period with a leading zero in the first day only, in none of the parts, and in both
    // months and the first day.
    for (const char* period : {"2019-9-01/2019-9-18", "2019-9-1/2019-9-18", "2019-09-01/2019-09-18"}) {
        const auto answer =
            c->FDB()->Get(std::string("balancete/detalhamento/balajustes/alvedo/") + period, true);
        ASSERT_TRUE(answer.has_value()) << period;
        ASSERT_EQ(answer->find("success")->text(), "true") << period;
        // Keeps the rows alone, as JSON text, so that both their values and their order are
        // compared.
        bodies.push_back(answer->path("data.balajustes")->toJson());
    }
    EXPECT_EQ(bodies[0], bodies[1]);
    EXPECT_EQ(bodies[0], bodies[2]);
    // Three empty lists would be equal as well, so the rows have to be there.
    EXPECT_NE(bodies[0], "[]");
}

TEST_F(ClientAgainstService, DetailRowsStayInsideThePeriod) {
    auto c = connectTo(*service_);
    const auto answer = c->FDB()->Get("balancete/detalhamento/balvendas/nardeli/2019-9-10/2019-9-12", true);
    ASSERT_TRUE(answer.has_value());
    const auto rows = answer->path("data.balvendas")->elements();
    ASSERT_FALSE(rows.empty());
    for (const auto& r : rows) {
        const auto d = r.find("data")->getString();
        // Both ends of the period belong to it. The days are listed one by one because dates
        // written as day/month/year don't sort as text.
        EXPECT_TRUE(d == "10/09/2019" || d == "11/09/2019" || d == "12/09/2019") << d;
    }
    // A first day after the last day selects nothing, and says so with success.
    const auto empty = c->FDB()->Get("balancete/detalhamento/balvendas/nardeli/2019-9-12/2019-9-10", true);
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(empty->find("success")->text(), "true");
    // The rows member is still there, only empty, so a client can read it the same way as a filled
    // one.
    EXPECT_EQ(empty->path("data.balvendas")->size(), 0u);
}

// curl's standard challenge and response (401 with a nonce, then the header with the full path).
std::pair<int, std::string> curlDigest(const ServiceProcess& s, const std::string& password,
                                       const std::string& route) {
    // curl does the digest exchange itself, which tests the service without the product's client.
    // The -w option adds a line break and the HTTP status after the body.
    const std::string cmd = "curl -s --max-time 20 --digest --cacert '" + s.caFile().string() + "' -u '" +
                            s.user() + ":" + password + "' -w '\\n%{http_code}' '" + s.baseUrl() + "/" +
                            route + "'";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return {0, ""};
    std::string out;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
        out.append(buf, n);
    ::pclose(p);
    // The body may hold line breaks of its own, so the split is at the last one: a body {} with
    // status 401 arrives as {}, a line break and 401, and gives 401 and {}.
    const auto nl = out.rfind('\n');
    // Output without a line break has no status line, so the status is 0, which no HTTP answer
    // uses.
    if (nl == std::string::npos) return {0, out};
    return {std::atoi(out.c_str() + nl + 1), out.substr(0, nl)};
}

TEST_F(ClientAgainstService, CurlDigestIsAccepted) {
    const auto [status, body] = curlDigest(*service_, service_->password(), "balancete/2019-9-19");
    EXPECT_EQ(status, 200);
    const auto answer = json::parse(body);
    ASSERT_TRUE(answer.has_value()) << body;
    EXPECT_EQ(answer->find("success")->text(), "true");
    EXPECT_EQ(answer->path("data.balancete")->size(), 8u);

    // One character more than the real password, so the credentials are wrong while the user stays
    // the same.
    const auto [refused, refusedBody] = curlDigest(*service_, service_->password() + "0", "/");
    EXPECT_EQ(refused, 401);
    // The refusal must carry the same JSON envelope for curl as for the product's client.
    const auto envelope = json::parse(refusedBody);
    ASSERT_TRUE(envelope.has_value()) << refusedBody;
    EXPECT_EQ(envelope->find("success")->text(), "false");
    EXPECT_EQ(envelope->find("status")->getInteger(), 401);
}

} // namespace
} // namespace sorvane::test

// The product's client against the running service over HTTPS: probe, balance, every detail
// kind, refused credentials, and the standard digest exchange of curl.
#include "dashboard/BalanceRecord.h"
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <regex>
#include <sstream>

#include "service/Balance.h"
#include "tests/service/ServiceTestSupport.h"

namespace sorvane::test {
namespace {

class ClientAgainstService : public ::testing::Test {
protected:
    static void SetUpTestSuite() { service_ = std::make_unique<ServiceProcess>(); }
    static void TearDownTestSuite() { service_.reset(); }
    static std::unique_ptr<ServiceProcess> service_;
};
std::unique_ptr<ServiceProcess> ClientAgainstService::service_;

// The balance record's members in their order, as the dashboard's views define them.
const std::vector<std::string> kBalanceMembers = [] {
    std::vector<std::string> names;
    for (const auto& f : sorvane::balanceFields())
        names.emplace_back(f.name);
    return names;
}();

TEST_F(ClientAgainstService, ProbeConnectsAndKeepsTheMessage) {
    auto c = connectTo(*service_);
    EXPECT_TRUE(c->Connected());
    EXPECT_FALSE(c->Message().empty());
    ASSERT_GE(service_->waitForRequestCount(1), 1u);
    EXPECT_EQ(service_->requests().back().target, "/velmora/v2/ovedra//");
    EXPECT_EQ(service_->requests().back().status, 200);
}

TEST_F(ClientAgainstService, WrongPasswordIsRefusedWithAnEnvelope) {
    auto c = connectTo(*service_, "0000" + service_->password().substr(4) + "x");
    EXPECT_FALSE(c->Connected());
    const auto answer = c->FDB()->Get("balancete/2019-9-19", true);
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
    const auto records = data->members().front().value.elements();
    ASSERT_EQ(records.size(), 8u);
    const std::array<const char*, 8> codes = {"ALVEDO",  "CICLARTE", "VELOCASA", "CORVELO",
                                              "NARDELI", "TAVESSA",  "OLVIRA",   "CA-TAVESSA"};
    const std::regex time(R"(^\d\d:\d\d:\d\d$)");
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto& r = records[i];
        SCOPED_TRACE(codes[i]);
        EXPECT_EQ(memberNames(r), kBalanceMembers);
        EXPECT_TRUE(r.find("id")->getInteger().has_value());
        EXPECT_EQ(r.find("cd")->getString(), codes[i]);
        EXPECT_EQ(r.find("data")->getString(), "19/09/2019");
        EXPECT_TRUE(std::regex_match(std::string(r.find("hora")->getString()), time));
        for (std::size_t m = 4; m < kBalanceMembers.size(); ++m) {
            const auto v = r.find(kBalanceMembers[m]);
            ASSERT_TRUE(v && v->isString()) << kBalanceMembers[m];
            EXPECT_TRUE(cents(v->getString())) << kBalanceMembers[m] << " = " << v->getString();
        }
        // The stores differ, and the demo has activity on that day.
        EXPECT_NE(*cents(r.find("estoqueVendas")->getString()), 0);
        EXPECT_NE(*cents(r.find("estoqueTotal")->getString()), 0);
    }
    EXPECT_NE(records[0].find("estoqueVendas")->getString(), records[1].find("estoqueVendas")->getString());
}

TEST_F(ClientAgainstService, TheServiceTableMatchesTheRecordDefinition) {
    std::vector<std::string> fields;
    for (auto f : service::balanceFields())
        fields.emplace_back(f);
    EXPECT_EQ(fields, kBalanceMembers);
}

// Each kind's row members in order, with the form of each value: I integer number, T text in
// capitals, M decimal text with a comma, P decimal text (percentage), D date, H date and time.
struct KindCase {
    const char* route;
    std::vector<std::pair<const char*, char>> members;
};

const std::vector<KindCase> kKinds = {
    {"balentradas", {{"id", 'I'}, {"fabricante", 'T'}, {"total", 'M'}}},
    {"balajustes",
     {{"id", 'I'},
      {"codigo", 'I'},
      {"data", 'D'},
      {"nome", 'T'},
      {"tipo", 'T'},
      {"cor", 'T'},
      {"fabricante", 'T'},
      {"preco", 'M'},
      {"quantidade", 'I'},
      {"total", 'M'},
      {"usuario", 'T'}}},
    {"baldevolucoes",
     {{"id", 'I'},
      {"data", 'D'},
      {"pedido", 'I'},
      {"codigo", 'I'},
      {"nome", 'T'},
      {"tipo", 'T'},
      {"cor", 'T'},
      {"fabricante", 'T'},
      {"quantidade", 'I'},
      {"preco", 'M'},
      {"total", 'M'},
      {"devolucao", 'T'},
      {"usuario", 'T'},
      {"obs", 'T'}}},
    {"baltrocas",
     {{"id", 'I'},
      {"data", 'D'},
      {"pedido", 'I'},
      {"codigo", 'I'},
      {"nome", 'T'},
      {"tipo", 'T'},
      {"cor", 'T'},
      {"fabricante", 'T'},
      {"preco", 'M'},
      {"quantidade", 'I'},
      {"total", 'M'}}},
    {"balcalculos",
     {{"id", 'I'},
      {"data", 'D'},
      {"codigo", 'I'},
      {"nome", 'T'},
      {"tipo", 'T'},
      {"cor", 'T'},
      {"fabricante", 'T'},
      {"fabricaAntes", 'M'},
      {"fabricaDepois", 'M'},
      {"fabricaDif", 'M'},
      {"precoAntes", 'M'},
      {"precoDepois", 'M'},
      {"precoDif", 'M'},
      {"usuario", 'T'}}},
    {"baltransferencias",
     {{"id", 'I'},
      {"data", 'D'},
      {"pedido", 'I'},
      {"codigo", 'I'},
      {"nome", 'T'},
      {"tipo", 'T'},
      {"cor", 'T'},
      {"fabricante", 'T'},
      {"preco", 'M'},
      {"quantidade", 'I'},
      {"total", 'M'},
      {"destino", 'T'}}},
    {"balpedidospendentes",
     {{"id", 'I'},
      {"data", 'D'},
      {"pedido", 'I'},
      {"cliente", 'T'},
      {"total", 'M'},
      {"cidade", 'T'},
      {"vendedor", 'T'},
      {"baixado", 'T'}}},
    {"balpedidosenviados",
     {{"id", 'I'},
      {"data", 'D'},
      {"pedido", 'I'},
      {"cliente", 'T'},
      {"total", 'M'},
      {"cidade", 'T'},
      {"vendedor", 'T'},
      {"baixado", 'T'}}},
    {"balmovimento",
     {{"id", 'I'}, {"data", 'D'}, {"descricao", 'T'}, {"valor", 'M'}, {"movimento", 'T'}, {"usuario", 'T'}}},
    {"balcontaspagar",
     {{"id", 'I'},
      {"emissao", 'D'},
      {"documento", 'T'},
      {"vencimento", 'D'},
      {"historico", 'T'},
      {"valor", 'M'},
      {"fornecedor", 'T'},
      {"usuario", 'T'},
      {"particular", 'T'},
      {"cc", 'T'},
      {"cc2", 'T'}}},
    {"balcontasreceber",
     {{"id", 'I'},
      {"emissao", 'D'},
      {"vencimento", 'D'},
      {"pedido", 'I'},
      {"cliente", 'T'},
      {"historico", 'T'},
      {"tipo", 'T'},
      {"valor", 'M'},
      {"documento", 'T'},
      {"usuario", 'T'},
      {"cc", 'T'}}},
    {"balpagarfornecedor", {{"id", 'I'}, {"fornecedor", 'T'}, {"valor", 'M'}}},
    {"balfaturamento",
     {{"id", 'I'},
      {"data", 'D'},
      {"pedido", 'I'},
      {"tipoPg", 'T'},
      {"codigo", 'I'},
      {"nome", 'T'},
      {"tipo", 'T'},
      {"cor", 'T'},
      {"fabricante", 'T'},
      {"produto40", 'T'},
      {"valor", 'M'},
      {"quantidade", 'I'},
      {"total", 'M'}}},
    {"baldespesasgeral",
     {{"id", 'I'},
      {"data", 'D'},
      {"dataHora", 'H'},
      {"valor", 'M'},
      {"descricao", 'T'},
      {"movimento", 'T'},
      {"origem", 'T'},
      {"usuario", 'T'}}},
    {"balsaldoliquido",
     {{"id", 'I'},
      {"data", 'D'},
      {"codigo", 'I'},
      {"nome", 'T'},
      {"tipo", 'T'},
      {"cor", 'T'},
      {"fabricante", 'T'},
      {"custo", 'M'},
      {"preco", 'M'},
      {"lucro", 'M'},
      {"lucroPercentual", 'P'},
      {"quantidade", 'I'},
      {"totalLucro", 'M'},
      {"totalVenda", 'M'}}},
    {"balsaldocredito",
     {{"id", 'I'},
      {"data", 'D'},
      {"codigo", 'I'},
      {"nome", 'T'},
      {"tipo", 'T'},
      {"cor", 'T'},
      {"fabricante", 'T'},
      {"valor", 'M'},
      {"quantidade", 'I'},
      {"total", 'M'}}},
    {"balvendas",
     {{"id", 'I'},
      {"data", 'D'},
      {"pedido", 'I'},
      {"codigo", 'I'},
      {"nome", 'T'},
      {"tipo", 'T'},
      {"cor", 'T'},
      {"fabricante", 'T'},
      {"preco", 'M'},
      {"quantidade", 'I'},
      {"total", 'M'},
      {"vendedor", 'T'}}},
    {"balavarias",
     {{"id", 'I'},
      {"data", 'D'},
      {"lote", 'I'},
      {"pedido", 'I'},
      {"codigo", 'I'},
      {"nome", 'T'},
      {"tipo", 'T'},
      {"cor", 'T'},
      {"fabricante", 'T'},
      {"devolucao", 'T'},
      {"valor", 'M'},
      {"quantidade", 'I'},
      {"total", 'M'},
      {"usuario", 'T'},
      {"obs", 'T'}}},
    {"balestoquetransferencias",
     {{"id", 'I'},
      {"data", 'D'},
      {"pedido", 'I'},
      {"codigo", 'I'},
      {"nome", 'T'},
      {"tipo", 'T'},
      {"cor", 'T'},
      {"fabricante", 'T'},
      {"preco", 'M'},
      {"quantidade", 'I'},
      {"total", 'M'},
      {"destino", 'T'}}},
    {"balinadimplencia",
     {{"id", 'I'},
      {"emissao", 'D'},
      {"vencimento", 'D'},
      {"codigo", 'I'},
      {"cliente", 'T'},
      {"documento", 'T'},
      {"tipo", 'T'},
      {"valor", 'M'}}},
    {"balperdidos",
     {{"id", 'I'},
      {"emissao", 'D'},
      {"vencimento", 'D'},
      {"codigo", 'I'},
      {"cliente", 'T'},
      {"documento", 'T'},
      {"tipo", 'T'},
      {"substituto", 'T'},
      {"historico", 'T'},
      {"cc", 'T'},
      {"valor", 'M'}}},
};

bool noLowerCaseAscii(std::string_view s) {
    for (char c : s)
        if (c >= 'a' && c <= 'z') return false;
    return true;
}

TEST_F(ClientAgainstService, EveryDetailKindAnswersRowsWithItsMembersAndForms) {
    auto c = connectTo(*service_);
    ASSERT_EQ(kKinds.size(), 21u);
    const std::regex date(R"(^\d\d/\d\d/\d{4}$)"), dateTime(R"(^\d\d/\d\d/\d{4} \d\d:\d\d:\d\d$)");
    for (const auto& k : kKinds) {
        SCOPED_TRACE(k.route);
        const auto answer = c->FDB()->Get(
            std::string("balancete/detalhamento/") + k.route + "/corvelo/2019-9-01/2019-9-18", true);
        ASSERT_TRUE(answer.has_value());
        ASSERT_EQ(answer->find("success")->text(), "true");
        const auto rows = answer->path(std::string("data.") + k.route);
        ASSERT_TRUE(rows && rows->isArray());
        const auto elements = rows->elements();
        ASSERT_FALSE(elements.empty());
        EXPECT_EQ(answer->find("count")->getInteger(), std::int64_t(elements.size()));
        std::vector<std::string> expected;
        for (const auto& m : k.members)
            expected.emplace_back(m.first);
        for (const auto& row : elements) {
            ASSERT_EQ(memberNames(row), expected);
            for (const auto& [name, form] : k.members) {
                const auto v = *row.find(name);
                const std::string text = v.isString() ? std::string(v.getString()) : v.text();
                switch (form) {
                case 'I':
                    EXPECT_TRUE(v.getInteger().has_value()) << name;
                    break;
                case 'T':
                    EXPECT_TRUE(v.isString() && noLowerCaseAscii(text)) << name << " = " << text;
                    break;
                case 'M':
                case 'P':
                    EXPECT_TRUE(v.isString() && cents(text)) << name << " = " << text;
                    break;
                case 'D':
                    EXPECT_TRUE(v.isString() && std::regex_match(text, date)) << name << " = " << text;
                    break;
                case 'H':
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
    for (const char* period : {"2019-9-01/2019-9-18", "2019-9-1/2019-9-18", "2019-09-01/2019-09-18"}) {
        const auto answer =
            c->FDB()->Get(std::string("balancete/detalhamento/balajustes/alvedo/") + period, true);
        ASSERT_TRUE(answer.has_value()) << period;
        ASSERT_EQ(answer->find("success")->text(), "true") << period;
        bodies.push_back(answer->path("data.balajustes")->toJson());
    }
    EXPECT_EQ(bodies[0], bodies[1]);
    EXPECT_EQ(bodies[0], bodies[2]);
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
        EXPECT_TRUE(d == "10/09/2019" || d == "11/09/2019" || d == "12/09/2019") << d;
    }
    // A first day after the last day selects nothing, and says so with success.
    const auto empty = c->FDB()->Get("balancete/detalhamento/balvendas/nardeli/2019-9-12/2019-9-10", true);
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(empty->find("success")->text(), "true");
    EXPECT_EQ(empty->path("data.balvendas")->size(), 0u);
}

// curl's standard challenge and response (401 with a nonce, then the header with the full path).
std::pair<int, std::string> curlDigest(const ServiceProcess& s, const std::string& password,
                                       const std::string& route) {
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
    const auto nl = out.rfind('\n');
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

    const auto [refused, refusedBody] = curlDigest(*service_, service_->password() + "0", "/");
    EXPECT_EQ(refused, 401);
    const auto envelope = json::parse(refusedBody);
    ASSERT_TRUE(envelope.has_value()) << refusedBody;
    EXPECT_EQ(envelope->find("success")->text(), "false");
    EXPECT_EQ(envelope->find("status")->getInteger(), 401);
}

} // namespace
} // namespace sorvane::test

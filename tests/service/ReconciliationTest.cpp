// The figures of a balance record agree with the detail rows behind them and with each other:
// a drill-down's total equals the figure that opens it, subtotals add up, percentages are the
// shares they name.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>

#include "protocol/Routes.h"
#include "protocol/Stores.h"
#include "tests/service/ServiceTestSupport.h"

namespace sorvane::test {
namespace {

// Checks the figures of a running service against each other, in whole cents. balance() fetches
// the records of one day and turns each store's money texts into a map from member name to cents;
// detailSum() fetches the rows of one drill-down and adds up one member. The first test compares
// the two for the stores named in samples(), the second applies kIdentities and kShares to the
// balance records alone. The checks are data, so a new drill-down, subtotal or percentage is a new
// table row. Both tests share one service and one connection, set up before the first of them.
struct Link {
    const char* kind;   // route name of the detail kind
    const char* member; // the member its total sums
    const char* figure; // the balance figure it equals
};

// Every drill-down of the dashboard, for the period from the first of the month to the day.
const std::vector<Link> kLinks = {
    {"balentradas", "total", "estoqueEntradas"},
    {"balajustes", "total", "estoqueAjustes"},
    {"baldevolucoes", "total", "estoqueDevolucoes"},
    {"balvendas", "total", "estoqueVendas"},
    {"balestoquetransferencias", "total", "estoqueTransferencias"},
    {"baltrocas", "total", "estoqueTrocas"},
    {"balcalculos", "fabricaDif", "estoqueCalculos"},
    {"balavarias", "total", "saldoMercadoriaAvariada"},
    {"balinadimplencia", "valor", "inadimplenciaTotal"},
    {"balpedidosenviados", "total", "lotesPedEnviados"},
    {"balpedidospendentes", "total", "lotesPedEnviadosAnterior"},
    {"baltransferencias", "total", "lotesTransferencias"},
    {"balcontasreceber", "valor", "receberTotal"},
    {"balmovimento", "valor", "caixaTotal"},
    {"balpagarfornecedor", "valor", "pagarFornecedor"},
    {"balcontaspagar", "valor", "pagarTotalGeral"},
    {"balcontaspagar", "valor", "saldoTotal"},
    {"balfaturamento", "total", "faturamentoLoja"},
    {"balsaldoliquido", "totalLucro", "saldoLiquido"},
    {"balsaldoliquido", "totalVenda", "estoqueVendas"},
    {"balsaldocredito", "total", "saldoCredito"},
    {"baldespesasgeral", "valor", "saldoDespesasSim"},
    {"balperdidos", "valor", "saldoPerdido"},
};

// total = sum of parts (a leading '-' subtracts the part).
struct Identity {
    const char* total;
    std::vector<const char*> parts;
};

// A total listed more than once has several breakdowns, and each must hold by itself:
// faturamentoTotalGeral is checked both as three parts and as seven. Figures that are already
// negative are added as they are; the '-' is for a figure that lowers the total without carrying
// the sign itself. A single part states equality, or with '-' a change of sign: an
// inadimplenciaTotal of 500,00 needs a saldoInadimplencia of -500,00.
const std::vector<Identity> kIdentities = {
    {"estoqueEntradas", {"estoqueEntradasMoto", "estoqueEntradasBike"}},
    {"estoqueVendas", {"estoqueVendasLoja", "estoqueVendas40"}},
    {"estoqueVendasLoja", {"estoqueVendasLojaMoto", "estoqueVendasLojaBike"}},
    {"estoqueSubTotal",
     {"estoqueEntradas", "estoqueAjustes", "estoqueDevolucoes", "-estoqueVendas", "-estoqueTransferencias",
      "estoqueTrocas", "estoqueCalculos", "saldoMercadoriaAvariada"}},
    {"estoqueTotal", {"estoqueBike", "estoqueMoto"}},
    {"inadimplenciaTotal", {"inadimplenciaCheques", "inadimplenciaDuplicatas", "inadimplenciaPromissorias"}},
    {"lotesPedEnviados", {"pedEnviados", "pedEnviados40"}},
    {"lotesPedEnviadosDif", {"pedEnviadosDiferenca", "pedEnviados40Diferenca"}},
    {"lotesPedEnviadosAnterior", {"pedPendentes", "pedEnviados40Anterior"}},
    {"lotesPedPendentesDif", {"pedPendentesDiferenca", "pedEnviados40DiferencaAnterior"}},
    {"lotesSubtol",
     {"lotesPedEnviados", "lotesPedEnviadosDif", "lotesPedEnviadosAnterior", "lotesPedPendentesDif"}},
    {"lotesSubtotalTransf",
     {"lotesTransferencias", "transferenciasDif", "transferenciasPendentes", "transferenciasPendentesDif"}},
    {"lotesSubtotalTransf",
     {"transfCorvelo", "transfNardeli", "transfOlvira", "transfTavessa", "transfAlvedo", "transfCiclarte",
      "transfVelocasa", "transfCaTavessa"}},
    {"lotesTotalGeral", {"lotesSubtol", "lotesSubtotalTransf"}},
    {"chTotal", {"chVencer", "chSemFundo", "chVencido"}},
    {"dpTotal", {"dpVencer", "dpVencido"}},
    {"prTotal", {"prVencer", "prVencido"}},
    {"grupoTotal",
     {"grupoCorvelo", "grupoNardeli", "grupoOlvira", "grupoTavessa", "grupoAlvedo", "grupoOvedra",
      "grupoCiclarte", "grupoCaTavessa"}},
    {"receberTotal", {"chTotal", "dpTotal", "prTotal", "grupoTotal", "cartaoCredito", "vales", "outros"}},
    {"caixaTotal", {"caixaDinheiro", "caixaBanco"}},
    {"pagarGrupo",
     {"pagarCorvelo", "pagarNardeli", "pagarOlvira", "pagarTavessa", "pagarAlvedo", "pagarCiclarte",
      "pagarVelocasa", "pagarCaTavessa"}},
    {"pagarEmprestimos", {"pagarParticular", "pagarBanco"}},
    {"pagarTotalGeral", {"pagarFornecedor", "pagarOutros", "pagarGrupo", "pagarEmprestimos", "pagarCartoes"}},
    {"faturamentoTotal", {"faturamentoBike", "faturamentoMoto"}},
    {"faturamentoTotal", {"faturamentoLoja", "faturamento40"}},
    {"faturamentoTotalGeral", {"faturamentoLoja", "faturamento40", "faturamentoDevolucoes"}},
    {"faturamentoTotalGeral",
     {"faturamentoNo", "faturamento40", "faturamento50", "faturamento60", "faturamento70", "faturamento80",
      "faturamento90"}},
    {"saldoMercadoriaAvariada", {"saldoTotalCredito", "saldoTotalDebito"}},
    {"saldoSubTotal",
     {"saldoLiquido", "saldoCredito", "saldoJuros", "saldoRendAplicacoes", "saldoDespesasSim", "saldoPerdido",
      "saldoDifEstoque", "saldoAcertoCaixa", "saldoMercadoriaAvariada"}},
    {"saldoInadimplencia", {"-inadimplenciaTotal"}},
    {"saldoLucro", {"saldoSubTotal", "saldoInadimplencia"}},
    {"saldoImpostos", {"saldoCredImpMercadorias", "saldoDebImpMercadorias"}},
    {"saldoFrete", {"saldoFreteMais", "saldoFreteMenos"}},
    {"saldoTotalGeral",
     {"saldoLucro", "saldoImpostoFuturo", "saldoDespesaFuturo", "saldoImpostos", "saldoFrete"}},
    {"saldoTotal", {"saldoGeral", "saldoPatrimonio"}},
    {"saldoPatrimonio", {"pagarEmprestimos"}},
};

// Percentage = part / whole x 100.
const std::vector<std::pair<const char*, const char*>> kShares = {
    {"perFaturamentoBike", "faturamentoBike"},
    {"perFaturamentoPecasBike", "faturamentoPecasBike"},
    {"perFaturamentoBorrachasBike", "faturamentoBorrachasBike"},
    {"perFaturamentoMoto", "faturamentoMoto"},
    {"perFaturamentoPecasMoto", "faturamentoPecasMoto"},
    {"perFaturamentoBorrachasMoto", "faturamentoBorrachasMoto"},
    {"perFaturamentoTotalGeral", "faturamentoTotalGeral"},
    {"perFaturamentoNo", "faturamentoNo"},
    {"perFaturamento40", "faturamento40"},
    {"perFaturamento50", "faturamento50"},
    {"perFaturamento60", "faturamento60"},
    {"perFaturamento70", "faturamento70"},
    {"perFaturamento80", "faturamento80"},
    {"perFaturamento90", "faturamento90"},
    {"perSaldoLiquido", "saldoLiquido"},
    {"perSaldoCredito", "saldoCredito"},
    {"perSaldoJuros", "saldoJuros"},
    {"perSaldoRendAplicacoes", "saldoRendAplicacoes"},
    {"perSaldoDespesasSim", "saldoDespesasSim"},
    {"perSaldoPerdido", "saldoPerdido"},
    {"perSaldoMercadoriaAvariada", "saldoMercadoriaAvariada"},
    {"perSaldoSubTotal", "saldoSubTotal"},
    {"perSaldoLucro", "saldoLucro"},
};

using Record = std::map<std::string, std::int64_t>;

// Service and connection are static because GoogleTest builds a new fixture object for each test.
// The tests only read through them, so their order does not matter.
class Reconciliation : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        service_ = std::make_unique<ServiceProcess>();
        // The connection needs a running service, so it is made second and, in the tear-down,
        // dropped first.
        connection_ = connectTo(*service_);
    }
    static void TearDownTestSuite() {
        connection_.reset();
        service_.reset();
    }

    // Gives the day's records by store code. A failed request gives an empty map, which the
    // drill-down test catches by its count of eight.
    static std::map<std::string, Record> balance(const std::string& date) {
        const auto answer = connection_->FDB()->Get("balancete/" + date, true);
        std::map<std::string, Record> byStore;
        if (!answer) return byStore;
        for (const auto& rec : answer->path("data.balancete")->elements()) {
            Record r;
            // Only string members that cents() can read as an amount are kept, percentages
            // included. Any other member is absent from the map, so a later at() on it throws and
            // fails the test instead of reading as zero.
            for (const auto& m : rec.members())
                if (m.value.isString())
                    if (auto c = cents(m.value.getString())) r[std::string(m.name)] = *c;
            byStore[std::string(rec.find("cd")->getString())] = r;
        }
        return byStore;
    }

    // Sum of one member over the rows of a kind, and the number of rows.
    static std::pair<std::int64_t, std::size_t> detailSum(const Link& link, const std::string& store,
                                                          const std::string& first, const std::string& last) {
        const std::string route = protocol::detailRoute(link.kind, store, first, last);
        const auto answer = connection_->FDB()->Get(route, true);
        // A function that returns a value cannot use ASSERT, so a missing answer or array is
        // recorded as a failure here and the sum is given as zero with no rows.
        EXPECT_TRUE(answer.has_value()) << route;
        if (!answer) return {0, 0};
        const auto rows = answer->path(std::string("data.") + link.kind);
        EXPECT_TRUE(rows && rows->isArray()) << route;
        if (!rows) return {0, 0};
        std::int64_t sum = 0;
        const auto elements = rows->elements();
        for (const auto& row : elements)
            sum += cents(row.find(link.member)->getString()).value_or(0);
        return {sum, elements.size()};
    }

    static std::unique_ptr<ServiceProcess> service_;
    static std::unique_ptr<TVelmoraConnection> connection_;
};
std::unique_ptr<ServiceProcess> Reconciliation::service_;
std::unique_ptr<TVelmoraConnection> Reconciliation::connection_;

struct Sample {
    int year, month, day;
    std::vector<std::string> stores; // keys
};

std::string routeDate(int y, int m, int d) {
    return std::to_string(y) + "-" + std::to_string(m) + "-" + std::to_string(d);
}

// Mixes fixed days with two that move with the clock. 2018-10-1 is a period of one day, as its
// first and last day fall together, and 2019-2-28 closes a whole month. The dates are worked out
// anew on each call.
std::vector<Sample> samples() {
    using namespace std::chrono;
    const year_month_day today{floor<days>(system_clock::now())};
    // Days can only be subtracted on the sys_days count, not on a year_month_day. 400 days reach
    // back past a full year into another month: from 2024-1-10 to 2022-12-6.
    const year_month_day lastYear{sys_days{today} - days{400}};
    auto ymd = [](year_month_day d) {
        return std::array<int, 3>{int(d.year()), int(unsigned(d.month())), int(unsigned(d.day()))};
    };
    const auto t = ymd(today), l = ymd(lastYear);
    return {
        {2019, 9, 18, {"alvedo", "velocasa", "corvelo", "ca-tavessa"}},
        {2018, 10, 1, {"velocasa", "olvira"}},
        {2019, 2, 28, {"ca-tavessa", "alvedo"}},
        {t[0], t[1], t[2], {"corvelo", "tavessa"}},
        {l[0], l[1], l[2], {"ciclarte", "nardeli"}},
    };
}

TEST_F(Reconciliation, EachDrillDownTotalEqualsTheFigureItOpens) {
    // Rows are counted per kind over all samples, since a single store and period may have none. A
    // kind with two links counts its rows twice, which does not matter to a check for more than
    // zero.
    std::map<std::string, std::size_t> rowsSeen;
    for (const auto& s : samples()) {
        const std::string day = routeDate(s.year, s.month, s.day);
        // The day is padded here and the month is not, so the first sample asks for 2019-9-01 to
        // 2019-9-18; the service takes both spellings.
        const std::string first = std::to_string(s.year) + "-" + std::to_string(s.month) + "-01";
        const auto records = balance(day);
        ASSERT_EQ(records.size(), 8u) << day;
        for (const auto& store : s.stores) {
            // Detail routes name a store by key, balance records by code. The position in kStores
            // leads from one to the other and is negative for an unknown key.
            const int position = protocol::storePositionOfKey(store);
            ASSERT_GE(position, 0) << store;
            const Record& r = records.at(std::string(protocol::kStores[std::size_t(position)].code));
            for (const auto& link : kLinks) {
                SCOPED_TRACE(day + " " + store + " " + link.kind + " -> " + link.figure);
                const auto [sum, rows] = detailSum(link, store, first, day);
                // Checked first so that a figure missing from the record ends the test with this
                // trace instead of an exception from at().
                ASSERT_TRUE(r.count(link.figure));
                EXPECT_EQ(sum, r.at(link.figure));
                rowsSeen[link.kind] += rows;
            }
        }
    }
    // The comparison is not vacuous: every kind had rows in the samples.
    for (const auto& link : kLinks)
        EXPECT_GT(rowsSeen[link.kind], 0u) << link.kind;
}

TEST_F(Reconciliation, SubtotalsAndTotalsAddUpAndPercentagesAreShares) {
    // Counts, by figure, how often a value below zero was seen in any store and day. A figure that
    // never was has no entry, and operator[] then gives the zero that fails the check at the end.
    std::map<std::string, int> negatives;
    for (const auto& s : samples()) {
        const std::string day = routeDate(s.year, s.month, s.day);
        for (const auto& [code, r] : balance(day)) {
            SCOPED_TRACE(day + " " + code);
            for (const auto& id : kIdentities) {
                std::int64_t sum = 0;
                // Taken as a std::string copy, because the sign is cut off before the name is
                // looked up: -estoqueVendas with 1200 in the record adds -1200.
                for (std::string part : id.parts) {
                    const bool minus = part[0] == '-';
                    if (minus) part.erase(0, 1);
                    sum += minus ? -r.at(part) : r.at(part);
                }
                EXPECT_EQ(r.at(id.total), sum) << id.total;
            }
            const double billing = double(r.at("faturamentoTotalGeral"));
            for (const auto& [per, figure] : kShares) {
                // With no billing the share is expected to be zero, which avoids a division by
                // zero. For a billing of 10000 cents and a figure of 2500 the expected value is
                // 25.0, and the record's 25,00 is read as 2500 and divided by 100.
                const double expected = billing != 0 ? double(r.at(figure)) * 100.0 / billing : 0.0;
                // Percentages carry two decimals, so rounding may move them by up to 0.005; the
                // rest of the tolerance is for floating point. One third, shown as 33,33, is off
                // by about 0.0033.
                EXPECT_NEAR(double(r.at(per)) / 100.0, expected, 0.0051) << per;
            }
            for (const auto& [name, value] : r)
                if (value < 0) ++negatives[name];
        }
    }
    // Outflows and losses show as negative figures.
    for (const char* f : {"saldoDespesasSim", "saldoPerdido", "outrosDespesasNao", "saldoFreteMenos"})
        EXPECT_GT(negatives[f], 0) << f;
}

} // namespace
} // namespace sorvane::test

// A figure over time and across stores without any window: the 13 days of the evolution, the
// loading one month at a time with its gaps and its cancel, the comparison of the eight
// stores from the loaded answer, and the chart's texts and CSV.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dashboard/model/ChartData.h"
#include "dashboard/model/DashboardModel.h"
#include "dashboard/model/FigureHistory.h"
#include "dashboard/model/StoreComparison.h"
#include "platform/format/RegionalSettings.h"
#include "report/model/SafeWrite.h"
#include "shell/StoreTable.h"
#include "tests/dashboard/BalanceFixture.h"
#include "tests/support/ServiceProcess.h"
#include "tests/support/TestServer.h"

namespace sorvane {
namespace {

using namespace std::chrono;

// Runs FigureHistory and compareStores against a local test server that holds canned answers and
// logs its requests, then checks the chart's titles, scale and CSV without a server. A history
// sends one balancete request per loadNext call, so its chart can be examined between steps. The
// comparison is read from a DashboardModel after dataUpdate and must send nothing itself. Expected
// values come from test::fixtureValue, called with the store, field and shift that built the
// answers. The last test reads the same days from a service process a second way, through TDB, and
// compares point by point.
constexpr Date kSep19{year(2019), month(9), day(19)};
// Calculation and comparison dates of the refresh tests. SetUp there spells the two routes out as
// text, so a change here must be made in those strings too.
constexpr Date kSep18{year(2019), month(9), day(18)};
constexpr Date kAug31{year(2019), month(8), day(31)};
// Serves both as the position in stores() and as the store index of the fixture values. The tests
// also look for the code CORVELO by name, so the number and the code must keep meaning the same
// store.
constexpr int kCorvelo = 3;

// Takes the Brazilian settings explicitly, so it also works in the tests that never install any.
std::string shown(Date d) {
    return formatShortDate(d, RegionalSettings::brazilian());
}

// Index 0 is the same month one year earlier and index 12 the calculation date itself. For
// 19/09/2019 the days run 30/09/2018, 31/10/2018 and so on to 31/08/2019, then 19/09/2019.
TEST(HistoryDays, LastDayOfTheTwelveMonthsBeforeThenTheCalculationDate) {
    const struct {
        Date calculation;
        Date first;
        Date february; // the February among the days, at its index
        // Counted from the first month: from September 2018, February 2019 is five months on; from
        // March 2019, February 2020 is eleven on.
        int februaryIndex;
    } cases[] = {
        {kSep19, {year(2018), month(9), day(30)}, {year(2019), month(2), day(28)}, 5},
        // The leap day of 2020, and a calculation date on its month's last day.
        {{year(2020), month(3), day(31)},
         {year(2019), month(3), day(31)},
         {year(2020), month(2), day(29)},
         11},
        // Across the turn of the year: January's history is the twelve months of the year before.
        {{year(2020), month(1), day(5)}, {year(2019), month(1), day(31)}, {year(2019), month(2), day(28)}, 1},
    };
    for (const auto& c : cases) {
        const auto days = historyDays(c.calculation);
        SCOPED_TRACE(shown(c.calculation));
        EXPECT_EQ(days.front(), c.first);
        EXPECT_EQ(days[std::size_t(c.februaryIndex)], c.february);
        EXPECT_EQ(days.back(), c.calculation);
        // Twelve consecutive months, each at its last day.
        for (std::size_t i = 0; i + 1 < days.size(); ++i) {
            // The loop stops before the final day, since a calculation date need not end its
            // month. The comparison with last resolves the real month length, 28 or 29 for
            // February.
            EXPECT_EQ(days[i], Date(days[i].year() / days[i].month() / last)) << i;
            if (i) {
                // Adding a month to a year and month carries over the year's end: 2018/12 plus one
                // is 2019/1.
                EXPECT_EQ(days[i - 1].year() / days[i - 1].month() + months(1),
                          days[i].year() / days[i].month());
            }
        }
    }
}

// The month-by-month loading against canned answers: shift i is month i's answer.
class HistoryLoad : public ::testing::Test {
protected:
    // Prepares the connection and a good answer for all thirteen months, so a test only has to
    // replace the months it wants to fail.
    void SetUp() override {
        installRegionalSettings(RegionalSettings::brazilian());
        server.answer("/velmora/v2/ovedra//",
                      {200, R"({"success":true,"status":200,"count":0,"message":"ok"})"});
        connection.setURL(server.origin() + "/velmora/v2/ovedra");
        connection.setCAFile(server.caFile().string());
        // Comes after the URL and the CA file, which the connection needs to reach and verify the
        // test server.
        connection.setConnected(true);
        ASSERT_TRUE(connection.Connected());
        for (int i = 0; i < kHistoryMonths; ++i)
            answer(i, {200, test::allStoresAnswer(i)});
    }
    // Calling this for a month SetUp already answered must replace the earlier answer; the fault
    // test depends on that.
    void answer(int month, test::CannedAnswer a) { server.answer(target(month), std::move(a)); }
    // Month 0 is the oldest day and month 12 the calculation date, the same order as the chart's
    // points.
    std::string target(int month) const {
        return "/velmora/v2/ovedra/balancete/" + formatRouteDate(days[std::size_t(month)]);
    }
    // Keeps the order of arrival and leaves out requests to other routes, such as the one answered
    // for connecting, so an empty list means that no month was asked for.
    std::vector<std::string> balanceTargets() const {
        std::vector<std::string> out;
        for (const auto& r : server.requests())
            if (r.target.find("/balancete/") != std::string::npos) out.push_back(r.target);
        return out;
    }
    double expected(int month) const { return test::fixtureValue(kCorvelo, field, month); }

    // Declared before the connection, so it is destroyed after it.
    test::TestServer server;
    TVelmoraConnection connection;
    const std::array<Date, kHistoryMonths> days = historyDays(kSep19);
    // The row and the field below name the same figure in two ways: the row tells the history what
    // to chart, the field tells the fixture which value to expect. Change them together.
    const int row = panelRowOfLabel("Label5"); // Estoque: Ajustes
    const int field = balanceFieldIndex("estoqueAjustes");
};

TEST_F(HistoryLoad, ThirteenRequestsOneAtATimeWithProgressAndEachMonthsValue) {
    FigureHistory history(connection, row, kCorvelo, kSep19);
    EXPECT_EQ(history.done(), 0);
    EXPECT_TRUE(balanceTargets().empty()) << "nothing is sent before the first step";
    // All thirteen points exist before anything is loaded, so the chart has its full width from
    // the start and each step only fills one in.
    EXPECT_EQ(history.chart().points.size(), 13u);
    EXPECT_EQ(history.chart().points[0].state, PointState::Pending);
    // The title carries the store's caption with its accent, while the file stem carries its code
    // and a date with dashes, because a slash cannot stand in a file name.
    EXPECT_EQ(history.chart().title, "Estoque: Ajustes - Corvélo");
    EXPECT_EQ(history.chart().fileStem, "Evolução - Ajustes - CORVELO 19-09-2019");

    for (int i = 0; i < kHistoryMonths; ++i) {
        // The text names the month about to be loaded, not the count done: with done() at 0 it
        // reads 1 de 13.
        EXPECT_EQ(history.progressText(), "Carregando " + std::to_string(i + 1) + " de 13 meses...");
        // The result says whether months remain, not whether this one succeeded: true for the
        // first twelve steps, false on the thirteenth.
        EXPECT_EQ(history.loadNext(), i + 1 < kHistoryMonths);
        EXPECT_EQ(history.done(), i + 1);
        EXPECT_EQ(balanceTargets().size(), std::size_t(i + 1)) << "one request per step";
    }
    EXPECT_TRUE(history.finished());
    EXPECT_EQ(history.progressText(), "");
    EXPECT_EQ(history.summaryText(), "");
    // Called once more before the targets are compared, so a stray fourteenth request would make
    // that comparison fail.
    EXPECT_FALSE(history.loadNext());

    std::vector<std::string> wanted;
    for (int i = 0; i < kHistoryMonths; ++i)
        wanted.push_back(target(i));
    EXPECT_EQ(balanceTargets(), wanted);
    for (int i = 0; i < kHistoryMonths; ++i) {
        const ChartPoint& p = history.chart().points[std::size_t(i)];
        // Asserted rather than expected, because the next line dereferences the optional value.
        ASSERT_EQ(p.state, PointState::Value) << i << " " << p.reason;
        EXPECT_DOUBLE_EQ(*p.value, expected(i)) << i;
        EXPECT_EQ(p.dayText, shown(days[std::size_t(i)]));
    }
    EXPECT_EQ(history.chart().points.front().label, "set/2018");
    // Index 4 is the first month after the turn of the year: set, out, nov and dez of 2018 take 0
    // to 3.
    EXPECT_EQ(history.chart().points[4].label, "jan/2019");
    EXPECT_EQ(history.chart().points.back().label, "set/2019");
}

TEST_F(HistoryLoad, AFailedMonthIsAGapWithItsReasonAndTheOthersKeepTheirValues) {
    // One month per fault; every other month answers normally.
    std::vector<std::string> records;
    // A valid answer that lacks only the charted store, so the reason must come from the search
    // for the record and not from the transport.
    for (const Store& s : stores())
        if (s.position != kCorvelo)
            records.push_back(test::balanceRecordJson(std::string(s.code), s.position, 7));
    // Every store is present, but for Corvélo the last argument names estoqueAjustes as the field
    // to spoil. The reason is then expected to quote the text that could not be read.
    std::vector<std::string> badValue;
    for (const Store& s : stores())
        badValue.push_back(test::balanceRecordJson(std::string(s.code), s.position, 9, {},
                                                   s.position == kCorvelo ? "estoqueAjustes" : ""));
    // Four different ways to fail: an error status, a body that is not JSON, a missing record and
    // an unreadable value. Month 7 counted from September 2018 is April 2019, hence the date in
    // its reason.
    const struct {
        int month;
        test::CannedAnswer answer;
        std::string reasonHas;
    } faults[] = {
        {2, {500, R"({"success":false,"status":500,"count":0,"message":"falha interna"})"}, "500"},
        {4, {200, "<html>manutenção</html>"}, ""},
        {7, {200, test::balanceAnswer(records)}, "Sem registro da loja Corvélo na resposta de 30/04/2019"},
        {9, {200, test::balanceAnswer(badValue)}, "abc"},
    };
    for (const auto& f : faults)
        answer(f.month, f.answer);

    FigureHistory history(connection, row, kCorvelo, kSep19);
    // A failed month must not end the loop: loadNext goes on returning true while months remain,
    // and the finished check below relies on it.
    while (history.loadNext()) {
    }
    ASSERT_TRUE(history.finished());
    for (int i = 0; i < kHistoryMonths; ++i) {
        const ChartPoint& p = history.chart().points[std::size_t(i)];
        // Looks the month up among the faults; the months not found there must hold their normal
        // values, which shows that a failure does not spill over to its neighbours.
        const auto fault =
            std::find_if(std::begin(faults), std::end(faults), [&](auto& f) { return f.month == i; });
        if (fault == std::end(faults)) {
            ASSERT_EQ(p.state, PointState::Value) << i << " " << p.reason;
            EXPECT_DOUBLE_EQ(*p.value, expected(i)) << i;
            continue;
        }
        EXPECT_EQ(p.state, PointState::Gap) << i;
        EXPECT_FALSE(p.value.has_value()) << "a gap is never a zero";
        EXPECT_FALSE(p.reason.empty()) << i;
        EXPECT_NE(p.reason.find(fault->reasonHas), std::string::npos) << i << ": " << p.reason;
        // The tooltip is where the user reads why a month is empty, so it has to carry the whole
        // reason.
        EXPECT_NE(pointToolTip(p).find(p.reason), std::string::npos);
    }
    EXPECT_EQ(history.summaryText(), "4 de 13 meses sem valor");
}

TEST_F(HistoryLoad, CancelStopsSendingAndKeepsTheMonthsLoaded) {
    FigureHistory history(connection, row, kCorvelo, kSep19);
    // Five steps load months 0 to 4, which leaves eight that were never asked for.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(history.loadNext());
    history.cancel();
    EXPECT_TRUE(history.cancelled());
    // A cancelled history counts as finished although done() stays at 5, so finished() must not be
    // read as thirteen months loaded.
    EXPECT_TRUE(history.finished());
    EXPECT_FALSE(history.loadNext());
    EXPECT_EQ(balanceTargets().size(), 5u) << "nothing is sent after the cancel";
    EXPECT_EQ(history.progressText(), "");
    // The cancel takes the place of the count of months without a value.
    EXPECT_EQ(history.summaryText(), "Carregamento cancelado");
    for (int i = 0; i < kHistoryMonths; ++i) {
        const ChartPoint& p = history.chart().points[std::size_t(i)];
        if (i < 5) {
            ASSERT_EQ(p.state, PointState::Value) << i;
            EXPECT_DOUBLE_EQ(*p.value, expected(i));
        } else {
            // Months never requested turn from pending into gaps, so no point is left waiting
            // after the cancel.
            EXPECT_EQ(p.state, PointState::Gap) << i;
            EXPECT_EQ(p.reason, "Carregamento cancelado");
        }
    }
    history.cancel(); // twice changes nothing
    EXPECT_EQ(history.done(), 5);
}

TEST_F(HistoryLoad, NoServiceListeningMakesEveryMonthAGapWithTheTransportsCause) {
    // Replaces the URL SetUp gave with a loopback port where no service is expected to listen, so
    // each request fails before any answer exists.
    connection.setURL("https://127.0.0.1:1/velmora/v2/ovedra");
    connection.setConnected(true);
    FigureHistory history(connection, row, kCorvelo, kSep19);
    while (history.loadNext()) {
    }
    for (const ChartPoint& p : history.chart().points) {
        EXPECT_EQ(p.state, PointState::Gap);
        EXPECT_NE(p.reason, "");
        // That wording belongs to an answer that was read and had no record of the store. Here
        // there was no answer, and saying so would mislead.
        EXPECT_EQ(p.reason.find("Sem registro"), std::string::npos) << "the transport's cause: " << p.reason;
    }
    EXPECT_EQ(history.summaryText(), "13 de 13 meses sem valor");
}

// The comparison of the stores from what a refresh loaded.
class StoresFromTheRefresh : public ::testing::Test {
protected:
    // dataUpdate needs a screen to report to. These tests read the model afterwards, so every call
    // is ignored.
    struct Screen : DashboardScreen {
        void showInputs(const DashboardInputs&) override {}
        void beginWait(std::string_view) override {}
        void endWait() override {}
        void clearFigures() override {}
        void showFigures(const PanelFigures&) override {}
    };
    void SetUp() override {
        installRegionalSettings(RegionalSettings::brazilian());
        server.answer("/velmora/v2/ovedra//",
                      {200, R"({"success":true,"status":200,"count":0,"message":"ok"})"});
        // The model has its own connection, so it is set up through the model and not passed in.
        model.Connection().setURL(server.origin() + "/velmora/v2/ovedra");
        model.Connection().setCAFile(server.caFile().string());
        model.Connection().setConnected(true);
        // The Alvedo record is missing from the calculation date's answer.
        std::vector<std::string> records;
        for (const Store& s : stores())
            if (s.position != 0) records.push_back(test::balanceRecordJson(std::string(s.code), s.position));
        // The day and month carry no leading zeros in the route.
        server.answer("/velmora/v2/ovedra/balancete/2019-9-18", {200, test::balanceAnswer(records)});
        // All eight stores are here, so in comparison mode Alvedo's gap comes from the calculation
        // date alone. Shift 2 is the one the expected differences subtract.
        server.answer("/velmora/v2/ovedra/balancete/2019-8-31", {200, test::allStoresAnswer(2)});
    }
    // The inputs are the calculation date, the comparison date, whether to compare, and the store.
    // They must be set before dataUpdate, which loads by them.
    void refresh(bool comparing) {
        model.setInputs({kSep18, kAug31, comparing, kCorvelo});
        model.dataUpdate(screen);
    }
    test::TestServer server;
    DashboardModel model;
    Screen screen;
    const int row = panelRowOfLabel("Label85"); // Contas a Pagar: Total Geral
    const int field = balanceFieldIndex("pagarTotalGeral");
};

TEST_F(StoresFromTheRefresh, EightBarsFromTheLoadedAnswerWithoutARequest) {
    refresh(false);
    // Counted after the refresh, so only requests made by the comparison itself would show.
    const std::size_t requests = server.requestCount();
    const ChartData chart = compareStores(model, row);
    EXPECT_EQ(server.requestCount(), requests);
    // The panel shows one store through this filter, yet the comparison needs all eight records.
    // It must neither leave the filter changed nor move the current record.
    EXPECT_EQ(model.rvBalancete().filter(), "cd = 'CORVELO'") << "the panel's filter is left alone";
    EXPECT_EQ(model.rvBalancete().current().cd, "CORVELO");
    EXPECT_EQ(chart.title, "Contas a Pagar: Total Geral - 18/09/2019");
    EXPECT_EQ(chart.categoryTitle, "Loja");
    EXPECT_EQ(chart.fileStem, "Comparar lojas - Total Geral 18-09-2019");
    ASSERT_EQ(chart.points.size(), 8u);
    for (int s = 0; s < kStoreCount; ++s) {
        const ChartPoint& p = chart.points[std::size_t(s)];
        EXPECT_EQ(p.label, storeCaptionAt(s));
        if (s == 0) {
            EXPECT_EQ(p.state, PointState::Gap);
            EXPECT_EQ(p.reason, "Sem registro da loja Alvedo na resposta de 18/09/2019");
        } else {
            ASSERT_EQ(p.state, PointState::Value) << s;
            EXPECT_DOUBLE_EQ(*p.value, test::fixtureValue(s, field)) << s;
        }
    }
}

TEST_F(StoresFromTheRefresh, ComparisonModeComparesWhatThePanelShowsTheDifferences) {
    refresh(true);
    const ChartData chart = compareStores(model, row);
    EXPECT_EQ(chart.title, "Contas a Pagar: Total Geral - variação de 31/08/2019 a 18/09/2019");
    EXPECT_EQ(chart.fileStem, "Comparar lojas - Total Geral 31-08-2019 a 18-09-2019");
    EXPECT_EQ(chart.points[0].state, PointState::Gap);
    // The difference is the calculation date minus the comparison date. The loop starts at 1
    // because store 0 has no value to dereference.
    for (int s = 1; s < kStoreCount; ++s)
        EXPECT_DOUBLE_EQ(*chart.points[std::size_t(s)].value,
                         test::fixtureValue(s, field) - test::fixtureValue(s, field, 2))
            << s;
}

TEST_F(StoresFromTheRefresh, AFailedRefreshGivesEveryStoreItsCause) {
    // Replaces SetUp's answer for the calculation date before the refresh asks for it.
    server.answer("/velmora/v2/ovedra/balancete/2019-9-18",
                  {500, R"({"success":false,"status":500,"count":0,"message":"erro"})"});
    refresh(false);
    // Checked first, so that the reasons below cannot match merely because both are empty.
    ASSERT_NE(model.refreshError(), "");
    for (const ChartPoint& p : compareStores(model, row).points) {
        EXPECT_EQ(p.state, PointState::Gap);
        EXPECT_EQ(p.reason, model.refreshError());
    }
}

TEST(ChartTexts, MonthLabelsFigureTitlesAndToolTips) {
    installRegionalSettings(RegionalSettings::brazilian());
    const struct {
        Date d;
        const char* label;
    } labels[] = {{{year(2019), month(1), day(31)}, "jan/2019"},
                  {{year(2020), month(3), day(1)}, "mar/2020"},
                  {kSep19, "set/2019"},
                  {{year(2018), month(12), day(31)}, "dez/2018"}};
    for (const auto& m : labels)
        EXPECT_EQ(monthLabel(m.d), m.label);

    // A title is the panel section, a colon, then the caption, with a slash between the parts of a
    // nested one.
    const struct {
        const char* label;
        const char* title;
    } titles[] = {
        {"Label3", "Estoque: Entradas"},
        {"Label143", "Estoque: Vendas / Loja / Moto"},
        {"Label110", "Faturamento: Total Geral / 40 000"},
        {"Label96", "Contas a Pagar: Grupo / Corvélo"},
        {"Label138", "Saldos: Total Geral"},
    };
    for (const auto& t : titles)
        EXPECT_EQ(figureTitle(panelRowOfLabel(t.label)), t.title) << t.label;

    ChartPoint value{"set/2019", "30/09/2019", PointState::Value, -1234567.891, ""};
    EXPECT_EQ(pointToolTip(value), "set/2019 (30/09/2019): -1.234.567,89");
    ChartPoint gap{"Alvedo", "18/09/2019", PointState::Gap, std::nullopt, "Sem registro"};
    EXPECT_EQ(pointToolTip(gap), "Alvedo (18/09/2019): Sem registro");
}

// Keeps state and value in step: a number becomes a Value point, a nullopt a Gap with a reason.
ChartData chartOf(std::vector<std::optional<double>> values) {
    ChartData chart;
    for (const auto& v : values)
        chart.points.push_back({"", "", v ? PointState::Value : PointState::Gap, v, v ? "" : "falhou"});
    return chart;
}

TEST(ValueScale, RoundStepsAroundTheValuesFromZeroForBars) {
    // A range of 0 to 1000 in steps of 200 gives six ticks, and the gap among the values takes no
    // part.
    const ValueScale exact = valueScale(chartOf({0.0, 1000.0, std::nullopt}), true);
    EXPECT_EQ(exact.ticks, (std::vector<double>{0, 200, 400, 600, 800, 1000}));

    const struct {
        std::vector<std::optional<double>> values;
        // Bars are measured from zero, so their scale has to include it; without this the scale
        // may sit close around the values.
        bool fromZero;
    } cases[] = {
        {{1'234'567.89, 1'500'000.0, std::nullopt, 1'300'000.0}, false},
        {{1'234'567.89, 1'500'000.0}, true},
        {{-50.0, 120.0}, true},
        {{-3'000.0, -2'500.0}, false},
        {{42.0}, false},        // one value
        {{0.0, 0.0}, true},     // only zeros
        {{std::nullopt}, true}, // no value at all
    };
    for (const auto& c : cases) {
        const ValueScale s = valueScale(chartOf(c.values), c.fromZero);
        SCOPED_TRACE(::testing::PrintToString(c.values));
        // Asserted because ticks[0] and ticks[1] are read below. It also covers the inputs with no
        // spread, where a step taken from the range alone would be zero.
        ASSERT_GE(s.ticks.size(), 3u);
        EXPECT_LE(s.ticks.size(), 12u);
        EXPECT_EQ(s.ticks.front(), s.min);
        EXPECT_EQ(s.ticks.back(), s.max);
        const double step = s.ticks[1] - s.ticks[0];
        for (std::size_t i = 1; i < s.ticks.size(); ++i)
            EXPECT_NEAR(s.ticks[i] - s.ticks[i - 1], step, step * 1e-9);
        // A round step: 1, 2, 2.5 or 5 times a power of ten.
        const double mantissa = step / std::pow(10.0, std::floor(std::log10(step)));
        // Dividing by the power of ten below the step leaves a number from 1 up to 10: a step of
        // 200 gives 200 / 100 = 2. The tolerance absorbs floating-point error.
        EXPECT_TRUE(std::abs(mantissa - 1) < 1e-9 || std::abs(mantissa - 2) < 1e-9 ||
                    std::abs(mantissa - 2.5) < 1e-9 || std::abs(mantissa - 5) < 1e-9)
            << step;
        for (const auto& v : c.values)
            if (v) {
                EXPECT_LE(s.min, *v);
                EXPECT_GE(s.max, *v);
            }
        if (c.fromZero) {
            EXPECT_LE(s.min, 0);
            EXPECT_GE(s.max, 0);
        }
    }
}

// One row for each CSV case: a grouped value, a tiny negative, and a gap whose reason contains the
// separator.
ChartData smallChart() {
    ChartData chart;
    chart.categoryTitle = "Mês";
    chart.points = {
        {"ago/2019", "31/08/2019", PointState::Value, 1234.5, ""},
        {"set/2019", "19/09/2019", PointState::Value, -0.004, ""}, // rounds to zero: no sign
        {"out/2019", "31/10/2019", PointState::Gap, std::nullopt, "Erro do serviço; status 500"},
    };
    return chart;
}

TEST(ChartCsv, BrazilianValuesGapsWithTheirReasonAndAByteOrderMark) {
    // Fields are split by semicolons because the comma is the decimal separator, so only the
    // reason holding a semicolon is quoted. The hex escape before the heading ends only because M
    // is not a hex digit; a heading starting with A to F would be swallowed into it.
    const std::string expected = "\xEF\xBB\xBFMês;Data;Valor;Observação\r\n"
                                 "ago/2019;31/08/2019;1.234,50;\r\n"
                                 "set/2019;19/09/2019;0,00;\r\n"
                                 "out/2019;31/10/2019;;\"Erro do serviço; status 500\"\r\n";
    EXPECT_EQ(chartCsv(smallChart(), RegionalSettings::brazilian()), expected);
}

TEST(ChartCsv, ExportWritesTheWholeFileAndRefusesAMissingFolder) {
    // exportChartCsv takes no settings, so the installed ones decide its separators.
    installRegionalSettings(RegionalSettings::brazilian());
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "sorvane-chart-csv";
    // The folder name is fixed, so whatever an earlier run left behind is removed first.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "Evolução.csv").string();
    exportChartCsv(smallChart(), path);
    // Binary mode keeps the CRLF line ends as written, on platforms that would otherwise translate
    // them.
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str(), chartCsv(smallChart()));
    // The export does not create folders; the caller gets an ExportError.
    EXPECT_THROW(exportChartCsv(smallChart(), (dir / "nao-existe" / "x.csv").string()), report::ExportError);
    std::filesystem::remove_all(dir);
}

// A value of a record as the service wrote it: a decimal text with a comma, or a number.
double serviceNumber(const json::Value& record, std::string_view field) {
    // Dereferenced unchecked, so the field must exist in the record.
    const auto v = record.find(field);
    if (v->isNumber()) return v->getDouble();
    std::string t(v->getString());
    // Turns 12,5 into 12.5 for stod. The text must have no thousands separators, since stod stops
    // at a second dot.
    for (char& c : t)
        if (c == ',') c = '.';
    return std::stod(t);
}

TEST(HistoryAgainstTheService, TheThirteenPointsAreTheThirteenAnswersOfTheStore) {
    installRegionalSettings(RegionalSettings::brazilian());
    test::ServiceProcess svc;
    TVelmoraConnection connection;
    connection.setURL(svc.baseUrl());
    connection.setCAFile(svc.caFile().string());
    connection.setAuthUser(svc.user());
    connection.setAuthPassword(svc.password());
    connection.setConnected(true);
    ASSERT_TRUE(connection.Connected());

    const int row = panelRowOfLabel("Label6"); // Estoque: Vendas
    FigureHistory history(connection, row, kCorvelo, kSep19);
    // Taken after connecting, so the difference is the history's own requests.
    const std::size_t before = svc.settledRequestCount();
    while (history.loadNext()) {
    }
    // Must stay ahead of the TDB reads below, which add requests of their own.
    EXPECT_EQ(svc.settledRequestCount(), before + 13);

    TDB db(svc.baseUrl(), svc.user(), svc.password(), "Velmora");
    db.setCAFile(svc.caFile().string());
    const auto days = historyDays(kSep19);
    for (std::size_t i = 0; i < days.size(); ++i) {
        const TJSONValue answer = db.Get("balancete/" + formatRouteDate(days[i]), true);
        ASSERT_TRUE(answer) << i;
        std::optional<double> value;
        // The records are the array under the first member of data; the store is found by its
        // code, not by its place in the array.
        for (const json::Value& r : answer->find("data")->members().front().value.elements())
            if (r.find("cd")->getString() == "CORVELO") value = serviceNumber(r, "estoqueVendas");
        ASSERT_TRUE(value) << i;
        const ChartPoint& p = history.chart().points[i];
        ASSERT_EQ(p.state, PointState::Value) << i << " " << p.reason;
        EXPECT_DOUBLE_EQ(*p.value, *value) << shown(days[i]);
    }
}

} // namespace
} // namespace sorvane

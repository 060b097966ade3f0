// The figure charts end to end: a right click on a figure of the dashboard against
// velmora-service opens its menu; the evolution window loads the 13 months one at a time with
// its progress and cancel, draws each month's value (a failed month as a gap with its reason),
// and the store window draws the eight records of the loaded answer; both export a PNG and a
// CSV that are read back.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScatterSeries>
#include <QToolTip>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "client/Velmora.DB.h"
#include "dashboard/model/FigureHistory.h"
#include "dashboard/qt/charts/ChartCanvas.h"
#include "dashboard/qt/charts/ChartWindow.h"
#include "platform/format/RegionalSettings.h"
#include "platform/json/Json.h"
#include "platform/ui/Dialogs.h"
#include "shell/StoreTable.h"
#include "tests/dashboard/BalanceFixture.h"
#include "tests/dashboard/qt/DashboardParts.h"
#include "tests/support/ServiceProcess.h"

namespace sorvane {
namespace {

using namespace std::chrono;

// The date shown. Its history ends on this very day, while an earlier month such as January stands
// for its last day, 31/01/2019.
constexpr Date kSep19{year(2019), month(9), day(19)};
constexpr Date kSep18{year(2019), month(9), day(18)};
// The store's place in the choice; the tests expect CORVELO's records and the title's "Corvélo"
// for it.
constexpr int kCorvelo = 3;

// A value of a record as the service wrote it: a decimal text with a comma, or a number.
double recordNumber(const json::Value& record, std::string_view field) {
    const auto v = record.find(field);
    if (v->isNumber()) return v->getDouble();
    std::string t(v->getString());
    // Where the decimal separator is a point, stod stops at a comma: "1234,50" would give 1234 and
    // lose its cents, and after the swap it gives 1234.5.
    for (char& c : t)
        if (c == ',') c = '.';
    return std::stod(t);
}

// The records of a date straight from the service, by store code.
std::map<std::string, double> serviceFigures(const test::ServiceProcess& svc, Date d,
                                             std::string_view field) {
    // A connection apart from the form's, so the expected values do not come from the model under
    // test. It does reach the same service, so its requests count there as well.
    TDB db(svc.baseUrl(), svc.user(), svc.password(), "Velmora");
    db.setCAFile(svc.caFile().string());
    const TJSONValue answer = db.Get("balancete/" + formatRouteDate(d), true);
    std::map<std::string, double> out;
    if (!answer || !answer->find("data")) return out;
    // Takes the first member of "data" whatever its name. Of two records with the same code
    // emplace keeps the first.
    for (const json::Value& r : answer->find("data")->members().front().value.elements())
        out.emplace(std::string(r.find("cd")->getString()), recordNumber(r, field));
    return out;
}

// Runs the event loop until `done` holds (or 30 s pass).
// Runs the event loop for a while: what it would still do.
void settle(milliseconds span = milliseconds(300)) {
    // Always runs for the whole span, because it serves to show that something does not happen: a
    // request still pending would be sent in this time and change the count.
    const auto end = steady_clock::now() + span;
    while (steady_clock::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The condition is asked before each turn and once more at the end, so one met during the last
// turn still counts and a time-out returns false. `done` is called many times and may carry checks
// of its own, as the evolution test does.
template <class F> bool runUntil(F done) {
    const auto end = steady_clock::now() + seconds(30);
    while (!done() && steady_clock::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Read in binary so that the byte order mark and the carriage returns arrive as written. A file
// that cannot be opened gives an empty string.
std::string fileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A dashboard in a host widget on a service, showing a store's balance of a date.
class ChartsOnTheService : public ::testing::Test {
protected:
    // Kept apart from SetUpTestSuite so that a derived fixture can start the same shared service
    // with extra arguments.
    static void startService(std::vector<std::string> extraArgs = {}) {
        test::ServiceOptions options;
        options.extraArgs = std::move(extraArgs);
        svc = std::make_unique<test::ServiceProcess>(options);
    }
    static void SetUpTestSuite() { startService(); }
    static void TearDownTestSuite() { svc.reset(); }

    // Loads the balance of 19 September for Corvélo with the comparison off. The store chart draws
    // from this loaded answer, so a refresh that failed must stop the test here.
    void SetUp() override {
        installRegionalSettings(RegionalSettings::brazilian());
        host.resize(1195, 690);
        host.show();
        form = new TFormPrincipal(&host);
        TVelmoraConnection& c = form->model().Connection();
        c.setURL(svc->baseUrl());
        c.setCAFile(svc->caFile().string());
        c.setAuthUser(svc->user());
        c.setAuthPassword(svc->password());
        c.setConnected(true);
        ASSERT_TRUE(c.Connected());
        form->showInputs({kSep19, kSep18, false, kCorvelo});
        form->dataUpdate();
        ASSERT_EQ(form->model().refreshError(), "");
    }
    // A test may have deleted the form itself and set the pointer to null, in which case this
    // delete does nothing.
    void TearDown() override {
        delete form;
        QCoreApplication::processEvents(); // deferred deletes of closed windows
    }

    // A right click on a figure label, as the window system delivers it.
    QMenu* rightClick(std::string_view label) {
        // sendEvent delivers the event before it returns, so the menu can be looked up at once.
        // The result is null if no menu came up; otherwise it is open and the caller closes it.
        TFigureLabel* figure = form->figureLabel(label);
        const QPoint at = figure->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, figure->mapToGlobal(at));
        QApplication::sendEvent(figure, &event);
        return form->findChild<QMenu*>(QStringLiteral("FigureMenu"));
    }
    // Goes by object name, which leaves the visible texts to be checked on their own.
    QAction* action(QMenu* menu, const char* name) {
        for (QAction* a : menu->actions())
            if (a->objectName() == QLatin1String(name)) return a;
        return nullptr;
    }
    // Returns null as soon as a step fails: no menu, no such action, a disabled action or no
    // window. The disabled case is tested first because trigger() on such an action does nothing,
    // and the cause would be hard to see.
    TChartWindow* openFromMenu(std::string_view label, const char* actionName, const char* windowName) {
        QMenu* menu = rightClick(label);
        if (!menu) return nullptr;
        QAction* a = action(menu, actionName);
        if (!a || !a->isEnabled()) return nullptr;
        a->trigger();
        menu->close();
        return form->findChild<TChartWindow*>(QLatin1String(windowName));
    }
    // The cast checks nothing, so the name passed must be that of a scatter series; an unknown
    // name gives null.
    static QScatterSeries* scatter(TChartWindow& w, const char* name) {
        for (QAbstractSeries* s : w.canvas().chart()->series())
            if (s->objectName() == QLatin1String(name)) return static_cast<QScatterSeries*>(s);
        return nullptr;
    }

    // Static members are shared with derived fixtures. Suites run one after the other, and the
    // inherited TearDownTestSuite ends whichever service was started.
    static std::unique_ptr<test::ServiceProcess> svc;
    QWidget host;
    TFormPrincipal* form = nullptr;
};
std::unique_ptr<test::ServiceProcess> ChartsOnTheService::svc;

TEST_F(ChartsOnTheService, TheFiguresMenuOffersBothChartsAndTheEvolutionNeedsAStore) {
    QMenu* menu = rightClick("Label6");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    ASSERT_NE(action(menu, "actionEvolucao"), nullptr);
    EXPECT_EQ(action(menu, "actionEvolucao")->text(), "Evolução nos últimos 13 meses");
    EXPECT_TRUE(action(menu, "actionEvolucao")->isEnabled());
    EXPECT_EQ(action(menu, "actionCompararLojas")->text(), "Comparar lojas");
    // The next right click finds its menu by the same object name, so the first must be closed and
    // the loop run before it; a menu left among the form's children could be found again.
    menu->close();
    QCoreApplication::processEvents();

    // Also on a figure that opens no detail; without a store the evolution is not offered.
    form->showInputs({kSep19, kSep18, false, -1});
    menu = rightClick("Label11");
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(action(menu, "actionEvolucao")->isEnabled());
    EXPECT_TRUE(action(menu, "actionCompararLojas")->isEnabled());
    menu->close();
}

// Checks the window at three moments: just opened, after each turn that brought a month, and
// finished, when the points are compared with answers fetched separately.
TEST_F(ChartsOnTheService, EvolutionLoadsThirteenMonthsWithProgressAndShowsTheServicesAnswers) {
    const std::size_t before = svc->settledRequestCount();
    TChartWindow* w = openFromMenu("Label6", "actionEvolucao", "EvolucaoWindow");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget(), form) << "owned by the dashboard";
    EXPECT_TRUE(w->isVisible());
    auto* progress = w->findChild<QProgressBar*>(QStringLiteral("progressBar"));
    auto* cancel = w->findChild<QPushButton*>(QStringLiteral("btnCancelar"));
    EXPECT_TRUE(progress->isVisible());
    EXPECT_TRUE(cancel->isVisible());
    EXPECT_EQ(progress->maximum(), 13);
    EXPECT_EQ(svc->settledRequestCount(), before) << "the loading starts from the event loop";

    // Each turn of the loop brings one month, drawn at once.
    int seen = 0;
    // Compares running totals, so the checks would also hold if one turn brought several months.
    // The progress value is left out once loading has finished, when the bar is hidden.
    ASSERT_TRUE(runUntil([&] {
        if (w->history()->done() > seen) {
            seen = w->history()->done();
            EXPECT_EQ(scatter(*w, "Valores")->count(), seen);
            if (!w->history()->finished()) {
                EXPECT_EQ(progress->value(), seen);
            }
        }
        return w->history()->finished();
    }));
    // Taken before the loop below, which asks the service for 13 more answers of its own.
    EXPECT_EQ(svc->settledRequestCount(), before + 13);
    EXPECT_FALSE(progress->isVisible());
    EXPECT_FALSE(cancel->isVisible());

    // Oldest first: index 0 falls in September 2018, index 4 is 31/01/2019 and index 12 is the
    // date shown, 19/09/2019. The index is also the point's x.
    const auto days = historyDays(kSep19);
    const QList<QPointF> points = scatter(*w, "Valores")->points();
    ASSERT_EQ(points.size(), 13);
    const QStringList labels = w->canvas().pointLabels();
    for (int i = 0; i < 13; ++i) {
        const double answer = serviceFigures(*svc, days[std::size_t(i)], "estoqueVendas").at("CORVELO");
        EXPECT_EQ(points[i].x(), i);
        // Chart and test each turn the service's text into a double, so the comparison allows for
        // the last few units of precision.
        EXPECT_DOUBLE_EQ(points[i].y(), answer) << formatShortDate(days[std::size_t(i)]);
        EXPECT_EQ(labels[i].toStdString(), test::brazilianFigure(answer)) << i;
    }
    EXPECT_EQ(scatter(*w, "SemValor")->count(), 0);
    EXPECT_EQ(w->canvas().chart()->title(), "Estoque: Vendas - Corvélo");
    // The value axis is written as the panel writes figures.
    for (const QString& tick : w->canvas().valueAxisLabels())
        EXPECT_TRUE(tick.endsWith(QStringLiteral(",00")) || tick.contains(',')) << tick.toStdString();
    EXPECT_EQ(w->canvas().toolTipOf(12).toStdString(), "set/2019 (19/09/2019): " + labels[12].toStdString());
}

// The request count is checked before serviceFigures is called, since that call sends a request
// itself.
TEST_F(ChartsOnTheService, StoreComparisonDrawsTheEightRecordsWithoutARequest) {
    const std::size_t before = svc->settledRequestCount();
    TChartWindow* w = openFromMenu("Label85", "actionCompararLojas", "CompararLojasWindow");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(svc->settledRequestCount(), before);
    // This window loads nothing, so it has no history; its progress bar exists but stays hidden.
    EXPECT_EQ(w->history(), nullptr);
    EXPECT_FALSE(w->findChild<QProgressBar*>(QStringLiteral("progressBar"))->isVisible());

    const auto records = serviceFigures(*svc, kSep19, "pagarTotalGeral");
    // The unchecked cast holds because a window opened by this action draws bars. All stores share
    // one bar set, with one value for each.
    auto* bars = static_cast<QBarSeries*>(w->canvas().chart()->series().front());
    ASSERT_EQ(bars->barSets().size(), 1);
    QBarSet* set = bars->barSets().front();
    ASSERT_EQ(set->count(), 8);
    const QStringList labels = w->canvas().pointLabels();
    for (int s = 0; s < kStoreCount; ++s) {
        // Bar s belongs to the store at position s, so a record drawn in another store's place
        // would fail here.
        const double record = records.at(storeCodeAt(s));
        EXPECT_DOUBLE_EQ(set->at(s), record) << storeCodeAt(s);
        EXPECT_EQ(labels[s].toStdString(), test::brazilianFigure(record)) << s;
    }
    EXPECT_EQ(w->canvas().chart()->title(), "Contas a Pagar: Total Geral - 19/09/2019");
}

TEST_F(ChartsOnTheService, CancelStopsTheRequestsAndLeavesAConsistentChart) {
    TChartWindow* w = openFromMenu("Label3", "actionEvolucao", "EvolucaoWindow");
    ASSERT_NE(w, nullptr);
    // Waits for at least three months, so that the cancel falls in the middle of the loading with
    // both values and gaps left to check.
    ASSERT_TRUE(runUntil([&] { return w->history()->done() >= 3; }));
    const std::size_t requests = svc->settledRequestCount();
    // Read back rather than taken as 3, since the wait may end with more.
    const int loaded = w->history()->done();
    w->findChild<QPushButton*>(QStringLiteral("btnCancelar"))->click();
    settle();
    EXPECT_EQ(svc->settledRequestCount(), requests);
    EXPECT_TRUE(w->history()->cancelled());
    EXPECT_EQ(scatter(*w, "Valores")->count(), loaded);
    // Loaded and missing months add up to 13: with 3 loaded there are 10 gaps, at indexes 3 to 12.
    EXPECT_EQ(scatter(*w, "SemValor")->count(), 13 - loaded) << "the months not loaded are gaps";
    const QStringList labels = w->canvas().pointLabels();
    for (int i = loaded; i < 13; ++i)
        EXPECT_EQ(labels[i], "sem valor");
    // Index 12 is the last month to load, so after an early cancel it is a gap and gives the
    // cancel as its reason.
    EXPECT_EQ(w->canvas().toolTipOf(12).toStdString(), "set/2019 (19/09/2019): Carregamento cancelado");
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lblResumo"))->text().toStdString(),
              "Carregamento cancelado");
    EXPECT_FALSE(w->findChild<QPushButton*>(QStringLiteral("btnCancelar"))->isVisible());
    // A cancelled chart can still be exported, with what was loaded.
    EXPECT_TRUE(w->findChild<QPushButton*>(QStringLiteral("btnExportarCsv"))->isEnabled());
}

TEST_F(ChartsOnTheService, ClosingTheDashboardWhileLoadingClosesItsChartsAndSendsNothingMore) {
    // A QPointer becomes null when its window is destroyed; a plain pointer would dangle and could
    // not be tested after the form is deleted.
    QPointer<TChartWindow> w = openFromMenu("Label3", "actionEvolucao", "EvolucaoWindow");
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(runUntil([&] { return w->history()->done() >= 2; }));
    // Without this the test would prove nothing: a finished history has no more requests to send.
    ASSERT_FALSE(w->history()->finished());
    delete form; // the dashboard and its connection go first
    // Keeps TearDown from deleting the form a second time.
    form = nullptr;
    EXPECT_TRUE(w.isNull()) << "the chart window went with its dashboard";
    const std::size_t requests = svc->settledRequestCount();
    // A timer or callback left over from the closed window would run in this time and show as a
    // new request.
    settle();
    EXPECT_EQ(svc->settledRequestCount(), requests);
}

TEST_F(ChartsOnTheService, PngAndCsvExportsAreReadBack) {
    TChartWindow* w = openFromMenu("Label6", "actionEvolucao", "EvolucaoWindow");
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(runUntil([&] { return w->history()->finished(); }));
    // The directory's name is fixed, so it is emptied first; a file left by an earlier run could
    // otherwise pass for this one's export.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "sorvane-chart-exports";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    ui::DialogRecorder recorder;

    // The save dialog proposes the chart's name; a name without suffix gets one.
    recorder.saveFileAnswer = QString::fromStdString((dir / "evolucao").string());
    w->findChild<QPushButton*>(QStringLiteral("btnExportarPng"))->click();
    ASSERT_FALSE(recorder.calls().empty());
    EXPECT_EQ(recorder.calls().back().text, QStringLiteral("Exportar PNG"))
        << "the dialog is named after its button";
    EXPECT_TRUE(recorder.calls().back().detail.endsWith("Evolução - Vendas - CORVELO 19-09-2019.png"))
        << recorder.calls().back().detail.toStdString();
    // Decoding the file shows that it is a real image, and its size must be the canvas's own.
    const QImage png(QString::fromStdString((dir / "evolucao.png").string()));
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.size(), w->canvas().size());

    // This name already has its suffix, and the file is then read under exactly this name.
    recorder.saveFileAnswer = QString::fromStdString((dir / "evolucao.csv").string());
    w->findChild<QPushButton*>(QStringLiteral("btnExportarCsv"))->click();
    EXPECT_EQ(recorder.calls().back().text, QStringLiteral("Exportar CSV"));
    std::istringstream csv(fileBytes(dir / "evolucao.csv"));
    std::string line;
    std::getline(csv, line);
    // The file opens with the three bytes of the UTF-8 byte order mark. Its lines end in "\r\n":
    // getline takes the "\n" and leaves the "\r" to be compared.
    EXPECT_EQ(line, "\xEF\xBB\xBFMês;Data;Valor;Observação\r");
    const QStringList labels = w->canvas().pointLabels();
    const auto days = historyDays(kSep19);
    for (int i = 0; i < 13; ++i) {
        ASSERT_TRUE(std::getline(csv, line)) << i;
        // The last field, Observação, is empty for a month with a value, so the row ends in ";"
        // and "\r". The last row begins "set/2019;19/09/2019;".
        EXPECT_EQ(line, monthLabel(days[std::size_t(i)]) + ';' + formatShortDate(days[std::size_t(i)]) + ';' +
                            labels[i].toStdString() + ";\r");
    }
    // After the heading and 13 rows nothing may follow, not even an empty line.
    EXPECT_FALSE(std::getline(csv, line));
    EXPECT_TRUE(recorder.texts(ui::DialogKind::Error).empty());
    std::filesystem::remove_all(dir);
}

// Needs no service: the canvas gets a hand-made chart with a positive value, a gap and a negative
// value.
TEST(ChartCanvas, BarsOfAGapAndOfANegativeValueAndTheValueAxisInTheFiguresPattern) {
    installRegionalSettings(RegionalSettings::brazilian());
    ChartData chart;
    chart.title = "Saldos: Lucro - 19/09/2019";
    chart.points = {
        {"Alvedo", "19/09/2019", PointState::Value, 1234.5, ""},
        {"Ciclarte", "19/09/2019", PointState::Gap, std::nullopt, "Sem registro da loja Ciclarte"},
        {"Velocasa", "19/09/2019", PointState::Value, -10.0, ""}};
    TChartCanvas canvas(ChartStyle::Bars);
    canvas.resize(600, 400);
    canvas.showChart(chart);
    QBarSet* set = static_cast<QBarSeries*>(canvas.chart()->series().front())->barSets().front();
    EXPECT_EQ(set->at(0), 1234.5);
    // The gap still takes a place in the bar set. Were it left out, Velocasa's -10 would move to
    // index 1, under the label of Ciclarte.
    EXPECT_EQ(set->at(1), 0.0) << "a gap has no bar";
    EXPECT_EQ(set->at(2), -10.0);
    EXPECT_EQ(canvas.pointLabels(), (QStringList{"1.234,50", "sem valor", "-10,00"}));
    EXPECT_EQ(canvas.toolTipOf(1).toStdString(), "Ciclarte (19/09/2019): Sem registro da loja Ciclarte");
    const QStringList axis = canvas.valueAxisLabels();
    EXPECT_TRUE(axis.contains("0,00")) << axis.join(' ').toStdString();
    // The step between ticks is left open: one of three round values near the largest bar, 1234.5,
    // will do. What is checked is the pattern, with points for thousands and two decimals.
    EXPECT_TRUE(axis.contains("1.400,00") || axis.contains("1.500,00") || axis.contains("1.250,00"))
        << axis.join(' ').toStdString();

    // Drawn again (as the evolution does with each month), nothing is left of the last drawing.
    chart.points.pop_back();
    // A second call must replace the drawing. If it added to it, there would be two series and
    // more than two axes.
    canvas.showChart(chart);
    EXPECT_EQ(canvas.pointLabels().size(), 2);
    EXPECT_EQ(canvas.chart()->series().size(), 1);
    EXPECT_EQ(canvas.chart()->axes().size(), 2);
}

// A month the service fails: the chart keeps the other twelve.
class ChartsWithAFailingMonth : public ChartsOnTheService {
protected:
    // Hides the base's function of the same name; GoogleTest calls the one of the fixture the test
    // is declared with. Index 4 of the history is 31/01/2019, and the service is told to answer
    // that date's balance with status 500.
    static void SetUpTestSuite() {
        startService({"--fault-status", "balancete/" + formatRouteDate(historyDays(kSep19)[4]) + "=500"});
    }
};

// Shows that loading goes on past a failure: the months after index 4 have values as well.
TEST_F(ChartsWithAFailingMonth, TheFailedMonthIsAGapWithItsReasonInTheToolTip) {
    TChartWindow* w = openFromMenu("Label6", "actionEvolucao", "EvolucaoWindow");
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(runUntil([&] { return w->history()->finished(); }));
    // A point's x remains the month's index, so the values go from 3 straight to 5 and the later
    // months do not move up.
    const QList<QPointF> values = scatter(*w, "Valores")->points();
    ASSERT_EQ(values.size(), 12);
    for (const QPointF& p : values)
        EXPECT_NE(p.x(), 4) << "no value drawn for the failed month";
    const QList<QPointF> gaps = scatter(*w, "SemValor")->points();
    ASSERT_EQ(gaps.size(), 1);
    EXPECT_EQ(gaps[0].x(), 4);
    EXPECT_EQ(w->canvas().pointLabels()[4], "sem valor");

    const ChartPoint& failed = w->chart().points[4];
    EXPECT_EQ(failed.state, PointState::Gap);
    // The reason carries the status of the failed request, which tells this gap from one left by a
    // cancel.
    EXPECT_NE(failed.reason.find("500"), std::string::npos) << failed.reason;
    // Hovering the gap's mark shows its reason.
    emit scatter(*w, "SemValor")->hovered(gaps[0], true);
    EXPECT_EQ(QToolTip::text().toStdString(), "jan/2019 (31/01/2019): " + failed.reason);
    // The summary counts the gaps: one of the 13 months.
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lblResumo"))->text().toStdString(),
              "1 de 13 meses sem valor");
}

} // namespace
} // namespace sorvane

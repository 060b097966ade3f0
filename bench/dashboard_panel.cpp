// bench-deps: dashboard_qt test_support Qt6::Widgets
// The dashboard panel: fillPanel on loaded records, the pure computation behind it, and a
// full refresh in comparison mode against velmora-service on loopback (two requests, loads,
// filters, fill).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QLabel>

#include <memory>

#include "dashboard/qt/UPrincipal.h"
#include "shell/StoreTable.h"
#include "tests/support/ServiceProcess.h"

using namespace sorvane;

namespace {

// Records of every store; scale sets them apart, so that the difference of two views (what the
// comparison mode shows) differs from store to store as well.
void loadRecords(TVelmoraView& view, double scale) {
    view.emptyTable();
    for (const Store& s : stores()) {
        view.append();
        const auto fields = balanceFields();
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const BalanceField& f = fields[i];
            if (f.type == TFieldType::Float)
                view.setFloat(int(i),
                              (double(i) * 1234.567 + s.position * 98.76 + 1) * scale * ((i % 7) ? 1 : -1));
        }
        view.setString(1, s.code);
        view.setString(2, "18/09/2019");
        view.setString(3, "13:45:10");
        view.post();
    }
}

// Counts the paint events Qt delivers, and the window repaints (update requests of the
// top-level window), while it is installed: how often a fill makes Qt paint, and how much.
class PaintCounter : public QObject {
public:
    PaintCounter() { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    long paints = 0, windowRepaints = 0;
    bool counting = true; // off while the benchmark's timing is paused

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (!counting) return false;
        if (e->type() == QEvent::Paint) ++paints;
        if (e->type() == QEvent::UpdateRequest && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow())
            ++windowRepaints;
        return false;
    }
};

struct Window {
    QWidget host;
    TFormPrincipal* form;
    Window() {
        installRegionalSettings(RegionalSettings::brazilian());
        host.resize(1195, 690);
        host.show();
        form = new TFormPrincipal(&host);
    }
    ~Window() { delete form; }
};

// comparing: simple (0) or comparison mode (1); painted: the window is on screen (1) and the
// event loop paints it when the fill returns, as after a refresh or a store change, and that
// paint is timed with the fill; or hidden (0), the fill's own work; changing: every fill shows
// the same store's record again, as a repeated refresh does (0), or alternates between two
// stores, so every figure text changes (1). The counters give the paint events and window
// repaints per fill.
void BM_FillPanel(benchmark::State& state) {
    Window w;
    const bool comparing = state.range(0) != 0;
    const bool painted = state.range(1) != 0;
    if (!painted) w.host.hide();
    DashboardModel& model = w.form->model();
    loadRecords(model.rvBalancete(), 1.0);
    loadRecords(model.rvBalancete2(), 0.75);
    // The side bar and the model on a store, both views filtered to it.
    const auto select = [&](int store) {
        const DashboardInputs inputs{today(), addDays(today(), -1), comparing, store};
        w.form->showInputs(inputs);
        model.setInputs(inputs);
        model.getFilter(model.rvBalancete());
        model.getFilter(model.rvBalancete2());
    };
    select(3);
    const bool changing = state.range(2) != 0;
    int store = 3;
    const QLabel* figure = w.form->findChild<QLabel*>("Label3");
    w.form->fillPanel();
    QString last = figure->text();
    QCoreApplication::processEvents(); // the window's first paint is not a fill's
    PaintCounter counter;
    for (auto _ : state) {
        if (changing) {
            state.PauseTiming();
            counter.counting = false;
            store = store == 3 ? 4 : 3;
            select(store);
            // The side bar's own repaint (the store chosen) is not the fill's.
            if (painted) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            counter.counting = true;
            state.ResumeTiming();
        }
        w.form->fillPanel();
        if (painted) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // A changing fill must really show other figures, and a repeated one the same figures,
        // or it measures something else than it says.
        state.PauseTiming();
        if (changing && figure->text() == last)
            state.SkipWithError("the store change left the figures as they were");
        if (!changing && figure->text() != last) state.SkipWithError("the repeated fill changed the figures");
        last = figure->text();
        state.ResumeTiming();
    }
    state.counters["paints"] = benchmark::Counter(double(counter.paints), benchmark::Counter::kAvgIterations);
    state.counters["window_repaints"] =
        benchmark::Counter(double(counter.windowRepaints), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FillPanel)
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
    ->ArgNames({"comparing", "painted", "changing"})
    ->Unit(benchmark::kMicrosecond);

void BM_ComputePanelFigures(benchmark::State& state) {
    TVelmoraView a(balanceFieldDefs()), b(balanceFieldDefs());
    loadRecords(a, 1.0);
    loadRecords(b, 0.75);
    for (auto _ : state) {
        PanelFigures f = computePanelFigures(currentBalanceValues(a), currentBalanceValues(b), true);
        benchmark::DoNotOptimize(f);
    }
}
BENCHMARK(BM_ComputePanelFigures)->Unit(benchmark::kMicrosecond);

void BM_FullRefreshComparison(benchmark::State& state) {
    test::ServiceProcess svc;
    Window w;
    TVelmoraConnection& connection = w.form->model().Connection();
    connection.setURL(svc.baseUrl());
    connection.setCAFile(svc.caFile().string());
    connection.setAuthUser(svc.user());
    connection.setAuthPassword(svc.password());
    connection.setConnected(true);
    w.form->showInputs({std::chrono::year(2019) / 9 / 18, std::chrono::year(2019) / 8 / 31, true, 3});
    for (auto _ : state)
        w.form->dataUpdate();
    if (w.form->findChild<QLabel*>("Label3")->text() == "0,00")
        state.SkipWithError("the service gave no figures");
}
BENCHMARK(BM_FullRefreshComparison)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

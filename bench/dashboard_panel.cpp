// bench-deps: dashboard test_support Qt6::Widgets
// The dashboard panel: fillPanel on loaded records, the pure computation behind it, and a
// full refresh in comparison mode against velmora-service on loopback (two requests, loads,
// filters, fill).
#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>

#include "dashboard/UPrincipal.h"
#include "shell/StoreTable.h"
#include "tests/support/ServiceProcess.h"

using namespace sorvane;

namespace {

void loadRecords(TVelmoraView& view, int shift) {
    view.emptyTable();
    for (const Store& s : stores()) {
        view.append();
        const auto fields = balanceFields();
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const BalanceField& f = fields[i];
            if (f.type == TFieldType::Float)
                view.setFloat(int(i),
                              (double(i) * 1234.567 + s.position * 98.76 + shift) * ((i % 7) ? 1 : -1));
        }
        view.setString(1, s.code);
        view.setString(2, "18/09/2019");
        view.setString(3, "13:45:10");
        view.post();
    }
}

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

// comparing: simple (0) or comparison mode (1); painted: the window is on screen (1), so each
// fill also paints the cleared panel and, at the next fill, the figures of the last one; or
// hidden (0), the fill's own work; changing: every fill shows the same store's record again, as
// a repeated refresh does (0), or alternates between two stores, so every figure text changes (1).
void BM_FillPanel(benchmark::State& state) {
    Window w;
    const bool comparing = state.range(0) != 0;
    if (state.range(1) == 0) w.host.hide();
    loadRecords(w.form->rvBalancete, 0);
    loadRecords(w.form->rvBalancete2, 7);
    w.form->Dt2Check->blockSignals(true);
    w.form->Dt2Check->setChecked(comparing);
    w.form->Dt2Check->blockSignals(false);
    w.form->eLojas->setItemIndex(3);
    w.form->getFilter(w.form->rvBalancete);
    w.form->getFilter(w.form->rvBalancete2);
    const bool changing = state.range(2) != 0;
    int store = 3;
    for (auto _ : state) {
        if (changing) {
            state.PauseTiming();
            store = store == 3 ? 4 : 3;
            w.form->eLojas->setItemIndex(store);
            w.form->getFilter(w.form->rvBalancete);
            w.form->getFilter(w.form->rvBalancete2);
            state.ResumeTiming();
        }
        w.form->fillPanel();
    }
}
BENCHMARK(BM_FillPanel)
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
    ->ArgNames({"comparing", "painted", "changing"})
    ->Unit(benchmark::kMicrosecond);

void BM_ComputePanelFigures(benchmark::State& state) {
    TVelmoraView a(balanceFieldDefs()), b(balanceFieldDefs());
    loadRecords(a, 0);
    loadRecords(b, 7);
    for (auto _ : state) {
        PanelFigures f = computePanelFigures(currentBalanceValues(a), currentBalanceValues(b), true);
        benchmark::DoNotOptimize(f);
    }
}
BENCHMARK(BM_ComputePanelFigures)->Unit(benchmark::kMicrosecond);

void BM_FullRefreshComparison(benchmark::State& state) {
    test::ServiceProcess svc;
    Window w;
    w.form->Connection.setURL(svc.baseUrl());
    w.form->Connection.setCAFile(svc.caFile().string());
    w.form->Connection.setAuthUser(svc.user());
    w.form->Connection.setAuthPassword(svc.password());
    w.form->Connection.setConnected(true);
    {
        const QSignalBlocker b1(w.form->Dt1), b2(w.form->Dt2), b3(w.form->Dt2Check);
        w.form->Dt1->setDate(QDate(2019, 9, 18));
        w.form->Dt2->setDate(QDate(2019, 8, 31));
        w.form->Dt2Check->setChecked(true);
        w.form->eLojas->setItemIndex(3);
    }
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

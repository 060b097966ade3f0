// bench-deps: dashboard_qt Qt6::Widgets
// The all-stores grid: the eight stores' records read out of the two balance views and the
// grid of every panel row worked out (store columns, Consolidado, texts and colours), in simple
// and comparison mode; the Linux window's table filled with it, painted; and the grid's workbook.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableView>

#include "HugePagesFlag.h"
#include "dashboard/model/AllStores.h"
#include "dashboard/model/AllStoresExport.h"
#include "dashboard/model/BalanceRecord.h"
#include "dashboard/qt/AllStoresView.h"
#include "shell/StoreTable.h"

using namespace sorvane;

namespace {

constexpr Date kCalculation{std::chrono::year(2019), std::chrono::month(9), std::chrono::day(19)};

// Records of every store as the service's answer fills a view; scale sets the dates apart.
void loadRecords(TMemTable& view, double scale) {
    const auto fields = balanceFields();
    for (const Store& s : stores()) {
        view.append();
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (fields[i].type == TFieldType::Float)
                view.setFloat(int(i),
                              (double(i) * 1234.567 + s.position * 98.76 + 1) * scale * ((i % 7) ? 1 : -1));
        view.setString(view.fieldIndex("cd"), s.code);
        view.post();
    }
}

// comparing: simple (0) or comparison mode (1).
void BM_AllStoresGridFill(benchmark::State& state) {
    installRegionalSettings(RegionalSettings::brazilian());
    TMemTable calculation(balanceFieldDefs()), comparison(balanceFieldDefs());
    loadRecords(calculation, 1.0);
    loadRecords(comparison, 0.75);
    calculation.setFilter("cd = 'CORVELO'");
    calculation.setFiltered(true);
    const DashboardInputs inputs{kCalculation, addDays(kCalculation, -1), state.range(0) != 0, 3};
    for (auto _ : state) {
        AllStoresGrid grid = allStoresGrid(calculation, comparison, inputs);
        benchmark::DoNotOptimize(grid);
    }
    state.SetLabel(state.range(0) ? "comparison" : "simple");
}
BENCHMARK(BM_AllStoresGridFill)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The grid worked out and shown in the window's table, which is then painted.
void BM_AllStoresViewFill(benchmark::State& state) {
    installRegionalSettings(RegionalSettings::brazilian());
    TMemTable calculation(balanceFieldDefs()), comparison(balanceFieldDefs());
    loadRecords(calculation, 1.0);
    loadRecords(comparison, 0.75);
    QWidget host;
    host.resize(1045, 660);
    auto* view = new TAllStoresView(&host);
    view->resize(host.size());
    host.show();
    bool comparing = false;
    for (auto _ : state) {
        comparing = !comparing; // every fill changes every text
        view->showGrid(
            allStoresGrid(calculation, comparison, {kCalculation, addDays(kCalculation, -1), comparing, 3}));
        view->table()->viewport()->repaint();
    }
}
BENCHMARK(BM_AllStoresViewFill)->Unit(benchmark::kMillisecond);

void BM_AllStoresWorkbook(benchmark::State& state) {
    installRegionalSettings(RegionalSettings::brazilian());
    TMemTable calculation(balanceFieldDefs()), comparison(balanceFieldDefs());
    loadRecords(calculation, 1.0);
    const AllStoresGrid grid = allStoresGrid(calculation, comparison, {kCalculation, kCalculation, false, 3});
    for (auto _ : state) {
        std::string bytes = allStoresWorkbook(grid);
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_AllStoresWorkbook)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    applyHugePagesFlag(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

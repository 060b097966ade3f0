// bench-deps: dashboard_model test_support
// A figure's evolution over 13 months against velmora-service on loopback: the whole load (13
// balance requests through the dashboard's connection, each answer's store record read), as
// the evolution window runs it one month at a time, for a calculation date of every month of
// 2019 in turn, so each load asks days the service has kept answers for after the first round.
#include <benchmark/benchmark.h>

#include <chrono>

#include "dashboard/model/FigureHistory.h"
#include "dashboard/model/PanelTable.h"
#include "platform/format/RegionalSettings.h"
#include "tests/support/ServiceProcess.h"

#include "HugePagesFlag.h"

using namespace sorvane;

namespace {

void BM_EvolutionLoad(benchmark::State& state) {
    installRegionalSettings(RegionalSettings::brazilian());
    test::ServiceProcess svc;
    TVelmoraConnection connection;
    connection.setURL(svc.baseUrl());
    connection.setCAFile(svc.caFile().string());
    connection.setAuthUser(svc.user());
    connection.setAuthPassword(svc.password());
    connection.setConnected(true);
    if (!connection.Connected()) {
        state.SkipWithError("no service");
        return;
    }
    const int row = panelRowOfLabel("Label6"); // Estoque: Vendas
    unsigned month = 1;
    int gaps = 0;
    for (auto _ : state) {
        const Date calculation = std::chrono::year(2019) / std::chrono::month(month) / std::chrono::day(19);
        month = month % 12 + 1;
        FigureHistory history(connection, row, 3, calculation);
        while (history.loadNext()) {
        }
        for (const ChartPoint& p : history.chart().points)
            gaps += p.state != PointState::Value;
        benchmark::DoNotOptimize(history.chart());
    }
    if (gaps) state.SkipWithError("months without a value");
    state.counters["requests"] =
        benchmark::Counter(double(state.iterations() * kHistoryMonths), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EvolutionLoad)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv) {
    applyHugePagesFlag(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// bench-deps: detail_model
// "Filtrar por valores..." opened on a column of 100 000 rows, the way the detail window opens
// it (the model reads the rows the filter lets through and counts the distinct values once):
// a text column of few values (a movement's kind), a text column of 8 000 names, an amount
// column of 9 000 distinct amounts, and an amount column of 100 000 distinct amounts (beyond
// the list's limit, so the message is all it shows). Also the Ok of a two-value choice.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>

#include "HugePagesFlag.h"
#include "detail/model/DetailModel.h"
#include "platform/format/RegionalSettings.h"

using namespace sorvane;

namespace {

constexpr int kRows = 100'000;

// BalMovimento-like rows: Movimento (8 kinds), Nome (8 000 names), Valor with 9 000 amounts, and
// Exato with an amount of its own on every row.
std::unique_ptr<TMemTable> makeTable() {
    installRegionalSettings(RegionalSettings::brazilian());
    auto t = std::make_unique<TMemTable>(std::vector<TFieldDef>{
        {"Movimento", TFieldType::String, 20},
        {"Nome", TFieldType::String, 60},
        {"Valor", TFieldType::Float, 0, "##,###,##0.00"},
        {"Exato", TFieldType::Float, 0, "##,###,##0.00"},
    });
    const char* kinds[] = {"BANCO", "CAIXA", "CARTAO", "CHEQUE", "DEPOSITO", "PIX", "SANGRIA", "SUPRIMENTO"};
    std::mt19937 rng(20190919);
    std::uniform_int_distribution<int> kind(0, 7), name(0, 7999), amount(0, 8999);
    TMemTableLoader loader(*t);
    for (int i = 0; i < kRows; ++i) {
        loader.beginRow();
        loader.setString(0, kinds[kind(rng)]);
        loader.setString(1, "CLIENTE " + std::to_string(name(rng)) + " DA SILVA");
        loader.setFloat(2, amount(rng) * 1.37);
        loader.setFloat(3, std::round(i * 13.7) / 100);
        loader.endRow();
    }
    loader.finish();
    return t;
}

void openChecklist(benchmark::State& state, int field) {
    const auto t = makeTable();
    std::size_t entries = 0;
    for (auto _ : state) {
        std::vector<std::uint32_t> rows(static_cast<std::size_t>(t->recordCount()));
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i] = static_cast<std::uint32_t>(t->visibleRowId(static_cast<int>(i)));
        const ValueChecklist list(*t, field, rows);
        entries = list.entries().size();
        benchmark::DoNotOptimize(entries);
    }
    state.counters["entries"] = static_cast<double>(entries);
}

void BM_ChecklistOpenFewTexts(benchmark::State& state) {
    openChecklist(state, 0);
}
void BM_ChecklistOpenManyNames(benchmark::State& state) {
    openChecklist(state, 1);
}
void BM_ChecklistOpenAmounts(benchmark::State& state) {
    openChecklist(state, 2);
}
void BM_ChecklistOpenBeyondTheLimit(benchmark::State& state) {
    openChecklist(state, 3);
}

// Ok with two kinds chosen: the condition, the filter over 100 000 rows, the description and
// the filtered total.
void BM_ChecklistApplyTwoValues(benchmark::State& state) {
    const auto t = makeTable();
    std::vector<std::uint32_t> rows(kRows);
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<std::uint32_t>(i);
    ValueChecklist list(*t, 0, rows);
    list.setAllShown(false);
    list.setChecked(0, true);
    list.setChecked(1, true);
    for (auto _ : state) {
        t->setFiltered(false);
        t->setFilter(list.choice().condition);
        t->setFiltered(true);
        benchmark::DoNotOptimize(t->recordCount());
    }
}

} // namespace

BENCHMARK(BM_ChecklistOpenFewTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChecklistOpenManyNames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChecklistOpenAmounts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChecklistOpenBeyondTheLimit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChecklistApplyTwoValues)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    applyHugePagesFlag(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

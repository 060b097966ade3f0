// bench-deps: detail_model
// The detail window's export of a 100 000-row BalVendas detail: the workbook's bytes (sheet,
// shared texts, styles, zipped), the CSV's bytes, and the whole export to a file through the
// safe write, each with the rows sorted by a text column as a user leaves them. Goal for the
// workbook: under 2 s.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "detail/model/DetailExport.h"
#include "detail/model/DetailModel.h"
#include "platform/format/RegionalSettings.h"

#include "HugePagesFlag.h"
#include "SalesAnswer.h"

using namespace sorvane;

namespace {

struct Loaded {
    DetailModel model;
    Loaded() {
        installRegionalSettings(RegionalSettings::brazilian());
        std::string error;
        model.load("BalVendas", json::parse(salesBody(), &error));
        if (!model.boundTable() || model.boundTable()->recordCount() != kRows)
            throw std::runtime_error("rows not loaded: " + error);
        model.selectColumn(model.boundTable()->fieldIndex("Nome"));
        model.sort(false);
    }
};

Loaded& loaded() {
    static Loaded l;
    return l;
}

void BM_DetailExport_WorkbookBytes(benchmark::State& state) {
    DetailModel& model = loaded().model;
    const DetailSheetTexts texts = detailSheetTexts(model);
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string bytes = detailWorkbook(*model.boundTable(), texts);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["rows"] = kRows;
    state.counters["KiB"] = double(size) / 1024;
}
BENCHMARK(BM_DetailExport_WorkbookBytes)->Unit(benchmark::kMillisecond);

void BM_DetailExport_CsvBytes(benchmark::State& state) {
    DetailModel& model = loaded().model;
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string bytes = detailCsv(*model.boundTable());
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["rows"] = kRows;
    state.counters["KiB"] = double(size) / 1024;
}
BENCHMARK(BM_DetailExport_CsvBytes)->Unit(benchmark::kMillisecond);

// What the user waits for after choosing the file: the bytes and the safe write.
void exportToFile(benchmark::State& state, DetailFileType type, const char* suffix) {
    DetailModel& model = loaded().model;
    const auto path = std::filesystem::temp_directory_path() /
                      ("sorvane-bench-detail-export-" + std::to_string(getpid()) + suffix);
    for (auto _ : state)
        exportDetail(model, path.string(), type);
    std::filesystem::remove(path);
    state.counters["rows"] = kRows;
}
void BM_DetailExport_XlsxFile(benchmark::State& state) {
    exportToFile(state, DetailFileType::Xlsx, ".xlsx");
}
void BM_DetailExport_CsvFile(benchmark::State& state) {
    exportToFile(state, DetailFileType::Csv, ".csv");
}
BENCHMARK(BM_DetailExport_XlsxFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetailExport_CsvFile)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    applyHugePagesFlag(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// bench-deps: report_qt dashboard_panel Qt6::Widgets Qt6::PrintSupport
// The balance report: preparing the page, opening the preview, and writing each export.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>

#include "dashboard/model/PanelTable.h"
#include "report/model/PdfWriter.h"
#include "report/model/PrintCommand.h"
#include "report/model/XlsxWriter.h"
#include "report/qt/Exports.h"
#include "report/qt/Painter.h"
#include "report/qt/PreviewWindow.h"

using namespace sorvane;
using namespace sorvane::report;

namespace {

// Fixed input for the benchmarks here. The figures are made up from a running number, so each call
// gives the same report and no service or database is needed.
PrintInput sampleInput() {
    PrintInput in;
    in.settings = RegionalSettings::brazilian();
    in.storeCode = "CORVELO";
    in.calculationDate = std::chrono::year(2019) / 9 / 19;
    in.calculationStamp = "Calculado em: 19/09/2019 08:15:00";
    // Every figure and percentage object, in the dashboard's panel order.
    int k = 0;
    // k counts across calls, figures and percentages alike, so every fifth object is negative and
    // red.
    const auto add = [&](std::string_view object, bool keepDesignColour) {
        const bool negative = ++k % 5 == 0;
        // Gives texts in Brazilian form with padded groups: k = 1 becomes "1.037,01", and k = 5
        // becomes "-5.185,05" (5 * 37 = 185).
        const QString text = QStringLiteral("%1%2.%3,%4")
                                 .arg(negative ? "-" : "")
                                 .arg(k)
                                 .arg(k * 37 % 1000, 3, 10, QLatin1Char('0'))
                                 .arg(k % 100, 2, 10, QLatin1Char('0'));
        in.figures.push_back({std::string(object), text.toStdString(),
                              negative ? Colour(255, 0, 0) : report::kBlack, keepDesignColour});
    };
    // A row's percentage, where it has one, directly follows its figure.
    for (const PanelRow& row : panelRows()) {
        add(row.reportObject, row.reportKeepsColour);
        if (row.hasPercentage()) add(row.percentReportObject, row.reportKeepsColour);
    }
    return in;
}

void BM_Prepare(benchmark::State& state) {
    const PrintInput in = sampleInput();
    for (auto _ : state)
        benchmark::DoNotOptimize(prepareReport(in));
}
BENCHMARK(BM_Prepare)->Unit(benchmark::kMillisecond);

// From the click to a painted preview: prepare, build the window, show and paint it.
void BM_OpenPreview(benchmark::State& state) {
    const PrintInput in = sampleInput();
    for (auto _ : state) {
        // The form lives for one iteration, so closing and destroying the window is timed too.
        TfrxPreviewForm form(prepareReport(in));
        form.resize(1600, 900);
        form.show();
        form.previewWidget()->updatePreview();
        // No event loop runs in a benchmark, so the pending show and paint events are delivered
        // here; without this the window might never be painted within the iteration.
        QApplication::processEvents();
        benchmark::DoNotOptimize(form.previewWidget()->pageCount());
    }
}
BENCHMARK(BM_OpenPreview)->Unit(benchmark::kMillisecond);

void BM_Export(benchmark::State& state) {
    // The argument is the ExportFormat value given to Arg in the registration below.
    const auto format = ExportFormat(state.range(0));
    const PrintInput in = sampleInput();
    // The directory and the exported file are removed when the function returns. All iterations
    // write to the same path, so from the second one on the file already exists.
    QTemporaryDir dir;
    const QString path =
        dir.filePath(QStringLiteral("out.") + QString::fromLatin1(exportFormatInfo(format).suffix));
    for (auto _ : state) {
        // Preparing is part of every export from the print button.
        exportReport(prepareReport(in), format, path);
    }
    // The benchmark's name shows only the number of the format; the label adds its suffix.
    state.SetLabel(exportFormatInfo(format).suffix);
}
BENCHMARK(BM_Export)
    ->Arg(int(ExportFormat::Pdf))
    ->Arg(int(ExportFormat::Jpeg))
    ->Arg(int(ExportFormat::Xlsx))
    ->Arg(int(ExportFormat::Html))
    ->Arg(int(ExportFormat::Xml))
    ->Unit(benchmark::kMillisecond);

// The project's own PDF and XLSX writers (the Windows build's), from the prepared page:
// the document in memory, and the whole export through the safe write.
void BM_OwnPdfDocument(benchmark::State& state) {
    // Prepared once outside the loop; building the display list is part of the measured work,
    // preparing the page is not.
    const Report r = prepareReport(sampleInput());
    for (auto _ : state)
        benchmark::DoNotOptimize(pdfDocument(buildDisplayList(r), r.exportFileName));
}
BENCHMARK(BM_OwnPdfDocument)->Unit(benchmark::kMillisecond);

void BM_OwnXlsxDocument(benchmark::State& state) {
    const Report r = prepareReport(sampleInput());
    const RegionalSettings settings = RegionalSettings::brazilian();
    // Both the sheet's layout and the document made from it are timed.
    for (auto _ : state)
        benchmark::DoNotOptimize(xlsxDocument(layoutSheet(r, settings)));
}
BENCHMARK(BM_OwnXlsxDocument)->Unit(benchmark::kMillisecond);

void BM_OwnExport(benchmark::State& state) {
    // Argument 0 selects the PDF writer and 1 the XLSX writer.
    const bool pdf = state.range(0) == 0;
    const PrintInput in = sampleInput();
    QTemporaryDir dir;
    const std::string path =
        dir.filePath(pdf ? QStringLiteral("out.pdf") : QStringLiteral("out.xlsx")).toStdString();
    for (auto _ : state) {
        // Preparing is part of every export from the print button.
        if (pdf)
            writePdf(prepareReport(in), path);
        else
            writeXlsx(prepareReport(in), path, in.settings);
    }
    state.SetLabel(pdf ? "pdf" : "xlsx");
}
BENCHMARK(BM_OwnExport)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RenderImage(benchmark::State& state) {
    const Report r = prepareReport(sampleInput());
    for (auto _ : state)
        benchmark::DoNotOptimize(renderImage(r, 150));
}
BENCHMARK(BM_RenderImage)->Unit(benchmark::kMillisecond);

} // namespace

// Written out instead of BENCHMARK_MAIN because a QApplication has to exist before any widget is
// created and must outlive the benchmarks that show one.
int main(int argc, char** argv) {
    // Qt reads this variable while QApplication is constructed, so it is set first. "offscreen"
    // lets the benchmarks run without a display; a platform already chosen in the environment is
    // kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication takes the options it knows out of argc and argv, leaving the rest for the
    // benchmark library.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#pragma once
// Writing a prepared report to files: PDF, JPEG, XLSX, HTML and spreadsheet XML (the 2003
// format), our own prepared-report file, and printing. Every writer goes through a
// temporary file next to the target and replaces the target only when complete, so a
// failure never leaves a half-written file under the chosen name.
#include <QString>
#include <stdexcept>
#include <vector>

#include "platform/format/RegionalSettings.h"
#include "report/Report.h"

class QPrinter;

namespace sorvane::report {

// A failed export or print; the message is Portuguese and meant for the user.
class ExportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class ExportFormat { Pdf, Jpeg, Xlsx, Html, Xml };

struct ExportFormatInfo {
    ExportFormat format;
    const char* menuText; // preview's export menu
    const char* filter;   // file dialog filter
    const char* suffix;   // without the dot
    bool proposesName;    // proposes the report's export file name
};
const std::vector<ExportFormatInfo>& exportFormats();
const ExportFormatInfo& exportFormatInfo(ExportFormat format);

// Resolution of the JPEG export and its quality.
inline constexpr double kJpegDpi = 150.0;
inline constexpr int kJpegQuality = 90;
inline constexpr int kPdfDpi = 1200;

// All throw ExportError. settings: how figure texts are read back as numbers (XLSX, XML).
void exportReport(const Report& report, ExportFormat format, const QString& path,
                  const RegionalSettings& settings = regionalSettings());
void exportPdf(const Report& report, const QString& path);
void exportJpeg(const Report& report, const QString& path);
void exportXlsx(const Report& report, const QString& path,
                const RegionalSettings& settings = regionalSettings());
void exportHtml(const Report& report, const QString& path);
void exportXml(const Report& report, const QString& path,
               const RegionalSettings& settings = regionalSettings());

// Our prepared-report file: the whole filled page, to be opened again in the preview.
inline constexpr const char* kPreparedReportFilter = "Relatório preparado (*.balrep)";
inline constexpr const char* kPreparedReportSuffix = "balrep";
void saveReport(const Report& report, const QString& path);
Report openReport(const QString& path); // throws ReportError

// Prints the page on the printer as it is set up (A4 landscape, full sheet).
void printReport(const Report& report, QPrinter& printer);

// The page laid out in rows and columns for the spreadsheet exports: the cell edges are
// the objects' edges, edges closer than a small tolerance taken as one.
struct GridCell {
    const ReportObject* object;
    int row, column, rowSpan, columnSpan;
};
struct GridLayout {
    std::vector<double> columnEdges; // mm from the printable area's left, size = columns + 1
    std::vector<double> rowEdges;    // mm from its top, size = rows + 1
    std::vector<GridCell> cells;     // text objects, by row then column
    int rows() const { return int(rowEdges.size()) - 1; }
    int columns() const { return int(columnEdges.size()) - 1; }
};
GridLayout layoutGrid(const Report& report);

// A figure text ("1.234,56", "-0,50") as a number under settings; false when it is not one.
bool figureNumber(const QString& text, const RegionalSettings& settings, double& value);

} // namespace sorvane::report

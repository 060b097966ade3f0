#pragma once
// The file formats the preview exports to and our prepared-report file: names, dialog
// filters and suffixes, and the fixed settings of the picture formats.
#include <span>

namespace sorvane::report {

enum class ExportFormat { Pdf, Jpeg, Xlsx, Html, Xml };

struct ExportFormatInfo {
    ExportFormat format;
    const char* menuText;  // preview's export menu
    const char* filter;    // file dialog filter
    const char* suffix;    // without the dot
    const char* shortName; // "PDF": the quick export button names the format with it
};
std::span<const ExportFormatInfo> exportFormats();
const ExportFormatInfo& exportFormatInfo(ExportFormat format);

// Resolution of the JPEG export and its quality; resolution of the PDF's drawing.
inline constexpr double kJpegDpi = 150.0;
inline constexpr int kJpegQuality = 90;
inline constexpr int kPdfDpi = 1200;

// Our prepared-report file: the whole filled page, to be opened again in the preview.
inline constexpr const char* kPreparedReportFilter = "Relatório preparado (*.balrep)";
inline constexpr const char* kPreparedReportSuffix = "balrep";

} // namespace sorvane::report

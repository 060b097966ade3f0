/*
 * Sends a report to the writer for the chosen format; the regional settings go on to the XLSX and
 * XML writers alone.
 */
#include "report/win32/Exports.h"

#include "report/model/HtmlExport.h"
#include "report/model/PdfWriter.h"
#include "report/model/XlsxWriter.h"
#include "report/model/XmlExport.h"

namespace sorvane::report {

void exportReport(const Report& report, ExportFormat format, const std::string& path,
                  const RegionalSettings& settings) {
    // There is no default branch, so a new format needs its own case here to be written.
    switch (format) {
    case ExportFormat::Pdf:
        return writePdf(report, path);
    case ExportFormat::Jpeg:
        return exportJpeg(report, path);
    case ExportFormat::Xlsx:
        return writeXlsx(report, path, settings);
    case ExportFormat::Html:
        return exportHtml(report, path);
    case ExportFormat::Xml:
        return exportXml(report, path, settings);
    }
}

} // namespace sorvane::report

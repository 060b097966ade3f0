/*
 * Hands a report to the writer of the chosen format. PDF, JPEG and XLSX take the path as a
 * QString, while the model's HTML and XML writers take it as UTF-8.
 */
#include "report/qt/Exports.h"

#include "report/qt/QtTypes.h"

namespace sorvane::report {

void exportReport(const Report& report, ExportFormat format, const QString& path,
                  const RegionalSettings& settings) {
    switch (format) {
    case ExportFormat::Pdf:
        return exportPdf(report, path);
    case ExportFormat::Jpeg:
        return exportJpeg(report, path);
    case ExportFormat::Xlsx:
        return exportXlsx(report, path, settings);
    case ExportFormat::Html:
        return exportHtml(report, toUtf8(path));
    case ExportFormat::Xml:
        return exportXml(report, toUtf8(path), settings);
    }
}

} // namespace sorvane::report

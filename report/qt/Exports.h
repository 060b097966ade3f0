#pragma once
// Writing a prepared report to files through the Qt back ends: PDF (QPdfWriter), JPEG,
// XLSX (libxlsxwriter) and printing, and the one entry point for all five export formats
// (HTML and spreadsheet XML come from the model). Every writer goes through the safe
// whole-file write, so a failure never leaves a half-written file under the chosen name.
#include <QString>

#include "platform/format/RegionalSettings.h"
#include "report/model/ExportFormats.h"
#include "report/model/HtmlExport.h"
#include "report/model/PreparedReport.h"
#include "report/model/Report.h"
#include "report/model/SafeWrite.h"
#include "report/model/XmlExport.h"

class QPagedPaintDevice;
class QPrinter;

namespace sorvane::report {

// All throw ExportError. settings: how figure texts are read back as numbers (XLSX, XML).
void exportReport(const Report& report, ExportFormat format, const QString& path,
                  const RegionalSettings& settings = regionalSettings());
void exportPdf(const Report& report, const QString& path);
void exportJpeg(const Report& report, const QString& path);
void exportXlsx(const Report& report, const QString& path,
                const RegionalSettings& settings = regionalSettings());

// Sets a printer's or PDF writer's page to the report's paper and orientation, without
// margins: the drawing places the content inside the report's own margins.
void setReportPage(QPagedPaintDevice& device, const Report& report);

// Prints the page on the printer on the report's paper, full sheet.
void printReport(const Report& report, QPrinter& printer);

} // namespace sorvane::report

// Printing: the display list drawn by QPainter on the printer's full sheet.
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <algorithm>

#include "report/qt/Exports.h"
#include "report/qt/Painter.h"
#include "report/qt/QtTypes.h"

namespace sorvane::report {

void setReportPage(QPagedPaintDevice& device, const Report& report) {
    const SizeMm sheet = report.paperSize;
    // The size is given upright and the orientation turns it: a 297 x 210 landscape sheet is
    // passed as 210 x 297 with Landscape and comes out 297 wide.
    const QSizeF portrait(std::min(sheet.width, sheet.height), std::max(sheet.width, sheet.height));
    device.setPageLayout(QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                                     report.landscape() ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(), QPageLayout::Millimeter));
}

// Sets the full page, name and sheet again, so the report's own paper prevails over one picked in
// a print dialog.
void printReport(const Report& report, QPrinter& printer) {
    printer.setFullPage(true);
    printer.setDocName(toQString(report.exportFileName));
    setReportPage(printer, report);
    QPainter painter;
    if (!painter.begin(&printer))
        throw ExportError("Não foi possível iniciar a impressão na impressora \"" +
                          toUtf8(printer.printerName()) + "\".");
    renderReport(painter, report, printer.paperRect(QPrinter::DevicePixel));
    // Ended explicitly because the painter's destructor would discard the result.
    if (!painter.end()) throw ExportError("A impressão não foi concluída.");
}

} // namespace sorvane::report

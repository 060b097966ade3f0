// Printing: the display list drawn by QPainter on the printer's full sheet.
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include "report/qt/Exports.h"
#include "report/qt/Painter.h"
#include "report/qt/QtTypes.h"

namespace sorvane::report {

void printReport(const Report& report, QPrinter& printer) {
    printer.setFullPage(true);
    printer.setDocName(toQString(report.exportFileName));
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(report.landscape() ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(), QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(&printer))
        throw ExportError("Não foi possível iniciar a impressão na impressora \"" +
                          toUtf8(printer.printerName()) + "\".");
    renderReport(painter, report, printer.paperRect(QPrinter::DevicePixel));
    if (!painter.end()) throw ExportError("A impressão não foi concluída.");
}

} // namespace sorvane::report

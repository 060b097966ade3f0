// The PDF export: the display list drawn by QPainter on QPdfWriter, in memory first.
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

#include "report/qt/Exports.h"
#include "report/qt/Painter.h"
#include "report/qt/QtTypes.h"

namespace sorvane::report {

void exportPdf(const Report& report, const QString& path) {
    const std::string target = toUtf8(path);
    checkTarget(target);
    // The page is made in memory first: the PDF writer does not notice a write cut short.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setResolution(kPdfDpi);
        pdf.setTitle(toQString(report.exportFileName));
        pdf.setCreator(QStringLiteral("Sorvane"));
        setReportPage(pdf, report);
        const std::string failed = "Não foi possível gerar o PDF de \"" + nativePath(target) + "\".";
        QPainter painter;
        if (!painter.begin(&pdf)) throw ExportError(failed);
        renderReport(painter, report, QRectF(0, 0, pdf.width(), pdf.height()));
        if (!painter.end()) throw ExportError(failed);
    }
    writeWholeFile(target, std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

} // namespace sorvane::report

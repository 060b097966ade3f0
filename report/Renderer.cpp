/*
 * Turns a report measured in millimetres into painting calls on a device of any resolution.
 * renderReport works out device units per millimetre from the target rectangle and puts positions,
 * sizes and fonts through that scale, while reportFont picks a family that is installed.
 * renderImage takes the same path for a new picture of the paper's size. The report is only read,
 * and the painter's state is put back at the end.
 */
#include "report/Renderer.h"

#include <QFontDatabase>
#include <QPaintDevice>
#include <QPainter>

namespace sorvane::report {

namespace {

QStringList familiesFor(const QString& family) {
    QStringList list{family};
    if (family.compare(QLatin1String("Arial Narrow"), Qt::CaseInsensitive) == 0)
        list << QStringLiteral("Liberation Sans Narrow");
    else if (family.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0)
        list << QStringLiteral("Liberation Sans");
    return list;
}

const QColor kHighlight(255, 235, 59);

} // namespace

QFont reportFont(const ReportObject& object, double pointSize) {
    QFont font;
    const QStringList families = familiesFor(object.fontFamily);
    // Prefer the real family when installed, else its metric match.
    QString chosen = families.back();
    // With neither family installed the last entry stands: "Arial" then gives "Liberation Sans",
    // and a family without a known match gives itself.
    for (const QString& f : families)
        if (QFontDatabase::hasFamily(f)) {
            chosen = f;
            break;
        }
    font.setFamilies({chosen});
    font.setPointSizeF(pointSize);
    font.setBold(object.bold);
    font.setItalic(object.italic);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

void renderReport(QPainter& painter, const Report& report, const QRectF& sheetRect,
                  const RenderOptions& options) {
    // Both scales divide by the paper size, which must not be zero. They differ slightly where the
    // sheet is rounded to whole pixels: A4 landscape at 150 dpi gives 1754 / 297 = 5.906 and 1240
    // / 210 = 5.905.
    const double sx = sheetRect.width() / report.paperSize.width(); // device units per mm
    const double sy = sheetRect.height() / report.paperSize.height();
    const QPointF origin =
        sheetRect.topLeft() + QPointF(report.margins.left() * sx, report.margins.top() * sy);
    const auto toDevice = [&](const QRectF& mm) {
        return QRectF(origin.x() + mm.left() * sx, origin.y() + mm.top() * sy, mm.width() * sx,
                      mm.height() * sy);
    };
    // Font sizes: a point is 25.4/72 mm; the device turns points into its units at its dpi.
    const double dpi = painter.device() ? painter.device()->logicalDpiY() : 96.0;
    // sy * 25.4 is the sheet's own units per inch, so the quotient is its zoom: a sheet drawn at
    // 48 units per inch on a 96 dpi device halves an 8 point font to 4.
    const double pointScale = sy * 25.4 / dpi;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    if (options.paintPaper) painter.fillRect(sheetRect, Qt::white);
    if (report.bandFill.isValid()) painter.fillRect(toDevice(report.band), report.bandFill);

    for (const ReportObject& obj : report.objects) {
        if (obj.kind == ObjectKind::Line) {
            QPen pen(obj.colour);
            pen.setWidthF(kLineWidth * sy);
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            const QRectF r = toDevice(obj.rect);
            painter.drawLine(QPointF(r.left(), r.top()), QPointF(r.right(), r.top()));
            continue;
        }
        const QRectF cell = toDevice(obj.rect);
        const bool marked =
            !options.highlight.isEmpty() && obj.name.compare(options.highlight, Qt::CaseInsensitive) == 0;
        if (marked)
            painter.fillRect(cell, kHighlight);
        else if (obj.fill.isValid())
            painter.fillRect(cell, obj.fill);
        // Skips before the inner save, so that save and restore stay paired.
        if (obj.text.isEmpty()) continue;
        painter.save();
        // Intersecting keeps a clip the caller has already set.
        painter.setClipRect(cell, Qt::IntersectClip);
        painter.setFont(reportFont(obj, obj.fontSize * pointScale));
        painter.setPen(obj.colour);
        const QRectF inner = cell.adjusted(kGapX * sx, kGapY * sy, -kGapX * sx, -kGapY * sy);
        // One line per cell: no word wrap; what does not fit is cut at the cell's edge.
        painter.drawText(inner, int(obj.alignment) | Qt::TextSingleLine | Qt::TextDontClip, obj.text);
        painter.restore();
    }
    painter.restore();
}

QImage renderImage(const Report& report, double dpi, const RenderOptions& options) {
    const QSize size(qRound(report.paperSize.width() / 25.4 * dpi),
                     qRound(report.paperSize.height() / 25.4 * dpi));
    QImage image(size, QImage::Format_RGB32);
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // A new QImage has uninitialised pixels, so this fill is needed when the options leave the
    // paper out.
    image.fill(Qt::white);
    QPainter painter(&image);
    renderReport(painter, report, QRectF(QPointF(0, 0), QSizeF(size)), options);
    painter.end();
    return image;
}

} // namespace sorvane::report

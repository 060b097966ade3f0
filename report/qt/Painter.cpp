/*
 * Draws a report by scaling its display list from millimetres to a rectangle on the paint device.
 * renderImage prepares an image and calls renderReport, which builds the list and passes it to
 * paintDisplayList; that asks reportFont for the font of each text. The one state kept between
 * calls is the table of chosen font families in installedFamily, guarded by a mutex.
 */
#include "report/qt/Painter.h"

#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <QPaintDevice>
#include <QPainter>

#include "report/qt/QtTypes.h"

namespace sorvane::report {

namespace {

// The installed family for a designed one, looked up in the font database once.
QString installedFamily(const std::string& family) {
    // Shared by the whole process; the lock is held until the return, so that two threads can't
    // look up and insert at once.
    static QMutex mutex;
    static QHash<QString, QString> chosen;
    const QString key = toQString(family);
    const QMutexLocker lock(&mutex);
    const auto it = chosen.constFind(key);
    if (it != chosen.constEnd()) return *it;
    const std::vector<std::string> families = fontFamiliesFor(family);
    // The first installed name in list order wins; the last is taken when none is installed. The
    // list must therefore not be empty.
    QString pick = toQString(families.back());
    for (const std::string& f : families)
        if (QFontDatabase::hasFamily(toQString(f))) {
            pick = toQString(f);
            break;
        }
    chosen.insert(key, pick);
    return pick;
}

} // namespace

QFont reportFont(const FontSpec& spec, double pointSize) {
    QFont font;
    font.setFamilies({installedFamily(spec.family)});
    font.setPointSizeF(pointSize);
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    // Kerning and hinting would alter letter spacing and shapes by size and device; without them
    // text keeps its proportions between preview, print and image.
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Items are painted in list order, so later ones cover earlier ones. The sheet's width and height
// must not be zero, as both scales divide by them.
void paintDisplayList(QPainter& painter, const DisplayList& list, const QRectF& sheetRect) {
    const double sx = sheetRect.width() / list.sheet.width; // device units per mm
    const double sy = sheetRect.height() / list.sheet.height;
    const auto toDevice = [&](const RectMm& mm) {
        return QRectF(sheetRect.left() + mm.left * sx, sheetRect.top() + mm.top * sy, mm.width * sx,
                      mm.height * sy);
    };
    // Font sizes: a point is 25.4/72 mm; the device turns points into its units at its dpi.
    const double dpi = painter.device() ? painter.device()->logicalDpiY() : 96.0;
    // A size of p points should cover p * 25.4 / 72 * sy device units, and Qt draws q points as q
    // * dpi / 72, hence this factor. At 300 dpi and full size sy is 300 / 25.4 and the factor is
    // 1; a preview at half size gets 0.5.
    const double pointScale = sy * 25.4 / dpi;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const DisplayItem& item : list.items) {
        if (const auto* fill = std::get_if<FillItem>(&item)) {
            painter.fillRect(toDevice(fill->box), toQColor(fill->colour));
        } else if (const auto* line = std::get_if<LineItem>(&item)) {
            QPen pen(toQColor(line->colour));
            pen.setWidthF(line->width * sy);
            // Flat ends stop exactly at the end points; a square cap would add half the line's
            // width at each end.
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            painter.drawLine(QPointF(sheetRect.left() + line->x1 * sx, sheetRect.top() + line->y1 * sy),
                             QPointF(sheetRect.left() + line->x2 * sx, sheetRect.top() + line->y2 * sy));
        } else if (const auto* text = std::get_if<TextItem>(&item)) {
            // Saved for each text: the clip is intersected with the current one, so without the
            // restore the next cell would be cut by this cell's box as well. Intersecting also
            // respects a clip the caller has set.
            painter.save();
            if (text->clip) painter.setClipRect(toDevice(text->clipBox), Qt::IntersectClip);
            painter.setFont(reportFont(text->font, text->font.pointSize * pointScale));
            painter.setPen(toQColor(text->colour));
            // One line per cell: no word wrap; what does not fit is cut at the clip edge.
            painter.drawText(toDevice(text->box),
                             int(toQtAlignment(text->alignment)) | Qt::TextSingleLine | Qt::TextDontClip,
                             toQString(text->text));
            painter.restore();
        }
    }
    painter.restore();
}

void renderReport(QPainter& painter, const Report& report, const QRectF& sheetRect,
                  const DisplayOptions& options) {
    paintDisplayList(painter, buildDisplayList(report, options), sheetRect);
}

QImage renderImage(const Report& report, double dpi, const DisplayOptions& options) {
    // Rounded to whole pixels: 210 x 297 mm at 300 dpi gives 2480 x 3508.
    const QSize size(qRound(report.paperSize.width / 25.4 * dpi),
                     qRound(report.paperSize.height / 25.4 * dpi));
    QImage image(size, QImage::Format_RGB32);
    // 300 dpi is 11811 dots per metre. It is set before the painter starts because
    // paintDisplayList reads the device's dpi to size the fonts.
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // A new QImage holds undefined pixels, so the paper has to be painted white first.
    image.fill(Qt::white);
    QPainter painter(&image);
    // Uses the rounded pixel size, so the sheet fills the image to its edges.
    renderReport(painter, report, QRectF(QPointF(0, 0), QSizeF(size)), options);
    painter.end();
    return image;
}

} // namespace sorvane::report

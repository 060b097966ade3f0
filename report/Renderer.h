#pragma once
// Paints a prepared report on any Qt paint device: the preview, QPdfWriter, QPrinter or an
// image. Positions and sizes are in millimetres; fonts are sized for the device, so the
// sheet looks the same at every resolution.
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

#include "report/Report.h"

class QPainter;

namespace sorvane::report {

struct RenderOptions {
    QString highlight;      // name of an object to mark (the preview's find), empty for none
    bool paintPaper = true; // white sheet under the band
};

// Paints the whole sheet into sheetRect, given in the painter's device coordinates and
// covering the paper (not only the printable area). Texts wider than their cell are clipped.
void renderReport(QPainter& painter, const Report& report, const QRectF& sheetRect,
                  const RenderOptions& options = {});

// The sheet as an image at dpi dots per inch (the image carries that resolution).
QImage renderImage(const Report& report, double dpi, const RenderOptions& options = {});

// The font of a text object at pointSize points, with its metric match where the
// family itself is absent (Arial -> Liberation Sans, Arial Narrow -> Liberation Sans Narrow).
QFont reportFont(const ReportObject& object, double pointSize);

// Inner gap between a cell's edge and its text, in mm.
inline constexpr double kGapX = 0.53;
inline constexpr double kGapY = 0.26;
// Width of the report's lines (one pixel of the designer's screen), in mm.
inline constexpr double kLineWidth = 0.26;

} // namespace sorvane::report

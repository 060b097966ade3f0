#pragma once
// Draws the report's display list on any Qt paint device: the preview, QPdfWriter, QPrinter
// or an image. Fonts are sized for the device, so the sheet looks the same at every
// resolution.
#include <QFont>
#include <QImage>
#include <QRectF>

#include "report/model/DisplayList.h"

class QPainter;

namespace sorvane::report {

// Draws list into sheetRect, given in the painter's device coordinates and covering the
// paper (not only the printable area). Texts wider than their cell are clipped.
void paintDisplayList(QPainter& painter, const DisplayList& list, const QRectF& sheetRect);

// The report's display list drawn into sheetRect.
void renderReport(QPainter& painter, const Report& report, const QRectF& sheetRect,
                  const DisplayOptions& options = {});

// The sheet as an image at dpi dots per inch (the image carries that resolution).
QImage renderImage(const Report& report, double dpi, const DisplayOptions& options = {});

// The font of a text at pointSize points: its family when installed, else its metric match.
// Which family is installed is looked up once per family and process.
QFont reportFont(const FontSpec& font, double pointSize);

} // namespace sorvane::report

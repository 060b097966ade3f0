#include "dashboard/qt/SectionPicture.h"

#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

#include "dashboard/qt/PanelWidgets.h"

namespace sorvane {

TSectionPicture::TSectionPicture(QWidget* parent, const QImage& picture) : QLabel(parent), picture_(picture) {
    setPixmap(QPixmap::fromImage(picture));
    // The picture covers its whole rectangle, so the white under it is not painted first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TSectionPicture::addFigure(TFigureLabel* label) {
    Q_ASSERT(label->parentWidget() == parentWidget());
    figures_.push_back(Figure{label, {}, {}, {}, false, false});
    figureChanged(label, true);
}

void TSectionPicture::removeFigure(const TFigureLabel* label) {
    const auto found =
        std::find_if(figures_.begin(), figures_.end(), [label](const Figure& f) { return f.label == label; });
    if (found == figures_.end()) return;
    update(found->place);
    figures_.erase(found);
}

void TSectionPicture::figureChanged(const TFigureLabel* label, bool relaidOut) {
    for (Figure& f : figures_) {
        if (f.label != label) continue;
        f.pending = true;
        f.relaidOut = f.relaidOut || relaidOut;
        break;
    }
    if (scheduled_) return;
    scheduled_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            scheduled_ = false;
            showChanges();
        },
        Qt::QueuedConnection);
}

QRect TSectionPicture::placeOf(const TFigureLabel& label) const {
    return label.isHidden() ? QRect() : label.geometry().translated(-pos());
}

void TSectionPicture::showChanges() {
    // One rectangle around every changed place: a paint clipped to a rectangle blends the
    // glyphs in one pass, where a clip of many rectangles goes through them pixel by pixel.
    QRect dirty;
    for (Figure& f : figures_) {
        if (!f.pending) continue;
        const QRect place = placeOf(*f.label);
        const QColor colour = f.label->fontColour();
        const bool same = !f.relaidOut && place == f.place && colour == f.colour && f.label->text() == f.text;
        f.pending = f.relaidOut = false;
        if (same) continue;
        // Old and new place lie on one row against the same right edge: their union is the
        // rectangle to repaint.
        dirty |= f.place.united(place);
        f.place = place;
        f.colour = colour;
        f.text = f.label->text();
    }
    if (!dirty.isEmpty()) update(dirty);
}

void TSectionPicture::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QRect area = event->rect();
    // The picture's pixels copied as they are, in the format of what is painted on (the window's
    // back buffer), rather than converted pixel by pixel at every paint.
    const QPaintDevice* device = p.paintEngine()->paintDevice();
    const QImage::Format format = device && device->devType() == QInternal::Image
                                      ? static_cast<const QImage*>(device)->format()
                                      : QImage::Format_RGB32;
    if (inDeviceFormat_.format() != format) inDeviceFormat_ = picture_.convertToFormat(format);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPoint(0, 0), inDeviceFormat_); // clipped to the area painted: a copy of its lines
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (const Figure& f : figures_) {
        const QRect place = placeOf(*f.label);
        if (place.intersects(area)) f.label->drawText(p, place.topLeft());
    }
}

} // namespace sorvane

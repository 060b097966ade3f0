/*
 * Paints a dark green abstract picture from a seed and shows it stretched over a parent widget.
 * The picture is painted once, when the widget is constructed, and a repaint only scales the
 * stored image to the current rectangle. An event filter on the parent keeps the widget at the
 * parent's size and beneath its siblings.
 */
#include "dashboard/qt/Background.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <random>

namespace sorvane {

namespace {
// Drawn once at this size and stretched, as a designed bitmap would be.
constexpr QSize kDesignSize(600, 400);
} // namespace

QImage drawBackgroundPattern(QSize size, unsigned seed) {
    if (size.isEmpty()) size = kDesignSize;
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width();
    const qreal h = size.height();

    QLinearGradient base(0, 0, w, h);
    base.setColorAt(0.0, QColor(6, 48, 30));
    base.setColorAt(0.5, QColor(12, 74, 44));
    base.setColorAt(1.0, QColor(4, 36, 22));
    p.fillRect(image.rect(), base);

    // Glows and curves draw from this one generator in turn, so adding or removing a draw changes
    // everything painted after it.
    std::mt19937 random(seed);
    std::uniform_real_distribution<qreal> unit(0.0, 1.0);
    // Soft glows.
    for (int i = 0; i < 9; ++i) {
        const QPointF c(unit(random) * w, unit(random) * h);
        // For a 600 by 400 picture the radius lies between 90 and 300 pixels.
        const qreal r = (0.15 + 0.35 * unit(random)) * std::max(w, h);
        QRadialGradient glow(c, r);
        glow.setColorAt(0.0, QColor(40, 140, 80, 70));
        glow.setColorAt(1.0, QColor(40, 140, 80, 0));
        p.fillRect(image.rect(), glow);
    }
    // Sweeping curves.
    for (int i = 0; i < 26; ++i) {
        QPainterPath path;
        const qreal y0 = unit(random) * h;
        path.moveTo(-10, y0);
        path.cubicTo(w * unit(random), h * unit(random), w * unit(random), h * unit(random), w + 10,
                     unit(random) * h);
        QColor line(90 + int(80 * unit(random)), 190 + int(50 * unit(random)), 120,
                    25 + int(40 * unit(random)));
        p.setPen(QPen(line, 0.8 + 2.5 * unit(random)));
        p.drawPath(path);
    }
    // Fine diagonal hatching for texture.
    p.setPen(QPen(QColor(0, 0, 0, 28), 1));
    // Starting at -h covers the lower left corner too: with a height of 400 the first line runs
    // from (-400, 0) to (0, 400).
    for (qreal x = -h; x < w; x += 6)
        p.drawLine(QPointF(x, 0), QPointF(x + h, h));
    return image;
}

TBackgroundImage::TBackgroundImage(QWidget* parent, unsigned seed)
    : QWidget(parent), picture_(drawBackgroundPattern(kDesignSize, seed)) {
    // The widget covers the whole parent, so mouse events have to pass through it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (parent) {
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }
    lower();
}

bool TBackgroundImage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        lower();
    }
    // The base result lets the parent go on to handle its own resize.
    return QWidget::eventFilter(watched, event);
}

void TBackgroundImage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(rect(), picture_);
}

} // namespace sorvane

/*
 * Stateless inline converters, each usable by itself: text crosses as UTF-8, and an invalid colour
 * stays invalid both ways.
 */
#pragma once
// Conversions between the report model's plain types and Qt's, at the Qt back ends' edge.
#include <QColor>
#include <QRectF>
#include <QString>
#include <string_view>

#include "report/model/Geometry.h"

namespace sorvane::report {

// The length is passed along, so the view need not end in a zero byte.
inline QString toQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

inline std::string toUtf8(const QString& text) {
    return text.toUtf8().toStdString();
}

inline QColor toQColor(Colour c) {
    return c.isValid() ? QColor(c.red(), c.green(), c.blue()) : QColor();
}

// Alpha is dropped; only red, green and blue are carried over.
inline Colour fromQColor(const QColor& c) {
    return c.isValid() ? Colour(c.red(), c.green(), c.blue()) : Colour();
}

// Values not named here fall back to left and top. Right with Center gives AlignRight |
// AlignVCenter.
inline Qt::Alignment toQtAlignment(Alignment a) {
    const Qt::Alignment h = a.horizontal == HAlign::Right    ? Qt::AlignRight
                            : a.horizontal == HAlign::Center ? Qt::AlignHCenter
                                                             : Qt::AlignLeft;
    const Qt::Alignment v = a.vertical == VAlign::Center   ? Qt::AlignVCenter
                            : a.vertical == VAlign::Bottom ? Qt::AlignBottom
                                                           : Qt::AlignTop;
    return h | v;
}

} // namespace sorvane::report

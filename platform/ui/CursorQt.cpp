/*
 * Shows Qt's busy cursor as an application-wide override while a guard lives; overrides stack, so
 * guards may nest.
 */
#include "platform/ui/Cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace sorvane::ui {

BusyCursor::BusyCursor() {
    if (qGuiApp) {
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
        active_ = true;
    }
}

BusyCursor::~BusyCursor() {
    if (active_ && qGuiApp) QGuiApplication::restoreOverrideCursor();
}

} // namespace sorvane::ui

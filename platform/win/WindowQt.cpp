/*
 * Shows, hides and sizes Qt widgets, treating a child differently from a top-level window when
 * maximising.
 */
#include "platform/win/Window.h"

#include <QWidget>

namespace sorvane::win {

void fitToParent(QWidget* window) {
    if (!window || window->isWindow()) return;
    // A child's geometry is relative to its parent, so the parent's contents rectangle fits
    // unchanged.
    if (QWidget* parent = window->parentWidget()) window->setGeometry(parent->contentsRect());
}

void showWindow(QWidget* window, ShowCommand command) {
    if (!window) return;
    switch (command) {
    case ShowCommand::Hide:
        window->hide();
        break;
    case ShowCommand::ShowMaximized:
        if (window->isWindow()) {
            window->showMaximized();
        } else {
            // Sized before showing, so the child first appears filled.
            fitToParent(window);
            window->show();
        }
        window->raise();
        break;
    case ShowCommand::ShowNormal:
        window->show();
        window->raise();
        break;
    }
}

} // namespace sorvane::win

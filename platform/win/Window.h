#pragma once
// Showing and hiding a window the way the host's window calls do. A child window "maximised"
// fills its parent's client area; a top-level window is maximised on its screen.
class QWidget;

namespace sorvane::win {

enum class ShowCommand { Hide, ShowMaximized, ShowNormal };

// Nothing happens for a null window.
void showWindow(QWidget* window, ShowCommand command);

// Makes a child window fill its parent's client area (nothing for a top-level window).
void fitToParent(QWidget* window);

} // namespace sorvane::win

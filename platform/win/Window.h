#pragma once
// Showing and hiding a window the way the host's window calls do. A child window "maximised"
// fills its parent's client area; a top-level window is maximised on its screen. Nothing
// happens for a null window.
#if defined(_WIN32)
struct HWND__;
#else
class QWidget;
#endif

namespace sorvane::win {

#if defined(_WIN32)
using NativeWindow = HWND__*; // ShowWindow on the handle
#else
using NativeWindow = QWidget*; // the widget stands in for the handle
#endif

enum class ShowCommand { Hide, ShowMaximized, ShowNormal };

void showWindow(NativeWindow window, ShowCommand command);

#if !defined(_WIN32)
// Makes a child widget fill its parent's client area (nothing for a top-level window).
void fitToParent(QWidget* window);
#endif

} // namespace sorvane::win

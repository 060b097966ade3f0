// The window calls on Windows: ShowWindow itself; a maximised child fills its parent's client
// area by the system's own rule.
#include "platform/win/Window.h"

#include <windows.h>

namespace sorvane::win {

void showWindow(NativeWindow window, ShowCommand command) {
    if (!window) return;
    switch (command) {
    case ShowCommand::Hide:
        ShowWindow(window, SW_HIDE);
        break;
    case ShowCommand::ShowMaximized:
        ShowWindow(window, SW_SHOWMAXIMIZED);
        break;
    case ShowCommand::ShowNormal:
        ShowWindow(window, SW_SHOWNORMAL);
        break;
    }
}

} // namespace sorvane::win

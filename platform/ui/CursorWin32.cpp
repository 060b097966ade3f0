// The busy cursor on Windows: the system's application-starting cursor while any guard lives.
// Windows of the program ask busyCursorShown() when they set their cursor (WM_SETCURSOR), so
// the cursor stays busy over them while messages are processed during the work.
#include "platform/ui/Cursor.h"

#include <windows.h>

namespace sorvane::ui {
namespace {

int& busyDepth() {
    static int depth = 0;
    return depth;
}

HCURSOR& cursorBefore() {
    static HCURSOR cursor = nullptr;
    return cursor;
}

} // namespace

BusyCursor::BusyCursor() : active_(true) {
    if (busyDepth()++ == 0) cursorBefore() = SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
}

BusyCursor::~BusyCursor() {
    if (active_ && --busyDepth() == 0) {
        SetCursor(cursorBefore() ? cursorBefore() : LoadCursorW(nullptr, IDC_ARROW));
        cursorBefore() = nullptr;
    }
}

bool busyCursorShown() {
    return busyDepth() > 0;
}

} // namespace sorvane::ui

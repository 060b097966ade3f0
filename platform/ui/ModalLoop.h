#pragma once
// Running a top-level window modally on Windows: its owner is disabled, messages are dispatched
// until the window is gone, then the owner is enabled and activated again. A window may look at
// each message first (keys it handles wherever the focus is) through `preview`.
#include <windows.h>

#include <functional>

namespace sorvane::ui {

// Returns true when the message was handled and must not be dispatched.
using MessagePreview = std::function<bool(MSG&)>;

// Shows `window` and dispatches messages until it is destroyed. `owner` (its top-level window
// is taken) stays disabled meanwhile. A WM_QUIT ends the loop early and is posted again for the
// loop outside.
void runModal(HWND window, HWND owner, const MessagePreview& preview = {});

// Enables the owner again before a modal window goes, so that the system activates the owner
// rather than another program's window.
void releaseModalOwner(HWND owner);

} // namespace sorvane::ui

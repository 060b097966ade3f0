#pragma once
// What the plug-in's exports ask of the window front end (Qt on Linux, Win32 on Windows): open
// a dashboard inside a window of the host, and make the latest one fit its parent again.
#include <cstdint>
#include <string_view>

namespace sorvane {

// The opening sequence of CallProc: a dashboard window as a child of `parentWindow` (the host's
// window handle), captioned `caption`, reporting `hostValue` to the host when it opens and
// closes. An error on the way is shown in an information box; nothing escapes to the host.
void openDashboard(std::u16string_view caption, std::uintptr_t parentWindow, std::int32_t hostValue);

// NewPosition: hides the latest dashboard window and shows it maximised within its parent;
// nothing when there is none (none opened yet, or it closed).
void repositionDashboard();

} // namespace sorvane

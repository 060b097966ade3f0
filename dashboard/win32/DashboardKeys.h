#pragma once
// The dashboard's keys, F5 ("Atualizar") and Ctrl+P ("Imprimir"), wherever the focus is inside
// the dashboard window. The host owns the message loop and translates only its own accelerators,
// and the dashboard is a child of the host's window, so the keys are taken as they leave this
// thread's queue (a message hook of the thread, shared by the open dashboards): a key press meant
// for a dashboard or one of its controls becomes no message, and its command is posted to that
// dashboard, which runs it from its own window procedure (never inside the hook, since a command
// may block or open a modal window).
#include <windows.h>

#include <optional>
#include <span>

namespace sorvane {

enum class DashboardKey { Refresh, Print };

struct DashboardKeyBinding {
    WPARAM virtualKey;
    bool control; // with Ctrl held (and neither Shift nor Alt)
    DashboardKey command;
};
std::span<const DashboardKeyBinding> dashboardKeyBindings();

// The command of a key press, or none: also none for the repeats of a key held down (a refresh
// blocks the window; held keys must not queue one refresh per repeat).
std::optional<DashboardKey> dashboardKeyOf(const MSG& msg, bool controlDown, bool shiftDown, bool altDown);

class TDashboardKeys {
public:
    // Watches the keys meant for `window` (created on this thread) and posts `commandMessage` to
    // it, with the DashboardKey in wParam, for each.
    TDashboardKeys(HWND window, UINT commandMessage);
    ~TDashboardKeys();
    TDashboardKeys(const TDashboardKeys&) = delete;
    TDashboardKeys& operator=(const TDashboardKeys&) = delete;

private:
    static LRESULT CALLBACK messageHook(int code, WPARAM removal, LPARAM message);
    // Takes the message when it is one of this window's keys.
    bool take(MSG& msg) const;

    HWND window_;
    UINT commandMessage_;
};

} // namespace sorvane

#include "dashboard/win32/DashboardKeys.h"

#include <algorithm>
#include <array>
#include <vector>

namespace sorvane {
namespace {

constexpr std::array kBindings{DashboardKeyBinding{VK_F5, false, DashboardKey::Refresh},
                               DashboardKeyBinding{'P', true, DashboardKey::Print}};

// The open dashboards of this thread and the one hook that serves them.
struct Watched {
    std::vector<const TDashboardKeys*> keys;
    HHOOK hook = nullptr;
};

Watched& watched() {
    thread_local Watched w;
    return w;
}

bool held(int virtualKey) {
    return (GetKeyState(virtualKey) & 0x8000) != 0;
}

} // namespace

std::span<const DashboardKeyBinding> dashboardKeyBindings() {
    return kBindings;
}

std::optional<DashboardKey> dashboardKeyOf(const MSG& msg, bool controlDown, bool shiftDown, bool altDown) {
    if (msg.message != WM_KEYDOWN) return std::nullopt;
    if (msg.lParam & (LPARAM(1) << 30)) return std::nullopt; // the key was already down: a repeat
    if (shiftDown || altDown) return std::nullopt;
    for (const DashboardKeyBinding& b : kBindings)
        if (b.virtualKey == msg.wParam && b.control == controlDown) return b.command;
    return std::nullopt;
}

TDashboardKeys::TDashboardKeys(HWND window, UINT commandMessage)
    : window_(window), commandMessage_(commandMessage) {
    Watched& w = watched();
    if (!w.hook)
        w.hook =
            SetWindowsHookExW(WH_GETMESSAGE, &TDashboardKeys::messageHook, nullptr, GetCurrentThreadId());
    w.keys.push_back(this);
}

TDashboardKeys::~TDashboardKeys() {
    Watched& w = watched();
    std::erase(w.keys, this);
    if (w.keys.empty() && w.hook) {
        UnhookWindowsHookEx(w.hook);
        w.hook = nullptr;
    }
}

bool TDashboardKeys::take(MSG& msg) const {
    if (!IsWindow(window_) || (msg.hwnd != window_ && !IsChild(window_, msg.hwnd))) return false;
    const std::optional<DashboardKey> key =
        dashboardKeyOf(msg, held(VK_CONTROL), held(VK_SHIFT), held(VK_MENU));
    if (!key) return false;
    PostMessageW(window_, commandMessage_, WPARAM(*key), 0);
    return true;
}

LRESULT CALLBACK TDashboardKeys::messageHook(int code, WPARAM removal, LPARAM message) {
    // Only a message leaving the queue counts; a look at it (PM_NOREMOVE) leaves it as it is.
    if (code == HC_ACTION && removal == PM_REMOVE) {
        MSG& msg = *reinterpret_cast<MSG*>(message);
        const auto& keys = watched().keys;
        if (std::any_of(keys.begin(), keys.end(), [&](const TDashboardKeys* k) { return k->take(msg); })) {
            msg.message = WM_NULL; // nobody else handles it: not the host's loop, not the control
            msg.wParam = 0;
            msg.lParam = 0;
        }
    }
    return CallNextHookEx(nullptr, code, removal, message);
}

} // namespace sorvane

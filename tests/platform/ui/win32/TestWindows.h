#pragma once
// Real windows on the test display for the Win32 helpers' tests: a visible top-level window,
// the message pump, and the pointer resting on a point of a window.
#include <windows.h>

#include <commctrl.h>

#include <functional>

namespace sorvane::test {

inline void initCommonControls() {
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
}

// Dispatches messages until `done` holds or `milliseconds` have passed; returns `done()`.
inline bool pumpUntil(const std::function<bool()>& done, DWORD milliseconds = 3000) {
    const ULONGLONG end = GetTickCount64() + milliseconds;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (done()) return true;
        if (GetTickCount64() >= end) return false;
        Sleep(10);
    }
}

inline void pumpMessages() {
    pumpUntil([] { return false; }, 50);
}

// A shown top-level window at a fixed place of the screen, destroyed with the holder.
class TopLevel {
public:
    explicit TopLevel(const wchar_t* className = L"STATIC", int width = 640, int height = 240) {
        hwnd_ = CreateWindowExW(0, className, L"Teste", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 40, 40,
                                width, height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        SetForegroundWindow(hwnd_);
        pumpMessages();
    }
    ~TopLevel() {
        if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
    }
    TopLevel(const TopLevel&) = delete;
    TopLevel& operator=(const TopLevel&) = delete;
    HWND hwnd() const { return hwnd_; }

private:
    HWND hwnd_ = nullptr;
};

inline HWND makeChild(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, RECT at) {
    return CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, at.left, at.top,
                           at.right - at.left, at.bottom - at.top, parent, nullptr, GetModuleHandleW(nullptr),
                           nullptr);
}

// The pointer comes to rest on `client` of `window`, as the user would move it there.
inline void restPointerOn(HWND window, POINT client) {
    POINT screen = client;
    ClientToScreen(window, &screen);
    SetCursorPos(screen.x, screen.y);
    PostMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
}

inline POINT centreOf(HWND window) {
    RECT r;
    GetClientRect(window, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

} // namespace sorvane::test

#pragma once
// The base of the program's own Win32 windows: a non-copyable object that owns its HWND and
// knows its parent. The window procedure finds the object through the window's user data and
// forwards every message to handleMessage; the object outlives its HWND (the window may be
// destroyed by the system with its parent) and destroys a window still alive when it goes.
#include <windows.h>

#include <string>

namespace sorvane::ui {

class Win32Window {
public:
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;
    virtual ~Win32Window();

    HWND hwnd() const { return hwnd_; }
    HWND parent() const { return parent_; }
    bool alive() const { return hwnd_ != nullptr; }

    // At the end of the process the system takes the windows down itself: objects destroyed
    // from then on leave their windows alone.
    static void leaveWindowsToTheSystem();
    static bool windowsLeftToTheSystem();

protected:
    Win32Window() = default;

    struct CreateParams {
        const wchar_t* className;
        std::wstring title;
        DWORD style = WS_CHILD | WS_VISIBLE;
        DWORD exStyle = 0;
        RECT bounds{0, 0, 0, 0}; // in the parent's client coordinates
        HWND parent = nullptr;
        HCURSOR cursor = nullptr; // class cursor; null: the arrow
        HBRUSH background = nullptr;
    };
    // Registers the window class once per process (by name) and creates the window; throws
    // std::runtime_error when the system refuses.
    void create(const CreateParams& params);

    // Every message of the window; the default is the system's handling.
    virtual LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // After the last message (WM_NCDESTROY): the HWND `former` is gone. The object may delete
    // itself (through its owner) from here.
    virtual void destroyed(HWND /*former*/) {}

    LRESULT defaultHandling(UINT message, WPARAM wParam, LPARAM lParam) {
        return DefWindowProcW(hwnd_, message, wParam, lParam);
    }

private:
    static LRESULT CALLBACK windowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    HWND hwnd_ = nullptr;
    HWND parent_ = nullptr;
};

// The module (DLL or program) that holds this code: window classes are registered for it.
HINSTANCE thisModule();

// The whole text of a window or control (an edit box's contents, a window's title).
std::wstring windowText(HWND window);

} // namespace sorvane::ui

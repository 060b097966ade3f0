/*
 * Ties an object to its HWND from WM_NCCREATE to WM_NCDESTROY. create passes the object as the
 * creation parameter, the window procedure stores it in the window's user data, and later messages
 * find it there. One flag for the whole process, never cleared once set, tells destructors to
 * leave windows alone.
 */
#include "platform/ui/Win32Window.h"

#include <stdexcept>

namespace sorvane::ui {

HINSTANCE thisModule() {
    HMODULE module = nullptr;
    // The function's own address selects the module, so code in a DLL gets the DLL's handle and
    // not the host program's. The reference count is unchanged, so there is nothing to release.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&thisModule), &module);
    return module;
}

namespace {
bool& leftToTheSystem() {
    static bool left = false;
    return left;
}
} // namespace

void Win32Window::leaveWindowsToTheSystem() {
    leftToTheSystem() = true;
}

bool Win32Window::windowsLeftToTheSystem() {
    return leftToTheSystem();
}

Win32Window::~Win32Window() {
    if (hwnd_ && !leftToTheSystem()) {
        // Detach first: the messages of the destruction must not reach a half-destroyed object.
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
}

void Win32Window::create(const CreateParams& params) {
    const HINSTANCE instance = thisModule();
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    // Cursor and background belong to the class: the first window of a name sets them, and later
    // ones with other values do not change them.
    if (!GetClassInfoExW(instance, params.className, &existing)) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
        wc.lpfnWndProc = &Win32Window::windowProcedure;
        wc.hInstance = instance;
        wc.hCursor = params.cursor ? params.cursor : LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = params.background;
        wc.lpszClassName = params.className;
        if (!RegisterClassExW(&wc))
            throw std::runtime_error("Não foi possível registrar a classe de janela.");
    }
    parent_ = params.parent;
    const RECT& r = params.bounds;
    // WM_NCCREATE arrives during this call and sets hwnd_, so handleMessage already runs before
    // create returns.
    const HWND created =
        CreateWindowExW(params.exStyle, params.className, params.title.c_str(), params.style, r.left, r.top,
                        r.right - r.left, r.bottom - r.top, params.parent, nullptr, instance, this);
    if (!created) throw std::runtime_error("Não foi possível criar a janela.");
}

LRESULT Win32Window::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return defaultHandling(message, wParam, lParam);
}

LRESULT CALLBACK Win32Window::windowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Win32Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Some messages, such as WM_GETMINMAXINFO, can come before WM_NCCREATE has stored the object.
    if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        const LRESULT result = self->handleMessage(message, wParam, lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
        // The object may be gone after this call, so its fields are cleared before it and the
        // result is kept in a local.
        self->destroyed(hwnd);
        return result;
    }
    return self->handleMessage(message, wParam, lParam);
}

std::wstring windowText(HWND window) {
    const int n = GetWindowTextLengthW(window);
    // One character more for the terminating zero, dropped again below: "abc" gives n = 3, a
    // buffer of 4 and a text of 3.
    std::wstring text(std::size_t(n) + 1, L'\0');
    GetWindowTextW(window, text.data(), n + 1);
    text.resize(std::size_t(n));
    return text;
}

} // namespace sorvane::ui

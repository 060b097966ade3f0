#include "platform/ui/ToolTips.h"

#include <commctrl.h>

#include <cassert>
#include <cstddef>
#include <iterator>

#include "platform/ui/Win32Window.h"

namespace sorvane::ui {
namespace {

// The tool description as common controls before version 6 know it (without lpReserved): they
// refuse a larger one, and that is the version a plug-in gets in a host without a manifest.
// Version 6 takes it too.
constexpr UINT kToolInfoSize = offsetof(TTTOOLINFOW, lpReserved);

TOOLINFOW toolOf(HWND owner, UINT_PTR id) {
    TOOLINFOW info{};
    info.cbSize = kToolInfoSize;
    info.hwnd = owner;
    info.uId = id;
    return info;
}

} // namespace

ToolTips::~ToolTips() {
    if (!tips_ || Win32Window::windowsLeftToTheSystem()) return;
    const HWND tips = tips_;
    forget();
    DestroyWindow(tips);
}

void ToolTips::make(HWND owner) {
    tips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                            thisModule(), nullptr);
    if (!tips_) return; // no tips then; the controls work without them
    owner_ = owner;
    const auto self = reinterpret_cast<DWORD_PTR>(this);
    SetWindowSubclass(owner_, &ToolTips::ownerProcedure, self, self);
    SetWindowSubclass(tips_, &ToolTips::tipsProcedure, self, self);
}

// The tip window is gone or going: the owner's messages no longer concern this holder.
void ToolTips::forget() {
    const auto self = reinterpret_cast<UINT_PTR>(this);
    if (owner_) RemoveWindowSubclass(owner_, &ToolTips::ownerProcedure, self);
    if (tips_) RemoveWindowSubclass(tips_, &ToolTips::tipsProcedure, self);
    owner_ = nullptr;
    tips_ = nullptr;
}

void ToolTips::add(HWND owner, HWND control, std::wstring_view text) {
    assert(!owner_ || owner == owner_);
    if (!tips_) make(owner);
    std::wstring copy(text); // the tip window keeps a copy of its own
    TOOLINFOW info = toolOf(owner_, reinterpret_cast<UINT_PTR>(control));
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.lpszText = copy.data();
    SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

void ToolTips::addArea(HWND owner, UINT_PTR id, const RECT& area) {
    assert(!owner_ || owner == owner_);
    if (!tips_) make(owner);
    TOOLINFOW info = toolOf(owner_, id);
    info.uFlags = TTF_SUBCLASS;
    info.rect = area;
    info.lpszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

void ToolTips::moveArea(UINT_PTR id, const RECT& area) {
    TOOLINFOW info = toolOf(owner_, id);
    info.rect = area;
    SendMessageW(tips_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&info));
}

void ToolTips::setText(HWND control, std::wstring_view text) {
    std::wstring copy(text);
    TOOLINFOW info = toolOf(owner_, reinterpret_cast<UINT_PTR>(control));
    info.lpszText = copy.data();
    SendMessageW(tips_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
}

std::wstring ToolTips::text(HWND control) const {
    // Older common controls take no buffer size: the buffer must hold any tip (they are short).
    wchar_t buffer[512] = {};
    TOOLINFOW info = toolOf(owner_, reinterpret_cast<UINT_PTR>(control));
    info.lpszText = buffer;
    SendMessageW(tips_, TTM_GETTEXTW, std::size(buffer), reinterpret_cast<LPARAM>(&info));
    return buffer;
}

void ToolTips::setMaxWidth(int pixels) {
    SendMessageW(tips_, TTM_SETMAXTIPWIDTH, 0, pixels);
}

void ToolTips::refresh() {
    SendMessageW(tips_, TTM_UPDATE, 0, 0);
}

LRESULT CALLBACK ToolTips::ownerProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                          DWORD_PTR self) {
    if (message == WM_DESTROY) {
        auto& tips = *reinterpret_cast<ToolTips*>(self);
        const HWND window = tips.tips_;
        tips.forget();
        DestroyWindow(window); // while the tools, the owner's children, still exist
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

// The system may destroy the tip window first, with the top-level window that owns it.
LRESULT CALLBACK ToolTips::tipsProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                         DWORD_PTR self) {
    if (message == WM_NCDESTROY) reinterpret_cast<ToolTips*>(self)->forget();
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

} // namespace sorvane::ui

#pragma once
// The tool tips of one window's controls: a single common-controls tool-tip window, made when
// the first tip is added, shown while the pointer rests on a tool. The tip window is a pop-up
// (owned by its owner's top-level window, so not destroyed with a child owner by the system):
// this holder destroys it when its owner window is destroyed, or when the holder goes first.
#include <windows.h>

#include <string>
#include <string_view>

namespace sorvane::ui {

class ToolTips {
public:
    ToolTips() = default;
    ~ToolTips();
    ToolTips(const ToolTips&) = delete;
    ToolTips& operator=(const ToolTips&) = delete;

    // A tip over `control`, a window inside `owner`. Every tool of a holder has the same owner,
    // the window whose tools they are; the first tool makes the tip window.
    void add(HWND owner, HWND control, std::wstring_view text);
    // One tool over `area` of `owner`'s client area, its text asked for each time it shows:
    // `owner` gets WM_NOTIFY TTN_GETDISPINFOW from hwnd().
    void addArea(HWND owner, UINT_PTR id, const RECT& area);
    void moveArea(UINT_PTR id, const RECT& area);

    void setText(HWND control, std::wstring_view text);
    std::wstring text(HWND control) const;
    // Longer tips wrap into lines at most `pixels` wide.
    void setMaxWidth(int pixels);
    // Asks the owner again for the text of the tip being shown.
    void refresh();

    // The tip window; null before the first tool and after it is gone.
    HWND hwnd() const { return tips_; }

private:
    void make(HWND owner);
    void forget();
    static LRESULT CALLBACK ownerProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                           DWORD_PTR self);
    static LRESULT CALLBACK tipsProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                          DWORD_PTR self);

    HWND owner_ = nullptr;
    HWND tips_ = nullptr;
};

} // namespace sorvane::ui

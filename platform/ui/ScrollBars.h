#pragma once
// Where a scroll bar's request (WM_HSCROLL / WM_VSCROLL) moves a window that scrolls itself:
// one line, one page, the thumb, either end. The same in every such window.
#include <windows.h>

#include <optional>

namespace sorvane::ui {

// The position asked for on `bar` of `window`, with `lineStep` pixels a line; nothing for a
// request that moves nothing (the end of a scroll). The caller clamps it to its content.
inline std::optional<int> requestedScrollPosition(HWND window, int bar, WPARAM request, int lineStep) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(window, bar, &info);
    switch (LOWORD(request)) {
    case SB_LINEUP:
        return info.nPos - lineStep;
    case SB_LINEDOWN:
        return info.nPos + lineStep;
    case SB_PAGEUP:
        return info.nPos - int(info.nPage);
    case SB_PAGEDOWN:
        return info.nPos + int(info.nPage);
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        return info.nTrackPos;
    case SB_TOP:
        return info.nMin;
    case SB_BOTTOM:
        return info.nMax;
    default:
        return std::nullopt;
    }
}

} // namespace sorvane::ui

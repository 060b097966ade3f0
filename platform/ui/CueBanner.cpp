#include "platform/ui/CueBanner.h"

#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/ui/Gdi.h"

namespace sorvane::ui {
namespace {

constexpr UINT_PTR kCueSubclass = 1;

struct Cue {
    std::wstring text;
    bool whileFocused = true;
};

bool isEmpty(HWND edit) {
    return GetWindowTextLengthW(edit) == 0;
}

bool cueShown(HWND edit, const Cue& cue) {
    return !cue.text.empty() && isEmpty(edit) && (cue.whileFocused || GetFocus() != edit);
}

// Where the box would draw its first line of text, in the text's place.
void drawCue(HWND edit, const Cue& cue) {
    const WindowDc dc(edit);
    RECT box{};
    SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&box));
    const auto font = reinterpret_cast<HGDIOBJ>(SendMessageW(edit, WM_GETFONT, 0, 0));
    const Selection use(dc.dc(), font ? font : GetStockObject(SYSTEM_FONT));
    SetBkMode(dc.dc(), TRANSPARENT);
    SetTextColor(dc.dc(), GetSysColor(COLOR_GRAYTEXT));
    const LONG style = GetWindowLongW(edit, GWL_STYLE);
    const UINT align = style & ES_RIGHT ? DT_RIGHT : style & ES_CENTER ? DT_CENTER : DT_LEFT;
    HideCaret(edit); // the caret is inverted over what is below it: not over the hint being drawn
    DrawTextW(dc.dc(), cue.text.c_str(), int(cue.text.size()), &box,
              align | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    ShowCaret(edit);
}

// Messages after which the box may have become empty or stopped being empty.
bool mayChangeText(UINT message) {
    switch (message) {
    case WM_CHAR:
    case WM_KEYDOWN:
    case WM_SETTEXT:
    case EM_REPLACESEL:
    case WM_PASTE:
    case WM_CUT:
    case WM_CLEAR:
    case WM_UNDO:
    case EM_UNDO:
        return true;
    default:
        return false;
    }
}

LRESULT CALLBACK cueProcedure(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                              DWORD_PTR data) {
    Cue& cue = *reinterpret_cast<Cue*>(data);
    switch (message) {
    case EM_SETCUEBANNER:
        cue.text = lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"";
        cue.whileFocused = wParam != FALSE;
        InvalidateRect(edit, nullptr, TRUE);
        return TRUE;
    case EM_GETCUEBANNER: {
        auto* buffer = reinterpret_cast<wchar_t*>(wParam);
        const auto size = std::size_t(lParam);
        if (!buffer || size == 0) return FALSE;
        const std::size_t n = std::min(cue.text.size(), size - 1);
        std::copy_n(cue.text.data(), n, buffer);
        buffer[n] = L'\0';
        return TRUE;
    }
    case WM_PAINT: {
        const LRESULT result = DefSubclassProc(edit, message, wParam, lParam);
        if (cueShown(edit, cue)) drawCue(edit, cue);
        return result;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        // The box repaints itself at once on a change of focus, without a paint message (Wine's
        // single-line box does): paint again, with the hint or without it.
        const LRESULT result = DefSubclassProc(edit, message, wParam, lParam);
        if (isEmpty(edit)) InvalidateRect(edit, nullptr, TRUE);
        return result;
    }
    case WM_NCDESTROY: {
        const std::unique_ptr<Cue> owned(&cue); // the hint goes with its box
        RemoveWindowSubclass(edit, &cueProcedure, kCueSubclass);
        return DefSubclassProc(edit, message, wParam, lParam);
    }
    default:
        if (mayChangeText(message)) {
            const bool wasEmpty = isEmpty(edit);
            const LRESULT result = DefSubclassProc(edit, message, wParam, lParam);
            // A box may repaint only the characters that changed: the whole hint comes or goes.
            if (isEmpty(edit) != wasEmpty) InvalidateRect(edit, nullptr, TRUE);
            return result;
        }
        break;
    }
    return DefSubclassProc(edit, message, wParam, lParam);
}

} // namespace

void setCueBanner(HWND edit, std::wstring_view text) {
    const std::wstring copy(text);
    // A box that draws its own hint (or already has ours) takes it as it is.
    if (SendMessageW(edit, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(copy.c_str()))) return;
    auto cue = std::make_unique<Cue>(Cue{copy, true});
    if (!SetWindowSubclass(edit, &cueProcedure, kCueSubclass, reinterpret_cast<DWORD_PTR>(cue.get()))) return;
    static_cast<void>(cue.release()); // the subclass owns it now and frees it with the box
    InvalidateRect(edit, nullptr, TRUE);
}

} // namespace sorvane::ui

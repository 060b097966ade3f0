/*
 * Draws a horizontal bar with three owner-drawn buttons on the left, a wait text or notice after
 * them and a stamp at the right edge. The setters only store text and flags and invalidate the
 * window; paint() then composes the picture from that state in a back buffer. Showing or hiding
 * the wait text paints at once instead of waiting for the message loop. Button clicks come in as
 * WM_COMMAND and go on to TopBarActions.
 */
#include "dashboard/win32/TopBar.h"

#include <commctrl.h>

#include "dashboard/model/DashboardTexts.h"
#include "dashboard/win32/Background.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/WideText.h"

namespace sorvane {
namespace {

enum ButtonId { kBtn = 101, kSpeedButton1, kSpeedButton2 };

// Widths in design pixels; layout() and paint() both use them, so the texts move along when a
// button width changes.
constexpr int kToggleWidth = 28;
constexpr int kButtonWidth = 70;
constexpr int kStampBoxWidth = 206;
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kFailureRed = RGB(255, 80, 80);

// The length is passed along, so the view needs no terminating null. DT_NOPREFIX draws an
// ampersand as it is, and DT_VCENTER takes effect only together with DT_SINGLELINE.
void drawText(HDC dc, HFONT font, std::wstring_view text, RECT box, COLORREF colour, UINT format) {
    const ui::Selection use(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    DrawTextW(dc, text.data(), int(text.size()), &box, format | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

} // namespace

TTopBar::TTopBar(HWND parent, TopBarActions& actions)
    : actions_(actions), toggleFont_(ui::makeFont({L"Arial", 10, true})),
      buttonFont_(ui::makeFont({L"Arial", 8})), labelFont_(ui::makeFont({L"Arial", 8, true})) {
    create({.className = L"SorvaneTopBar",
            .title = L"Panel4",
            .style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
            .parent = parent});
    btn_ = makeButton(kBtn, L"<<", ui::wide(kToggleHint));
    speedButton1_ = makeButton(kSpeedButton1, ui::wide(kPrintCaption), ui::wide(kPrintHint));
    speedButton2_ = makeButton(kSpeedButton2, ui::wide(kRefreshCaption), ui::wide(kRefreshHint));
    layout();
}

// BS_OWNERDRAW makes the button ask its parent for its looks through WM_DRAWITEM, which ends in
// drawButton(). It has no size until layout() runs.
HWND TTopBar::makeButton(int id, const std::wstring& caption, const std::wstring& tip) {
    const HWND button =
        CreateWindowExW(0, WC_BUTTONW, caption.c_str(), WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0, 0, 0, 0,
                        hwnd(), reinterpret_cast<HMENU>(INT_PTR(id)), ui::thisModule(), nullptr);
    toolTips_.add(hwnd(), button, tip);
    return button;
}

std::wstring TTopBar::btnCaption() const {
    // Holds seven characters and the terminating null; a longer caption would come back cut.
    wchar_t text[8] = {};
    GetWindowTextW(btn_, text, 8);
    return text;
}

void TTopBar::setBtnCaption(std::wstring_view caption) {
    SetWindowTextW(btn_, std::wstring(caption).c_str());
    // The caption is read anew in drawButton(), so the button has to be redrawn for the change to
    // show.
    InvalidateRect(btn_, nullptr, TRUE);
}

void TTopBar::showWait(std::string_view text) {
    waitText_ = text;
    waitShown_ = true;
    // Dropped here so that an older notice does not reappear when hideWait() takes the wait text
    // away.
    notice_.clear();
    repaintNow();
}

void TTopBar::hideWait() {
    waitShown_ = false;
    repaintNow();
}

void TTopBar::setStamp(std::string_view text, bool failure) {
    stamp_ = text;
    stampFailure_ = failure;
    InvalidateRect(hwnd(), nullptr, FALSE);
}

void TTopBar::setNotice(std::string_view text) {
    notice_ = text;
    InvalidateRect(hwnd(), nullptr, FALSE);
}

void TTopBar::repaintNow() {
    InvalidateRect(hwnd(), nullptr, FALSE);
    // Sends WM_PAINT directly, so the text is on screen even if the caller goes on to work without
    // returning to the message loop.
    UpdateWindow(hwnd());
}

void TTopBar::layout() {
    const int h = ui::scaled(kHeight);
    int x = 0;
    const struct {
        HWND button;
        int width;
    } buttons[] = {{btn_, kToggleWidth}, {speedButton1_, kButtonWidth}, {speedButton2_, kButtonWidth}};
    for (const auto& b : buttons) {
        MoveWindow(b.button, x, 0, ui::scaled(b.width), h, TRUE);
        // Adds up the scaled widths rather than scaling the sum, so rounding leaves no gap or
        // overlap between buttons. Unscaled, they start at 0, 28 and 98 and end at 168.
        x += ui::scaled(b.width);
    }
}

void TTopBar::paint() {
    const ui::PaintDc paintDc(hwnd());
    RECT client;
    GetClientRect(hwnd(), &client);
    const ui::MemoryDc buffer(paintDc.dc(), client.right, client.bottom);
    const HDC dc = buffer.dc();
    paintBackground(dc, client);

    // Unscaled this is 28 + 140 + 8 = 176, a margin of 8 after the last button.
    const int textLeft = ui::scaled(kToggleWidth + 2 * kButtonWidth + 8);
    const int stampLeft = client.right - ui::scaled(kStampBoxWidth);
    const RECT labelBox{textLeft, 0, stampLeft - ui::scaled(4), client.bottom};
    // The wait text wins over a notice; a notice set meanwhile is kept and appears after
    // hideWait().
    if (waitShown_) {
        drawText(dc, labelFont_.get(), ui::wide(waitText_), labelBox, kYellow, DT_LEFT);
    } else if (!notice_.empty()) {
        drawText(dc, labelFont_.get(), ui::wide(notice_), labelBox, kYellow, DT_LEFT | DT_END_ELLIPSIS);
    }
    // A failure's cause is longer than the stamp: it may take the free width to its left.
    const RECT stampBox{stampFailure_ ? labelBox.left + (labelBox.right - labelBox.left) / 2 : stampLeft, 0,
                        client.right - ui::scaled(4), client.bottom};
    drawText(dc, labelFont_.get(), ui::wide(stamp_), stampBox, stampFailure_ ? kFailureRed : kWhite,
             DT_RIGHT | DT_END_ELLIPSIS);
    // The window is touched once, with the finished picture, so the background never flashes
    // through the texts.
    BitBlt(paintDc.dc(), 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
}

void TTopBar::drawButton(const DRAWITEMSTRUCT& item) {
    // The bar's picture under the button, so the button is flat on it.
    RECT bar;
    GetClientRect(hwnd(), &bar);
    // Treats the rectangle as two points and moves it into the button's coordinates. For a button
    // at x = 28 the bar's left edge becomes -28, so the background lines up with the part around
    // the button.
    MapWindowPoints(hwnd(), item.hwndItem, reinterpret_cast<POINT*>(&bar), 2);
    paintBackground(item.hDC, bar);
    if (item.itemState & ODS_SELECTED) {
        const ui::Brush pressed(CreateSolidBrush(RGB(20, 100, 60)));
        FrameRect(item.hDC, &item.rcItem, pressed.get());
    }
    // Captions are drawn up to 31 characters.
    wchar_t caption[32] = {};
    GetWindowTextW(item.hwndItem, caption, 32);
    drawText(item.hDC, item.hwndItem == btn_ ? toggleFont_.get() : buttonFont_.get(), caption, item.rcItem,
             kWhite, DT_CENTER);
    if (item.itemState & ODS_FOCUS) DrawFocusRect(item.hDC, &item.rcItem);
}

LRESULT TTopBar::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        paint();
        return 0;
    case WM_ERASEBKGND:
        return 1; // painted whole in WM_PAINT
    case WM_SIZE:
        layout();
        InvalidateRect(hwnd(), nullptr, FALSE);
        return 0;
    case WM_DRAWITEM:
        drawButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_SETCURSOR: {
        // For WM_SETCURSOR, wParam is the window under the pointer; a child's message reaches the
        // parent first, so the hand for the buttons can be set here.
        const auto over = reinterpret_cast<HWND>(wParam);
        if (ui::busyCursorShown()) {
            SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
            return TRUE;
        }
        if (over == btn_ || over == speedButton1_ || over == speedButton2_) {
            SetCursor(LoadCursorW(nullptr, IDC_HAND));
            return TRUE;
        }
        break;
    }
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED) {
            switch (LOWORD(wParam)) {
            case kBtn:
                actions_.btnClick();
                return 0;
            case kSpeedButton1:
                actions_.SpeedButton1Click();
                return 0;
            case kSpeedButton2:
                actions_.SpeedButton2Click();
                return 0;
            }
        }
        break;
    }
    // Also takes the commands and cursor messages that left the switch by a break.
    return defaultHandling(message, wParam, lParam);
}

} // namespace sorvane

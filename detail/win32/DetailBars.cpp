/*
 * Draws the two bars below the detail grid and places the record navigator inside the upper one.
 * The lower bar keeps its own copies of the texts it is given; each setter stores them and
 * invalidates the window, and the next WM_PAINT draws from that state. Both bars send every text
 * through one helper that sets font, colour and alignment per call, so nothing depends on what was
 * drawn before.
 */
#include "detail/win32/DetailBars.h"

#include "detail/model/DetailWindowTexts.h"
#include "platform/ui/WideText.h"

namespace sorvane {
namespace {

using ui::scaled;

constexpr COLORREF kHintColour = RGB(255, 128, 128);
constexpr COLORREF kFailureRed = RGB(255, 0, 0);
constexpr int kTotalRightMargin = 5;
constexpr int kNoteGap = 16; // between the filtered total and the total, and the bar's left edge

// The box is taken by value, so the caller's rectangle survives the call. DT_VCENTER works only
// together with DT_SINGLELINE, and DT_NOPREFIX keeps an ampersand in the data from turning into an
// underline.
void drawText(HDC dc, HFONT font, std::string_view text, RECT box, COLORREF colour, UINT format) {
    const std::wstring s = ui::wide(text);
    const ui::Selection use(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    DrawTextW(dc, s.c_str(), int(s.size()), &box, format | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

} // namespace

// ---- Panel3 ---------------------------------------------------------------------------------

THintBar::THintBar(HWND parent, NavigatorActions& actions) : hintFont_(ui::makeFont({L"Arial", 8})) {
    create({.className = L"SorvaneHintBar",
            .title = L"Panel3",
            .style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
            .parent = parent,
            .background = GetSysColorBrush(COLOR_BTNHIGHLIGHT)});
    // The navigator needs this bar's window as its parent, so it comes after create(). A WM_SIZE
    // that arrives during create() finds no navigator and is ignored, hence the explicit layout
    // afterwards.
    navigator_ = std::make_unique<TNavigator>(hwnd(), actions);
    layout();
}

void THintBar::layout() {
    if (!navigator_) return;
    RECT client;
    GetClientRect(hwnd(), &client);
    const int w = scaled(TNavigator::kWidth), h = scaled(TNavigator::kHeight);
    // Right-aligned with a small margin and centred vertically: in a client area 400 by 25, a
    // navigator of 200 by 21 at 100% scaling lands at left 197, top 2.
    MoveWindow(navigator_->hwnd(), client.right - scaled(3) - w, (client.bottom - h) / 2, w, h, TRUE);
}

void THintBar::paint() {
    const ui::PaintDc paint(hwnd());
    RECT box;
    GetClientRect(hwnd(), &box);
    box.left += scaled(3);
    drawText(paint.dc(), hintFont_.get(), kEscHint, box, kHintColour, DT_LEFT);
}

LRESULT THintBar::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        layout();
        return 0;
    case WM_PAINT:
        paint();
        return 0;
    }
    return defaultHandling(message, wParam, lParam);
}

// ---- Panel2 ---------------------------------------------------------------------------------

TBottomBar::TBottomBar(HWND parent, HFONT font, HFONT bold) : font_(font), bold_(bold) {
    create({.className = L"SorvaneBottomBar",
            .title = L"Panel2",
            .style = WS_CHILD | WS_VISIBLE,
            .parent = parent,
            .background = GetSysColorBrush(COLOR_BTNFACE)});
}

void TBottomBar::setFilterLine(std::string_view text) {
    filterLine_ = text;
    InvalidateRect(hwnd(), nullptr, TRUE);
}

void TBottomBar::setTotalLine(std::string_view text, bool failure) {
    totalLine_ = text;
    failure_ = failure;
    InvalidateRect(hwnd(), nullptr, TRUE);
}

void TBottomBar::setNotes(std::string_view reconcile, bool differs, std::string_view subtotal) {
    reconcileLine_ = reconcile;
    differs_ = differs;
    subtotalLine_ = subtotal;
    InvalidateRect(hwnd(), nullptr, TRUE);
}

// The order matters: the filter line is centred over the full width first, and only then is the
// right edge pulled in for the total and the notes.
void TBottomBar::paint() {
    const ui::PaintDc paint(hwnd());
    RECT box;
    GetClientRect(hwnd(), &box);
    drawText(paint.dc(), font_, filterLine_, box, GetSysColor(COLOR_BTNTEXT), DT_CENTER);
    box.right -= scaled(kTotalRightMargin);
    drawText(paint.dc(), font_, totalLine_, box, failure_ ? kFailureRed : GetSysColor(COLOR_BTNTEXT),
             DT_RIGHT);
    // The subtotal ends where the total begins, so the total is measured in the font it is drawn
    // with. At 100% scaling in a bar 800 wide, a total of 120 pixels gives a right edge of 795 -
    // 120 - 16 = 659.
    if (!subtotalLine_.empty()) {
        const std::wstring total = ui::wide(totalLine_);
        SIZE extent{};
        {
            const ui::Selection use(paint.dc(), font_);
            GetTextExtentPoint32W(paint.dc(), total.c_str(), int(total.size()), &extent);
        }
        RECT left = box;
        left.right -= extent.cx + scaled(kNoteGap);
        drawText(paint.dc(), font_, subtotalLine_, left, GetSysColor(COLOR_BTNTEXT), DT_RIGHT);
    }
    if (!reconcileLine_.empty()) {
        const auto& c = differs_ ? ReconcileColours::differs : ReconcileColours::agrees;
        RECT left = box;
        left.left += scaled(kTotalRightMargin);
        drawText(paint.dc(), differs_ ? bold_ : font_, reconcileLine_, left, ui::rgb(c.r, c.g, c.b), DT_LEFT);
    }
}

LRESULT TBottomBar::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        paint();
        return 0;
    }
    // Centred and right-aligned texts move with the width, so the whole bar is repainted, not just
    // the strip a resize uncovers.
    if (message == WM_SIZE) InvalidateRect(hwnd(), nullptr, TRUE);
    return defaultHandling(message, wParam, lParam);
}

} // namespace sorvane

/*
 * Shows one page's display list as a sheet on a desk and keeps the zoom and scroll offset it is
 * seen through. Measurements start from sheetPixels; contentSize adds the desk margin, and the
 * scroll ranges and centring follow from it. A change of page, zoom or window size goes through
 * updateScrollBars, which clamps the offset before the next paint. Wheel, keys and scroll bars end
 * in scrollTo, which clamps too and invalidates the view, and paint redraws it through an
 * off-screen buffer.
 */
#include "report/win32/PageView.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Gdi.h"
#include "platform/ui/ScrollBars.h"
#include "report/win32/GdiPainter.h"

namespace sorvane::report {
namespace {

constexpr int kDeskMargin = 12; // design pixels around the sheet
constexpr int kShadow = 3;
constexpr int kLineStep = 40;

int clampScroll(int value, int content, int view) {
    // Content of 1200 in a view of 800 allows 0 to 400; content smaller than the view allows only
    // 0, which sheetRect relies on when it centres.
    return std::clamp(value, 0, std::max(0, content - view));
}

} // namespace

// The actions object is held by reference and must outlive the view.
TPageView::TPageView(HWND parent, PageViewActions& actions) : actions_(actions) {
    create({.className = L"SorvanePreviewPage",
            .title = L"Preview",
            .style = WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | WS_TABSTOP,
            .exStyle = WS_EX_CLIENTEDGE,
            .parent = parent});
}

void TPageView::showPage(DisplayList page) {
    page_ = std::move(page);
    // The old offset is kept and merely clamped to the new sheet, so paging through equal sheets
    // stays at the same spot.
    updateScrollBars();
    InvalidateRect(hwnd(), nullptr, FALSE);
}

SIZE TPageView::sheetPixels(int zoom) const {
    // Millimetres become inches, then pixels: at 96 DPI and 100 %, 210 mm is 210 / 25.4 * 96 =
    // 793.7, which rounds to 794.
    const double pixelsPerMm = ui::systemDpi() / 25.4 * zoom / 100.0;
    return {LONG(std::lround(page_.sheet.width * pixelsPerMm)),
            LONG(std::lround(page_.sheet.height * pixelsPerMm))};
}

SIZE TPageView::contentSize() const {
    const SIZE sheet = sheetPixels(zoom_);
    const int margin = ui::scaled(kDeskMargin);
    return {sheet.cx + 2 * margin, sheet.cy + 2 * margin};
}

void TPageView::setZoom(int percent) {
    if (percent == zoom_) return;
    // The point at the middle of the view stays where it is.
    RECT client;
    GetClientRect(hwnd(), &client);
    const SIZE before = contentSize();
    // The middle is held as a fraction of the content, desk margin included. With content 1000,
    // view 400 and offset 300 it is 0.5; if the content grows to 2000, the new offset is 1000 -
    // 200 = 800.
    const double cx = (scrollX_ + client.right / 2.0) / std::max<LONG>(1, before.cx);
    const double cy = (scrollY_ + client.bottom / 2.0) / std::max<LONG>(1, before.cy);
    zoom_ = percent;
    const SIZE after = contentSize();
    // These may fall outside the range, for instance below zero after zooming out, until
    // updateScrollBars clamps them.
    scrollX_ = int(std::lround(cx * after.cx - client.right / 2.0));
    scrollY_ = int(std::lround(cy * after.cy - client.bottom / 2.0));
    updateScrollBars();
    InvalidateRect(hwnd(), nullptr, FALSE);
}

int TPageView::fitWidthZoom() const {
    RECT client;
    GetClientRect(hwnd(), &client);
    const SIZE full = sheetPixels(100);
    // The vertical bar's width is set aside even when the bar is hidden; otherwise the wider page
    // could bring the bar up and no longer fit.
    const int room = int(client.right) - 2 * ui::scaled(kDeskMargin) - GetSystemMetrics(SM_CXVSCROLL);
    // Dividing downwards keeps the sheet within the room: 900 pixels for a sheet of 794 gives 113
    // %.
    return std::clamp(int(room * 100L / std::max<LONG>(1, full.cx)), 10, 800);
}

int TPageView::fitPageZoom() const {
    RECT client;
    GetClientRect(hwnd(), &client);
    const SIZE full = sheetPixels(100);
    const int margin = 2 * ui::scaled(kDeskMargin);
    const long byWidth = (client.right - margin) * 100L / std::max<LONG>(1, full.cx);
    const long byHeight = (client.bottom - margin) * 100L / std::max<LONG>(1, full.cy);
    // The smaller zoom lets both sides fit, except where the lower limit of 10 % takes over.
    return std::clamp(int(std::min(byWidth, byHeight)), 10, 800);
}

// Each axis is decided on its own, so a sheet can be centred across and scrolled down at the same
// time.
RECT TPageView::sheetRect() const {
    RECT client;
    GetClientRect(hwnd(), &client);
    const SIZE sheet = sheetPixels(zoom_);
    const SIZE content = contentSize();
    const int margin = ui::scaled(kDeskMargin);
    // Centred along an axis where the content is smaller than the view.
    const int left = content.cx < client.right ? int(client.right - sheet.cx) / 2 : margin - scrollX_;
    const int top = content.cy < client.bottom ? int(client.bottom - sheet.cy) / 2 : margin - scrollY_;
    return {left, top, left + int(sheet.cx), top + int(sheet.cy)};
}

void TPageView::reveal(const RectMm& box) {
    // Without a sheet the divisions below would be by zero.
    if (page_.sheet.width <= 0) return;
    RECT client;
    GetClientRect(hwnd(), &client);
    const SIZE sheet = sheetPixels(zoom_);
    const int margin = ui::scaled(kDeskMargin);
    const double px = sheet.cx / page_.sheet.width, py = sheet.cy / page_.sheet.height;
    const int left = margin + int(box.left * px), right = margin + int(box.right() * px);
    const int top = margin + int(box.top * py), bottom = margin + int(box.bottom() * py);
    int x = scrollX_, y = scrollY_;
    // The view moves only if the box sticks out, and then centres it: a box from 900 to 1000 in a
    // view of 400 gives 900 - (400 - 100) / 2 = 750.
    if (left < x || right > x + client.right) x = left - (client.right - (right - left)) / 2;
    if (top < y || bottom > y + client.bottom) y = top - (client.bottom - (bottom - top)) / 2;
    scrollTo(x, y);
}

// A scrolling key counts as handled even at the edge, where scrollTo changes nothing.
bool TPageView::scrollKey(WPARAM key) {
    RECT client;
    GetClientRect(hwnd(), &client);
    const int step = ui::scaled(kLineStep);
    switch (key) {
    case VK_UP:
        scrollTo(scrollX_, scrollY_ - step);
        return true;
    case VK_DOWN:
        scrollTo(scrollX_, scrollY_ + step);
        return true;
    case VK_LEFT:
        scrollTo(scrollX_ - step, scrollY_);
        return true;
    case VK_RIGHT:
        scrollTo(scrollX_ + step, scrollY_);
        return true;
    case VK_PRIOR:
        scrollTo(scrollX_, scrollY_ - client.bottom);
        return true;
    case VK_NEXT:
        scrollTo(scrollX_, scrollY_ + client.bottom);
        return true;
    case VK_HOME:
        scrollTo(0, 0);
        return true;
    case VK_END:
        // Deliberately beyond the last position; scrollTo clamps it to content minus view.
        scrollTo(scrollX_, contentSize().cy);
        return true;
    }
    return false;
}

void TPageView::updateScrollBars() {
    RECT client;
    GetClientRect(hwnd(), &client);
    const SIZE content = contentSize();
    scrollX_ = clampScroll(scrollX_, content.cx, client.right);
    scrollY_ = clampScroll(scrollY_, content.cy, client.bottom);
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    // The range is inclusive, so content of 1200 is 0 to 1199, and with a page of 800 the bar's
    // last position is 400, as in clampScroll. Windows hides a bar whose page covers the range;
    // that resizes the client area, and the resulting WM_SIZE leads back here.
    info.nMax = content.cx - 1;
    info.nPage = UINT(client.right);
    info.nPos = scrollX_;
    SetScrollInfo(hwnd(), SB_HORZ, &info, TRUE);
    info.nMax = content.cy - 1;
    info.nPage = UINT(client.bottom);
    info.nPos = scrollY_;
    SetScrollInfo(hwnd(), SB_VERT, &info, TRUE);
}

void TPageView::scrollTo(int x, int y) {
    RECT client;
    GetClientRect(hwnd(), &client);
    const SIZE content = contentSize();
    x = clampScroll(x, content.cx, client.right);
    y = clampScroll(y, content.cy, client.bottom);
    if (x == scrollX_ && y == scrollY_) return;
    scrollX_ = x;
    scrollY_ = y;
    SetScrollPos(hwnd(), SB_HORZ, x, TRUE);
    SetScrollPos(hwnd(), SB_VERT, y, TRUE);
    InvalidateRect(hwnd(), nullptr, FALSE);
}

void TPageView::onScroll(int bar, WPARAM wParam) {
    const std::optional<int> pos = ui::requestedScrollPosition(hwnd(), bar, wParam, ui::scaled(kLineStep));
    if (!pos) return;
    if (bar == SB_HORZ)
        scrollTo(*pos, scrollY_);
    else
        scrollTo(scrollX_, *pos);
}

void TPageView::paint() {
    const ui::PaintDc paintDc(hwnd());
    RECT client;
    GetClientRect(hwnd(), &client);
    if (client.right <= 0 || client.bottom <= 0) return;
    const ui::MemoryDc buffer(paintDc.dc(), client.right, client.bottom);
    const HDC dc = buffer.dc();
    FillRect(dc, &client, GetSysColorBrush(COLOR_APPWORKSPACE));
    if (page_.sheet.width > 0) {
        const RECT sheet = sheetRect();
        const int shadow = ui::scaled(kShadow);
        // The shadow is the sheet's rectangle moved down and right; the white sheet then covers
        // all but a strip along two edges.
        RECT below{sheet.left + shadow, sheet.top + shadow, sheet.right + shadow, sheet.bottom + shadow};
        FillRect(dc, &below, GetSysColorBrush(COLOR_3DDKSHADOW));
        FillRect(dc, &sheet, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        // Only what the paint needs: the sheet clipped to the dirty part of the view.
        const RECT& dirty = paintDc.dirty();
        // The buffer shares the client area's coordinates, so the dirty rectangle applies
        // unshifted.
        IntersectClipRect(dc, dirty.left, dirty.top, dirty.right, dirty.bottom);
        paintDisplayList(dc, page_,
                         {double(sheet.left), double(sheet.top), double(sheet.right - sheet.left),
                          double(sheet.bottom - sheet.top)});
        SelectClipRgn(dc, nullptr);
    }
    // Outside the dirty rectangle the buffer holds a blank sheet, so copying it whole depends on
    // the paint DC being clipped to the update region.
    BitBlt(paintDc.dc(), 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
}

LRESULT TPageView::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        paint();
        return 0;
    case WM_ERASEBKGND:
        return 1; // painted whole in WM_PAINT
    case WM_SIZE:
        updateScrollBars();
        InvalidateRect(hwnd(), nullptr, FALSE);
        return 0;
    case WM_HSCROLL:
        onScroll(SB_HORZ, wParam);
        return 0;
    case WM_VSCROLL:
        onScroll(SB_VERT, wParam);
        return 0;
    case WM_MOUSEWHEEL: {
        const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
        if (GET_KEYSTATE_WPARAM(wParam) & MK_CONTROL) {
            actions_.zoomStep(delta > 0);
        } else {
            // One notch away from the user is a delta of 120 and gives -3 lines, so the view moves
            // up by three steps of kLineStep.
            const int lines = -delta * 3 / WHEEL_DELTA;
            if (GET_KEYSTATE_WPARAM(wParam) & MK_SHIFT)
                scrollTo(scrollX_ + lines * ui::scaled(kLineStep), scrollY_);
            else
                scrollTo(scrollX_, scrollY_ + lines * ui::scaled(kLineStep));
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
        SetFocus(hwnd());
        return 0;
    case WM_GETDLGCODE:
        // Keeps dialog-style key handling from taking the arrows to move the focus.
        return DLGC_WANTARROWS;
    case WM_KEYDOWN:
        if (scrollKey(wParam)) return 0;
        break;
    }
    return defaultHandling(message, wParam, lParam);
}

} // namespace sorvane::report

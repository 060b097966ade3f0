/*
 * Draws and runs a row of owner-drawn buttons for moving through records, with an export button at
 * the right end. A button's control id carries its index, which is how drawing and clicks find out
 * which button is meant. Clicks are only passed on to the actions object, which must outlive the
 * navigator; no record position is kept here.
 */
#include "detail/win32/Navigator.h"

#include <commctrl.h>

#include <algorithm>

#include "detail/model/DetailWindowTexts.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/WideText.h"

namespace sorvane {
namespace {

// Row button i has the id 401 + i, and subtracting 401 gives the index back. Only nine ids fit
// before the export button's 410, so a tenth row button would collide with it.
constexpr int kFirstId = 401;
constexpr int kExportId = 410;

// The glyph of a button: a bar at the far end for first and last, one triangle pointing the way.
void drawGlyph(HDC dc, const RECT& box, int index, COLORREF colour) {
    // Everything is laid out around the centre of the box. Half the glyph's height is a quarter of
    // the box, at least 3: a box 20 pixels high gives 5.
    const int cx = int(box.left + box.right) / 2, cy = int(box.top + box.bottom) / 2;
    const int h = std::max(3, int(box.bottom - box.top) / 4);
    const bool backward = index < 2;
    const bool toEnd = index == 0 || index == 3;
    const ui::Brush brush(CreateSolidBrush(colour));
    const ui::Pen pen(CreatePen(PS_SOLID, 1, colour));
    const ui::Selection useBrush(dc, brush.get());
    const ui::Selection usePen(dc, pen.get());
    // The sign mirrors the shape. With cx = 15 and h = 5, the forward triangle has its base at x =
    // 13 and its tip at 18; the backward one has its base at 17 and its tip at 12.
    const int dir = backward ? -1 : 1;
    const POINT triangle[3] = {
        {cx - dir * h / 2, cy - h}, {cx - dir * h / 2, cy + h}, {cx + dir * h / 2 + dir, cy}};
    Polygon(dc, triangle, 3);
    if (toEnd) {
        // The bar stands just past the tip. With cx = 15 and h = 5 it covers x = 19 to 21 going
        // forward and 9 to 11 going back. The extra 1 is there because FillRect leaves out the
        // right and bottom edges, while the triangle's outline includes its lowest point.
        const int x = cx + dir * (h / 2 + 2);
        const RECT bar{std::min(x, x + dir * 2), cy - h, std::max(x, x + dir * 2) + 1, cy + h + 1};
        FillRect(dc, &bar, brush.get());
    }
}

} // namespace

TNavigator::TNavigator(HWND parent, NavigatorActions& actions) : actions_(actions) {
    create({.className = L"SorvaneNavigator",
            .title = L"DBNavigator2",
            .style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
            .bounds = {0, 0, ui::scaled(kWidth), ui::scaled(kHeight)},
            .parent = parent,
            .background = GetSysColorBrush(COLOR_BTNFACE)});
    int i = 0;
    for (const NavigatorButton& b : navigatorButtons()) {
        // The buttons start with no size; layout() places them once all exist.
        const HWND button = CreateWindowExW(
            0, WC_BUTTONW, ui::wide(b.name).c_str(), WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0, 0, 0, 0, hwnd(),
            reinterpret_cast<HMENU>(INT_PTR(kFirstId + i)), ui::thisModule(), nullptr);
        toolTips_.add(hwnd(), button, ui::wide(b.hint));
        buttons_[std::size_t(i++)] = button;
    }
    export_ = CreateWindowExW(0, WC_BUTTONW, ui::wide(kExportCaption).c_str(),
                              WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0, 0, 0, 0, hwnd(),
                              reinterpret_cast<HMENU>(INT_PTR(kExportId)), ui::thisModule(), nullptr);
    SendMessageW(export_, WM_SETFONT, WPARAM(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    toolTips_.add(hwnd(), export_, ui::wide(kExportHint));
    // Any WM_SIZE during create() came before the buttons existed, so they are placed explicitly
    // here.
    layout();
}

void TNavigator::layout() {
    RECT client;
    GetClientRect(hwnd(), &client);
    // The export button keeps its width at the right; the row buttons share the rest.
    const int exportLeft = std::max(0, int(client.right) - ui::scaled(kExportWidth));
    const int n = int(buttons_.size());
    // Each edge is computed from the full width, so rounding leaves no gap or overlap and the last
    // button ends exactly at the export button. For 102 pixels and four buttons the edges are 0,
    // 25, 51, 76 and 102.
    for (int i = 0; i < n; ++i) {
        const int left = exportLeft * i / n, right = exportLeft * (i + 1) / n;
        MoveWindow(buttons_[std::size_t(i)], left, 0, right - left, client.bottom, TRUE);
    }
    // The export button does not exist yet if a resize arrives while the window is being created.
    if (export_) MoveWindow(export_, exportLeft, 0, client.right - exportLeft, client.bottom, TRUE);
}

void TNavigator::draw(const DRAWITEMSTRUCT& item) const {
    RECT box = item.rcItem;
    FillRect(item.hDC, &box, GetSysColorBrush(COLOR_BTNFACE));
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    // Flat: an edge only while pressed.
    if (pressed) DrawEdge(item.hDC, &box, BDR_SUNKENOUTER, BF_RECT);
    // Shifted only after the edge is drawn, so the content moves by one pixel while the frame
    // stays in place.
    if (pressed) OffsetRect(&box, 1, 1);
    if (item.CtlID == kExportId) {
        const std::wstring text = ui::wide(kExportCaption);
        const ui::Selection use(item.hDC, GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(item.hDC, TRANSPARENT);
        SetTextColor(item.hDC, GetSysColor(COLOR_BTNTEXT));
        DrawTextW(item.hDC, text.c_str(), int(text.size()), &box,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        return;
    }
    const int index = int(item.CtlID) - kFirstId;
    drawGlyph(item.hDC, box, index,
              GetSysColor((item.itemState & ODS_DISABLED) ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
}

LRESULT TNavigator::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        layout();
        return 0;
    case WM_DRAWITEM:
        // For WM_DRAWITEM, lParam points to the drawing data, and TRUE tells Windows the message
        // was handled.
        draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_COMMAND: {
        if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kExportId) {
            actions_.exportClicked();
            return 0;
        }
        // Ids outside the row buttons give an index below zero or past the end; they fail the
        // range check and go to the default handling.
        const int index = int(LOWORD(wParam)) - kFirstId;
        if (HIWORD(wParam) == BN_CLICKED && index >= 0 && index < int(buttons_.size())) {
            actions_.navigatorClicked(index);
            return 0;
        }
        break;
    }
    }
    return defaultHandling(message, wParam, lParam);
}

} // namespace sorvane

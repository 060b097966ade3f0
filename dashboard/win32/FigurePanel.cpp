/*
 * Paints the panel of figures, scrolls it and turns mouse clicks on figures into calls to its
 * actions. Positions are kept in scaled content coordinates, which ignore scrolling; the scroll
 * offset is applied when painting and when testing a mouse position. Each change of the figures
 * goes through measureFigures, whose rectangles serve both drawing and hit testing. Painting
 * combines a cached picture of the fixed parts with the current figures in a back buffer, then
 * copies the result to the window.
 */
#include "dashboard/win32/FigurePanel.h"

#include <windowsx.h>

#include <algorithm>

#include "dashboard/model/PanelTable.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/ScrollBars.h"
#include "platform/ui/WideText.h"

namespace sorvane {
namespace {

using ui::scaled;

COLORREF colourRef(Rgb c) {
    return RGB(c.r, c.g, c.b);
}

void fill(HDC dc, const RECT& r, COLORREF colour) {
    const ui::Brush brush(CreateSolidBrush(colour));
    FillRect(dc, &r, brush.get());
}

// DT_NOPREFIX prints an ampersand as it is instead of underlining the next letter. The background
// mode is left to the caller, which has to set TRANSPARENT or the text would paint a box over the
// band.
void text(HDC dc, HFONT font, std::wstring_view s, RECT box, COLORREF colour, UINT format) {
    const ui::Selection use(dc, font);
    SetTextColor(dc, colour);
    DrawTextW(dc, s.data(), int(s.size()), &box, format | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

RECT scaledRect(int left, int top, int right, int bottom) {
    return {scaled(left), scaled(top), scaled(right), scaled(bottom)};
}

// Two lookups: the row names its section, and the section names the picture it lies in.
const PanelPicture& pictureOf(const PanelRow& row) {
    return panelPictures()[std::size_t(panelSections()[std::size_t(row.section)].picture)];
}

// The place of the Endividamento row's "(%)" (Label4): just after its caption.
constexpr std::string_view kLabel4Row = "Label115";

} // namespace

TFigurePanel::TFigurePanel(HWND parent, FigurePanelActions& actions)
    : actions_(actions), captionFont_(ui::makeFont({L"Calibri", 10})),
      captionBold_(ui::makeFont({L"Calibri", 10, true})), headingFont_(ui::makeFont({L"Calibri", 10, true})),
      percentFont_(ui::makeFont({L"Calibri", 8})) {
    // The index is the combination of the emphasis flags itself, so drawing and measuring find the
    // face with `emphasis & 7` and need no search.
    for (unsigned e = 0; e < figureFonts_.size(); ++e)
        figureFonts_[e] =
            ui::makeFont({L"Calibri", 10, (e & kBold) != 0, (e & kItalic) != 0, (e & kUnderlined) != 0});
    const auto rows = panelRows();
    // figures_.figures runs parallel to panelRows(): index i is the same row in both. The texts
    // start empty, and a figure with an empty text cannot be hit by the mouse.
    for (std::size_t i = 0; i < rows.size(); ++i)
        figures_.figures[i] = LabelText{rows[i].label, {}, rows[i].colour};
    // Percentages are packed, without gaps for rows that have none: if rows 0, 2 and 5 have one,
    // they take slots 0, 1 and 2. drawFigures counts the same way, so both must use the same row
    // order and condition.
    std::size_t p = 0;
    for (const PanelRow& row : rows)
        if (row.hasPercentage()) figures_.percentages[p++] = LabelText{row.percentLabel, {}, kPercentPurple};
    create({.className = L"SorvaneFigurePanel",
            .title = L"SC",
            .style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | WS_CLIPCHILDREN,
            .parent = parent,
            .background = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))});
    // Comes last because measuring needs the window's device context, the fonts and the figures'
    // texts.
    measureFigures();
}

// Sets zeros in the rows tagged as figures; the texts of other rows and the percentages stay. The
// rectangles are measured again because "0,00" may be narrower than the text it replaces.
void TFigurePanel::clearFigures() {
    const auto rows = panelRows();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].tag == kTagFigure) figures_.figures[i].text = "0,00";
    measureFigures();
    // Not painted on its own: the figures follow in the same fill and one paint shows them.
    // Painting the zeros first made the panel blink and doubled the paint work of every fill.
    InvalidateRect(hwnd(), nullptr, FALSE);
}

// Replaces everything, labels and colours included, so the given figures must be in the order of
// panelRows() and the percentages packed as in the constructor.
void TFigurePanel::showFigures(const PanelFigures& figures) {
    figures_ = figures;
    measureFigures();
    InvalidateRect(hwnd(), nullptr, FALSE);
}

// Looks through the figures first, then the percentages, and returns null for an unknown name. The
// result points into the panel's own state, so it should not be kept across a later showFigures.
const LabelText* TFigurePanel::label(std::string_view name) const {
    for (const LabelText& l : figures_.figures)
        if (l.label == name) return &l;
    for (const LabelText& l : figures_.percentages)
        if (l.label == name) return &l;
    return nullptr;
}

// Gives each figure a rectangle as wide as its text, ending at the picture's right edge for
// figures. With that edge at 300 and a text 42 wide it runs from 258 to 300, so a click in the
// blank space to the left of the number misses.
void TFigurePanel::measureFigures() {
    const ui::WindowDc screen(hwnd());
    const auto rows = panelRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::wstring s = ui::wide(figures_.figures[i].text);
        // Has to be the face drawFigures uses, since widths differ between regular, bold and
        // italic.
        const ui::Selection use(screen.dc(), figureFonts_[rows[i].emphasis & 7u].get());
        SIZE extent{0, 0};
        GetTextExtentPoint32W(screen.dc(), s.c_str(), int(s.size()), &extent);
        const int right = scaled(pictureOf(rows[i]).figureRight);
        const int top = scaled(rowTop(int(i)));
        figureRects_[i] = RECT{right - extent.cx, top, right, top + scaled(kRowHeight)};
    }
}

// Turns the stored rectangle into client coordinates. `row` is not checked and must be a valid
// index of panelRows().
RECT TFigurePanel::figureRect(int row) const {
    RECT r = figureRects_[std::size_t(row)];
    OffsetRect(&r, -scrollX_, -scrollY_);
    return r;
}

int TFigurePanel::linkAt(POINT client) const {
    const int row = figureAt(client);
    return row >= 0 && panelRows()[std::size_t(row)].linked() ? row : -1;
}

int TFigurePanel::figureAt(POINT client) const {
    // The mouse position is moved into content coordinates: with the panel scrolled down by 200, a
    // click at y = 50 is tested at y = 250.
    const POINT p{client.x + scrollX_, client.y + scrollY_};
    for (std::size_t i = 0; i < figures_.figures.size(); ++i)
        if (!figures_.figures[i].text.empty() && PtInRect(&figureRects_[i], p)) return int(i);
    return -1;
}

// Draws the parts that do not depend on the figures, without any scroll offset, because paint()
// keeps the result and copies the visible part from it.
void TFigurePanel::drawPictures(HDC dc) const {
    const auto pictures = panelPictures();
    const auto rows = panelRows();
    for (const PanelSection& section : panelSections()) {
        const PanelPicture& picture = pictures[std::size_t(section.picture)];
        const int top = picture.top + sectionTop(section.id);
        const RECT heading =
            scaledRect(picture.left, top, picture.left + picture.width, top + kHeadingHeight);
        fill(dc, heading, colourRef(section.heading));
        text(dc, headingFont_.get(), ui::wide(section.title), heading, RGB(255, 255, 255), DT_CENTER);
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const PanelRow& row = rows[i];
        const PanelPicture& picture = pictureOf(row);
        const int top = picture.top + rowTopInPicture(int(i));
        const RECT band = scaledRect(picture.left, top, picture.left + picture.width, top + kRowHeight);
        fill(dc, band, rowPositionInSection(int(i)) % 2 ? colourRef(kBandGrey) : RGB(255, 255, 255));
        RECT caption = band;
        caption.left += scaled(kCaptionLeft + kIndentStep * row.indent);
        const bool bold = row.totalCaption() || (row.emphasis & kBold);
        // A total caption is bold and blue; a row that merely carries the bold flag is bold and
        // black.
        text(dc, bold ? captionBold_.get() : captionFont_.get(), ui::wide(row.caption), caption,
             row.totalCaption() ? colourRef(kTotalBlue) : RGB(0, 0, 0), DT_LEFT);
        if (row.label == kLabel4Row) {
            SIZE extent{};
            const std::wstring c = ui::wide(row.caption);
            const ui::Selection use(dc, captionFont_.get());
            GetTextExtentPoint32W(dc, c.c_str(), int(c.size()), &extent);
            RECT label4 = caption;
            // Placed by the measured caption: at scale 1 a caption 70 wide puts this text 74 to
            // the right of the caption's start.
            label4.left += extent.cx + scaled(4);
            text(dc, captionFont_.get(), L"(%)", label4, RGB(0, 0, 0), DT_LEFT);
        }
    }
}

void TFigurePanel::drawFigures(HDC dc) const {
    const auto rows = panelRows();
    std::size_t p = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const PanelRow& row = rows[i];
        const LabelText& figure = figures_.figures[i];
        // DrawTextW clips to the rectangle it gets, so a figure changed without a new
        // measureFigures would appear cut off.
        text(dc, figureFonts_[row.emphasis & 7u].get(), ui::wide(figure.text), figureRects_[i],
             colourRef(figure.colour), DT_RIGHT);
        if (!row.hasPercentage()) continue;
        const LabelText& percent = figures_.percentages[p++];
        // A comparison shows no percentages, although their texts remain in figures_.
        if (figures_.comparing) continue;
        const int right = scaled(pictureOf(row).percentRight);
        const int top = scaled(rowTop(int(i)));
        text(dc, percentFont_.get(), ui::wide(percent.text),
             RECT{right - scaled(60), top, right, top + scaled(kRowHeight)}, colourRef(percent.colour),
             DT_RIGHT);
    }
}

void TFigurePanel::paint() {
    const ui::PaintDc paintDc(hwnd());
    RECT client;
    GetClientRect(hwnd(), &client);
    // The back buffer is kept while the panel keeps its size.
    const SIZE size{std::max<LONG>(1, client.right), std::max<LONG>(1, client.bottom)};
    if (!buffer_ || bufferSize_.cx != size.cx || bufferSize_.cy != size.cy) {
        buffer_ = std::make_unique<ui::MemoryDc>(paintDc.dc(), int(size.cx), int(size.cy));
        bufferSize_ = size;
    }
    const HDC dc = buffer_->dc();
    fill(dc, client, RGB(255, 255, 255));
    // The pictures never change: drawn once (headings, bands, captions), copied at each paint.
    const int contentWidth = scaled(kContentWidth + 8), contentHeight = scaled(kContentHeight);
    if (!pictures_) {
        pictures_ = std::make_unique<ui::MemoryDc>(paintDc.dc(), contentWidth, contentHeight);
        fill(pictures_->dc(), RECT{0, 0, contentWidth, contentHeight}, RGB(255, 255, 255));
        SetBkMode(pictures_->dc(), TRANSPARENT);
        drawPictures(pictures_->dc());
    }
    // Copies no more than the picture holds. With content 900 high, a client height of 700 and the
    // last scroll position, 201, it copies 699 rows; the remaining one keeps the white fill.
    BitBlt(dc, 0, 0, std::min<LONG>(client.right, contentWidth - scrollX_),
           std::min<LONG>(client.bottom, contentHeight - scrollY_), pictures_->dc(), scrollX_, scrollY_,
           SRCCOPY);
    SetBkMode(dc, TRANSPARENT);
    // The shift lets drawFigures work in content coordinates. It must be undone before the final
    // copy, which reads the same buffer from 0, 0 and would otherwise take the wrong part.
    SetViewportOrgEx(dc, -scrollX_, -scrollY_, nullptr);
    drawFigures(dc);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    BitBlt(paintDc.dc(), 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
}

void TFigurePanel::updateScrollBars() {
    RECT client;
    GetClientRect(hwnd(), &client);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    // The range's maximum is inclusive, so the last position Windows allows is nMax - nPage + 1: a
    // content of 900 in a page of 700 scrolls up to 201. scrollTo has the same + 1 in its limits.
    info.nMax = scaled(kContentWidth + 8);
    info.nPage = UINT(client.right);
    SetScrollInfo(hwnd(), SB_HORZ, &info, TRUE);
    info.nMax = scaled(kContentHeight);
    info.nPage = UINT(client.bottom);
    SetScrollInfo(hwnd(), SB_VERT, &info, TRUE);
    // A larger window may leave the old position past the new end: at 201, growing the height from
    // 700 to 850 lowers the limit to 51, and the panel moves back there.
    scrollTo(scrollX_, scrollY_);
}

// The one place that changes the offsets after construction, for bars, wheel and resizing alike.
// Positions out of range are brought to the nearest limit, and an unchanged position causes no
// repaint.
void TFigurePanel::scrollTo(int x, int y) {
    RECT client;
    GetClientRect(hwnd(), &client);
    const int maxX = std::max(0, scaled(kContentWidth + 8) + 1 - int(client.right));
    const int maxY = std::max(0, scaled(kContentHeight) + 1 - int(client.bottom));
    x = std::clamp(x, 0, maxX);
    y = std::clamp(y, 0, maxY);
    if (x == scrollX_ && y == scrollY_) return;
    scrollX_ = x;
    scrollY_ = y;
    SetScrollPos(hwnd(), SB_HORZ, x, TRUE);
    SetScrollPos(hwnd(), SB_VERT, y, TRUE);
    InvalidateRect(hwnd(), nullptr, FALSE);
}

void TFigurePanel::onScroll(int bar, WPARAM wParam) {
    const std::optional<int> pos = ui::requestedScrollPosition(hwnd(), bar, wParam, scaled(kRowHeight));
    if (!pos) return;
    if (bar == SB_HORZ)
        scrollTo(*pos, scrollY_);
    else
        scrollTo(scrollX_, *pos);
}

LRESULT TFigurePanel::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        paint();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
        updateScrollBars();
        return 0;
    case WM_VSCROLL:
        onScroll(SB_VERT, wParam);
        return 0;
    case WM_HSCROLL:
        onScroll(SB_HORZ, wParam);
        return 0;
    case WM_MOUSEWHEEL:
        // One wheel notch (WHEEL_DELTA, 120) moves three rows, and turning the wheel away from the
        // user moves up. Multiplying before dividing keeps the finer steps of some devices: a
        // delta of 40 with rows 18 high gives 40 * 3 * 18 / 120 = 18.
        scrollTo(scrollX_, scrollY_ - GET_WHEEL_DELTA_WPARAM(wParam) * 3 * scaled(kRowHeight) / WHEEL_DELTA);
        return 0;
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT) {
            // The busy cursor goes before the hand. Returning TRUE stops further handling that
            // could set another cursor; a spot without a link falls through to the default.
            if (ui::busyCursorShown()) {
                SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
                return TRUE;
            }
            POINT p;
            GetCursorPos(&p);
            ScreenToClient(hwnd(), &p);
            if (linkAt(p) >= 0) {
                SetCursor(LoadCursorW(nullptr, IDC_HAND));
                return TRUE;
            }
        }
        break;
    case WM_RBUTTONUP: {
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // The hit test needs client coordinates, so it comes before `at` is converted to the
        // screen coordinates passed with the menu request. Unlike the left click, this accepts
        // figures that are not linked.
        const int row = figureAt(at);
        ClientToScreen(hwnd(), &at);
        if (row >= 0) actions_.figureMenuRequested(row, at);
        return 0;
    }
    case WM_LBUTTONUP: {
        const int row = linkAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if (row >= 0) actions_.figureClicked(row);
        return 0;
    }
    }
    return defaultHandling(message, wParam, lParam);
}

} // namespace sorvane

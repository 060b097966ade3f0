/*
 * Shows the grid of all stores in a list view below a bar with the heading and the export button.
 * showGrid takes over a grid, fills the rows and sets the column widths from the measured texts;
 * the grid stays in grid_, which the custom drawing, the heading and the export read afterwards.
 * The list holds plain texts, while colours and bold faces are looked up in grid_ by row number at
 * each draw. Row order in the list must therefore stay that of grid_.lines.
 */
#include "dashboard/win32/AllStoresView.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>

#include "dashboard/model/AllStoresExport.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/WideText.h"
#include "report/win32/FileDialogs.h"

namespace sorvane {
namespace {

enum ControlId { kList = 301, kExport };

constexpr int kBarHeight = 26;   // heading and button, design pixels
constexpr int kCellPadding = 14; // room the list view leaves around a cell's text
constexpr std::wstring_view kIndent = L"    ";

COLORREF colourOf(Rgb c) {
    return RGB(c.r, c.g, c.b);
}

// The indentation is part of the item's text, four spaces a level: an indent of 2 puts eight
// spaces before the caption. The spaces thus count in the measured width, and cellText returns
// them too.
std::wstring captionOf(const AllStoresLine& line) {
    std::wstring text;
    for (int l = 0; l < line.indent; ++l)
        text += kIndent;
    return text + ui::wide(line.caption);
}

// Measures with the font currently selected in `dc`, so the caller has to select the face first.
int textWidth(HDC dc, const std::wstring& text) {
    SIZE extent{0, 0};
    GetTextExtentPoint32W(dc, text.data(), int(text.size()), &extent);
    return int(extent.cx);
}

} // namespace

TAllStoresView::TAllStoresView(HWND parent)
    : headingFont_(ui::makeFont({L"Calibri", 11, true})), buttonFont_(ui::makeFont({L"Arial", 8})),
      cellFont_(ui::makeFont({L"Calibri", 10})), boldFont_(ui::makeFont({L"Calibri", 10, true})) {
    create({.className = L"SorvaneAllStores",
            .title = L"AllStores",
            .style = WS_CHILD | WS_CLIPCHILDREN,
            .parent = parent,
            .background = GetSysColorBrush(COLOR_WINDOW)});
    const HINSTANCE module = ui::thisModule();
    // Both children start with zero size and get their place from layout(). LVS_NOSORTHEADER keeps
    // the headers from acting as buttons, in line with a row order that customDraw relies on.
    list_ = CreateWindowExW(0, WC_LISTVIEWW, L"AllStoresGrid",
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL |
                                LVS_SHOWSELALWAYS | LVS_NOSORTHEADER,
                            0, 0, 0, 0, hwnd(), reinterpret_cast<HMENU>(INT_PTR(kList)), module, nullptr);
    export_ = CreateWindowExW(0, WC_BUTTONW, ui::wide(kAllStoresExportCaption).c_str(),
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0, 0, hwnd(),
                              reinterpret_cast<HMENU>(INT_PTR(kExport)), module, nullptr);
    if (!list_ || !export_) throw std::runtime_error("Não foi possível criar a grade das lojas.");
    // WM_SETFONT does not hand the font over to the control: the font members must live as long as
    // the controls use them.
    SendMessageW(list_, WM_SETFONT, reinterpret_cast<WPARAM>(cellFont_.get()), FALSE);
    SendMessageW(export_, WM_SETFONT, reinterpret_cast<WPARAM>(buttonFont_.get()), FALSE);
    ListView_SetExtendedListViewStyle(list_, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    toolTips_.add(hwnd(), export_, ui::wide(kAllStoresExportHint));
    // One column more than the stores' cells, since column 0 is the caption: cell c of a line
    // belongs to list column c + 1. The width of 80 holds until showGrid measures the texts.
    for (int c = 0; c <= kAllStoresColumns; ++c) {
        LVCOLUMNW column{};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_SUBITEM;
        column.fmt = c == 0 ? LVCFMT_LEFT : LVCFMT_RIGHT;
        column.cx = ui::scaled(80);
        column.iSubItem = c;
        ListView_InsertColumn(list_, c, &column);
    }
    layout();
}

// The text is read back from the control, not from grid_. A text longer than 255 characters comes
// back cut, and a cell without a value gives an empty text.
std::string TAllStoresView::cellText(int line, int column) const {
    wchar_t buffer[256] = {};
    ListView_GetItemText(list_, line, column, buffer, int(std::size(buffer)));
    return ui::narrow(buffer);
}

void TAllStoresView::showGrid(AllStoresGrid grid) {
    // Stored before the list changes, because drawing looks up its lines here and the column
    // titles below are read from it.
    grid_ = std::move(grid);
    // Redrawing is off while rows and columns change, so that the list does not repaint for each
    // insertion; it has to be switched on again at the end.
    SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
    ListView_DeleteAllItems(list_);
    for (int c = 0; c <= kAllStoresColumns; ++c) {
        std::wstring title = ui::wide(grid_.columnTitles[std::size_t(c)]);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_FMT;
        column.fmt = c == 0 ? LVCFMT_LEFT : LVCFMT_RIGHT;
        column.pszText = title.data();
        ListView_SetColumn(list_, c, &column);
    }
    std::vector<int> widths(std::size_t(kAllStoresColumns) + 1, 0);
    {
        const ui::WindowDc screen(list_);
        const ui::Selection use(screen.dc(), boldFont_.get()); // the widest of the two faces
        for (int c = 0; c <= kAllStoresColumns; ++c)
            widths[std::size_t(c)] = textWidth(screen.dc(), ui::wide(grid_.columnTitles[std::size_t(c)]));
        // For a list that stores its own items this reserves room for the rows and adds none; the
        // rows come from the insertions below.
        ListView_SetItemCount(list_, int(grid_.lines.size()));
        for (std::size_t i = 0; i < grid_.lines.size(); ++i) {
            const AllStoresLine& line = grid_.lines[i];
            std::wstring caption = captionOf(line);
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iItem = int(i);
            item.pszText = caption.data();
            ListView_InsertItem(list_, &item);
            // A section caption does not widen the first column, so a long section title cannot
            // push the figures to the right.
            if (line.kind != AllStoresLineKind::Section)
                widths[0] = std::max(widths[0], textWidth(screen.dc(), caption));
            for (int c = 0; c < kAllStoresColumns; ++c) {
                const AllStoresCell& cell = line.cells[std::size_t(c)];
                // A cell without a value stays blank and has no part in the column widths.
                if (!cell.value) continue;
                std::wstring text = ui::wide(cell.text);
                ListView_SetItemText(list_, int(i), c + 1, text.data());
                widths[std::size_t(c) + 1] =
                    std::max(widths[std::size_t(c) + 1], textWidth(screen.dc(), text));
            }
        }
    }
    // Every number column as wide as the widest figure of the grid: the same for all.
    const int numberWidth = *std::max_element(widths.begin() + 1, widths.end());
    ListView_SetColumnWidth(list_, 0, widths[0] + ui::scaled(kCellPadding));
    for (int c = 1; c <= kAllStoresColumns; ++c)
        ListView_SetColumnWidth(list_, c, numberWidth + ui::scaled(kCellPadding));
    SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
    // Switching redrawing on does not by itself repaint what changed meanwhile. The view's own
    // window is invalidated as well, because paint() draws the heading there from grid_.
    InvalidateRect(list_, nullptr, TRUE);
    InvalidateRect(hwnd(), nullptr, TRUE);
}

// Exports the grid last shown, without working it out again. Without a documents folder the bare
// file name is proposed; an empty answer from the dialog ends the export with nothing written.
void TAllStoresView::exportGrid() {
    const std::string name = allStoresExportName(grid_);
    const std::string folder = report::documentsFolder();
    const report::FileDialogRequest request{.title = std::string(kAllStoresExportCaption),
                                            .proposedPath = folder.empty() ? name : folder + "\\" + name,
                                            .filter = std::string(kAllStoresFileTypes),
                                            .suffix = "xlsx"};
    const std::string path = report::askSaveFileName(hwnd(), request);
    if (path.empty()) return;
    ui::runGuarded(hwnd(), [&] { exportAllStores(grid_, path); });
}

// Windows asks in stages: the answer for the whole list requests a call per row, the answer for a
// row requests one per cell, and the cell stage sets colours and font. Leaving out either request
// would keep the cell stage from being reached.
LRESULT TAllStoresView::customDraw(NMLVCUSTOMDRAW& draw) const {
    switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
        return CDRF_NOTIFYSUBITEMDRAW;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
        const std::size_t row = std::size_t(draw.nmcd.dwItemSpec);
        // A row that grid_ has no line for is left to the default drawing, which keeps the lookup
        // below within bounds.
        if (row >= grid_.lines.size()) return CDRF_DODEFAULT;
        const AllStoresLine& line = grid_.lines[row];
        const int column = draw.iSubItem;
        // The list's own highlight is not used: a line keeps the colours that say what it holds.
        draw.nmcd.uItemState &= ~UINT(CDIS_SELECTED | CDIS_FOCUS);
        // The line's own fill goes first, then the grey of the consolidated column, then the
        // window colour. kConsolidatedColumn counts cells, hence the + 1 for the list column.
        draw.clrTextBk = line.fill                           ? colourOf(*line.fill)
                         : column == kConsolidatedColumn + 1 ? colourOf(kBandGrey)
                                                             : GetSysColor(COLOR_WINDOW);
        // Column 3 takes its colour from cells[2]. The caption and the whole of a section line use
        // the caption colour instead.
        draw.clrText = column == 0 || line.kind == AllStoresLineKind::Section
                           ? colourOf(line.captionColour)
                           : colourOf(line.cells[std::size_t(column - 1)].colour);
        const bool bold = column == 0 ? line.bold : column == kConsolidatedColumn + 1;
        // CDRF_NEWFONT tells the list that another font was selected. The regular face is selected
        // explicitly too, since the cell drawn before may have left the bold one.
        SelectObject(draw.nmcd.hdc, bold ? boldFont_.get() : cellFont_.get());
        return CDRF_NEWFONT;
    }
    }
    return CDRF_DODEFAULT;
}

// At scale 1 and a client width of 800 the button starts at x = 716, 22 high, and the list takes
// everything below y = 26. The lower limits of 0 keep a very small window from giving a negative
// position or height.
void TAllStoresView::layout() {
    RECT client;
    GetClientRect(hwnd(), &client);
    const int bar = ui::scaled(kBarHeight);
    const int buttonWidth = ui::scaled(80);
    MoveWindow(export_, std::max(0, int(client.right) - buttonWidth - ui::scaled(4)), ui::scaled(2),
               buttonWidth, bar - ui::scaled(4), TRUE);
    MoveWindow(list_, 0, bar, client.right, std::max(0, int(client.bottom) - bar), TRUE);
}

void TAllStoresView::paint() {
    const ui::PaintDc paintDc(hwnd());
    RECT client;
    GetClientRect(hwnd(), &client);
    FillRect(paintDc.dc(), &client, GetSysColorBrush(COLOR_WINDOW));
    const ui::Selection use(paintDc.dc(), headingFont_.get());
    SetBkMode(paintDc.dc(), TRANSPARENT);
    SetTextColor(paintDc.dc(), RGB(0, 0, 0));
    // The heading ends 90 from the right edge, clear of the button, which takes 80 plus a margin
    // of 4. A longer heading is cut with an ellipsis.
    RECT heading{ui::scaled(4), 0, client.right - ui::scaled(90), ui::scaled(kBarHeight)};
    const std::wstring text = ui::wide(grid_.heading);
    DrawTextW(paintDc.dc(), text.c_str(), -1, &heading,
              DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
}

LRESULT TAllStoresView::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        layout();
        return 0;
    case WM_PAINT:
        paint();
        return 0;
    // Reported as erased because paint() fills the background itself; erasing first would cause
    // flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_NOTIFY: {
        auto& header = *reinterpret_cast<NMHDR*>(lParam);
        // Both the sender and the code are checked before the cast: NMHDR is merely the first part
        // of the larger structure, which is present for this notification.
        if (header.hwndFrom == list_ && header.code == NM_CUSTOMDRAW)
            return customDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(lParam));
        break;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == kExport && HIWORD(wParam) == BN_CLICKED) {
            exportGrid();
            // The click left the focus on the button; it goes back to the list, also when the
            // dialog was cancelled.
            SetFocus(list_);
            return 0;
        }
        break;
    }
    return defaultHandling(message, wParam, lParam);
}

} // namespace sorvane

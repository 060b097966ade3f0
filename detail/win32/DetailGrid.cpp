/*
 * Shows a memory table in a virtual list view that holds no cell text, only a row count and
 * columns. Table events arrive through the listener methods and update count, columns and selected
 * row; list view events arrive through notify() and supply text, colours and row moves. The two
 * directions would feed each other, so a flag marks the moves made on the table's behalf. Table
 * rows count from 1 and list items from 0, so each crossing between them adds or subtracts one.
 */
#include "detail/win32/DetailGrid.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "detail/model/DetailWindowTexts.h"
#include "detail/model/GridFit.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/WideText.h"
#include "platform/ui/Win32Window.h"

namespace sorvane {
namespace {

// Room the list view leaves around a cell's text (both sides together), design pixels.
constexpr int kCellPadding = 12;

int textWidth(HDC dc, std::wstring_view text) {
    SIZE extent{0, 0};
    GetTextExtentPoint32W(dc, text.data(), int(text.size()), &extent);
    return int(extent.cx);
}

} // namespace

// The font is not owned: the list view draws with it and fitColumns measures with it, so the
// handle must stay valid as long as the grid does. The parent has to pass its WM_NOTIFY messages
// to notify(), or the cells stay without text.
TDetailGrid::TDetailGrid(HWND parent, int id, HFONT font, DetailGridActions& actions)
    : font_(font), actions_(actions) {
    list_ =
        CreateWindowExW(0, WC_LISTVIEWW, L"DBGrid1",
                        WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | LVS_REPORT | LVS_OWNERDATA |
                            LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                        0, 0, 0, 0, parent, reinterpret_cast<HMENU>(INT_PTR(id)), ui::thisModule(), nullptr);
    if (!list_) throw std::runtime_error("Não foi possível criar a grade.");
    SendMessageW(list_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    ListView_SetExtendedListViewStyle(list_, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_DOUBLEBUFFER);
    // Titles react to clicks (the list view's default) and light up under the pointer.
    const HWND titles = header();
    SetWindowLongPtrW(titles, GWL_STYLE, GetWindowLongPtrW(titles, GWL_STYLE) | HDS_HOTTRACK);
}

// Unregisters so that the table never calls a listener that is gone. After tableDestroyed the
// pointer is already null and there is nothing to undo.
TDetailGrid::~TDetailGrid() {
    if (table_) table_->removeListener(this);
}

COLORREF TDetailGrid::stripeColour() {
    // A scheme whose inactive borders are the window's own colour (Wine's default) would show
    // no stripes: the usual themes' light ground stands in then.
    const COLORREF system = GetSysColor(COLOR_INACTIVEBORDER);
    if (system != GetSysColor(COLOR_WINDOW)) return system;
    return RGB(StripeGround::r, StripeGround::g, StripeGround::b);
}

// Setting the same table again does not register a second time, but it still rebuilds the columns.
// The columns come first, then tableChanged sets the row count and selects the current row.
void TDetailGrid::setTable(TMemTable* table) {
    if (table != table_) {
        if (table_) table_->removeListener(this);
        table_ = table;
        if (table_) table_->addListener(this);
    }
    rebuildColumns();
    if (table_) {
        tableChanged(*table_);
    } else {
        ListView_SetItemCountEx(list_, 0, 0);
        InvalidateRect(list_, nullptr, FALSE);
    }
}

void TDetailGrid::rebuildColumns() {
    // Deletes from the last column to the first so that the remaining indexes stay valid: with
    // three columns it removes 2, 1, 0. The count ends at zero even when there is no table to
    // rebuild from.
    while (columns_ > 0)
        ListView_DeleteColumn(list_, --columns_);
    if (!table_) return;
    // The list view keeps its first column left-aligned; a column inserted before the others and
    // removed afterwards lets a number in the first column stand right-aligned as well.
    LVCOLUMNW placeholder{};
    placeholder.mask = LVCF_WIDTH;
    ListView_InsertColumn(list_, 0, &placeholder);
    for (int c = 0; c < table_->fieldCount(); ++c) {
        const TFieldDef& def = table_->fieldDef(c);
        std::wstring title = ui::wide(def.displayTitle());
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH | LVCF_SUBITEM;
        column.fmt = def.isNumeric() ? LVCFMT_RIGHT : LVCFMT_LEFT;
        // A provisional width; fitColumns works out the real ones.
        column.cx = ui::scaled(64);
        column.pszText = title.data();
        column.iSubItem = c;
        // Inserted at c + 1 because the placeholder occupies position 0. Once the placeholder is
        // deleted, column c shows field c, which the rest of the class relies on.
        ListView_InsertColumn(list_, c + 1, &column);
    }
    ListView_DeleteColumn(list_, 0);
    columns_ = table_->fieldCount();
}

void TDetailGrid::tableChanged(TMemTable& table) {
    // The parent may already have destroyed the list window while the table is still sending
    // events.
    if (&table != table_ || !IsWindow(list_)) return;
    if (table.fieldCount() != columns_) rebuildColumns();
    // The new count must be set before showCurrentRow, which ignores a row beyond the list's item
    // count. If the table grows from 10 to 12 rows with row 12 current, item 11 has to exist
    // first.
    ListView_SetItemCountEx(list_, table.recordCount(), 0);
    InvalidateRect(list_, nullptr, FALSE);
    showCurrentRow();
}

void TDetailGrid::currentChanged(TMemTable& table) {
    if (&table == table_ && IsWindow(list_)) showCurrentRow();
}

void TDetailGrid::tableDestroyed(TMemTable& table) {
    if (&table != table_) return;
    // Cleared before rebuildColumns, which then only removes columns and does not read fields from
    // a table being destroyed.
    table_ = nullptr;
    if (IsWindow(list_)) {
        ListView_SetItemCountEx(list_, 0, 0);
        rebuildColumns();
    }
}

void TDetailGrid::showCurrentRow() {
    // Changing item states sends LVN_ITEMCHANGED back before the call returns. The flag keeps
    // notify() from taking that for a user's move and setting the table's row again.
    following_ = true;
    // Index -1 addresses all items, so the old selection and focus go first. While a record is
    // being inserted, or without a table, no row is selected afterwards.
    ListView_SetItemState(list_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    const int recNo = table_ && !table_->inserting() ? table_->recNo() : 0;
    // recNo counts from 1, so record 5 is item 4. Zero means no current row, and a number beyond
    // the list's count is skipped.
    if (recNo > 0 && recNo <= ListView_GetItemCount(list_)) {
        ListView_SetItemState(list_, recNo - 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        ListView_EnsureVisible(list_, recNo - 1, FALSE);
    }
    following_ = false;
}

// Gathers the measurements the shared fitting rule needs and applies the widths it returns.
// Everything is measured with the grid's font selected into the list's own device context, because
// the rule compares pixel widths of titles, values and a sample text.
void TDetailGrid::fitColumns() {
    if (!table_ || columns_ == 0) return;
    const ui::WindowDc screen(list_);
    const ui::Selection use(screen.dc(), font_);
    FitGrid grid;
    grid.columnLines = true;
    grid.rowIndicator = false;
    RECT client{}, frame{};
    GetClientRect(list_, &client);
    GetWindowRect(list_, &frame);
    grid.clientWidth = client.right - client.left;
    grid.gridWidth = frame.right - frame.left;
    grid.widthOf8A = textWidth(screen.dc(), L"AAAAAAAA");
    // The space a cell needs beyond its text: at 100% scaling 12 pixels of padding plus 1 for the
    // grid line, so a value 50 pixels wide asks for 63.
    const int padding = ui::scaled(kCellPadding) + (grid.columnLines ? 1 : 0);
    const std::vector<int> values = widestValueWidths(
        *table_, [&](std::string_view text) { return textWidth(screen.dc(), ui::wide(text)) + padding; });
    // A title's width is its text and one letter "A"; the header keeps margins around a title wider
    // than that letter, so what they take beyond it is added and no title is cut.
    const int titleAllowance = std::max(0, 6 * GetSystemMetrics(SM_CXEDGE) - textWidth(screen.dc(), L"A"));
    // The columns are added in field order, and the widths are read back by the same index. With
    // an edge metric of 2 and an "A" 7 pixels wide, the allowance is 12 - 7 = 5; for an "A" wider
    // than 12 it is 0.
    for (int c = 0; c < columns_; ++c) {
        const TFieldDef& def = table_->fieldDef(c);
        grid.columns.push_back({textWidth(screen.dc(), ui::wide(def.displayTitle()) + L"A") + titleAllowance,
                                fitWeight(&def), values[std::size_t(c)]});
    }
    const std::vector<int> widths = fitGridColumnWidths(grid);
    for (int c = 0; c < columns_; ++c)
        ListView_SetColumnWidth(list_, c, widths[std::size_t(c)]);
}

// Answers only messages sent by the list view itself. An empty result, also given for codes not
// handled here, leaves the message to the parent. The const is cast away because the text and the
// colours are returned inside the notification's own structure.
std::optional<LRESULT> TDetailGrid::notify(const NMHDR& header) {
    if (header.hwndFrom != list_) return std::nullopt;
    switch (header.code) {
    case LVN_GETDISPINFOW:
        cellText(*reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(&header)));
        return 0;
    case NM_CUSTOMDRAW:
        return customDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(const_cast<NMHDR*>(&header)));
    case LVN_ITEMCHANGED: {
        // The user moved to a row (keys, click): the table's current row follows.
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
        // Only a change from unfocused to focused counts as a move, so losing focus or a mere
        // selection change does nothing. An item of -1 stands for all rows and is ignored. Focus
        // arriving on item 4 makes record 5 current.
        if (!following_ && table_ && change.iItem >= 0 && (change.uChanged & LVIF_STATE) &&
            (change.uNewState & LVIS_FOCUSED) && !(change.uOldState & LVIS_FOCUSED) &&
            change.iItem < table_->recordCount())
            table_->setRecNo(change.iItem + 1);
        return 0;
    }
    case LVN_COLUMNCLICK: {
        const auto& click = reinterpret_cast<const NMLISTVIEW&>(header);
        // The notification carries no pointer position, so it is asked for here.
        POINT at{};
        GetCursorPos(&at);
        actions_.columnTitleClicked(click.iSubItem, at);
        return 0;
    }
    }
    return std::nullopt;
}

void TDetailGrid::cellText(NMLVDISPINFOW& info) {
    LVITEMW& item = info.item;
    if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0) return;
    // Emptied first, so each early return below leaves a blank cell instead of whatever the buffer
    // held.
    item.pszText[0] = L'\0';
    // The counts the list view holds are checked against the table: during a load the table may
    // briefly hold fewer rows than the list was told.
    if (!table_ || item.iItem < 0 || item.iItem >= table_->recordCount() || item.iSubItem < 0 ||
        item.iSubItem >= table_->fieldCount())
        return;
    cell_ = ui::wide(table_->displayTextAt(table_->visibleRowId(item.iItem), item.iSubItem));
    // One place is kept for the terminator: a buffer of 260 characters takes at most 259 of the
    // text, and the rest is cut off.
    const std::size_t n = std::min(cell_.size(), std::size_t(item.cchTextMax - 1));
    std::copy_n(cell_.data(), n, item.pszText);
    item.pszText[n] = L'\0';
}

LRESULT TDetailGrid::customDraw(NMLVCUSTOMDRAW& draw) const {
    switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        // Without this answer the list view would not send the per-row stage, and no row would get
        // its colours.
        return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: {
        const int row = int(draw.nmcd.dwItemSpec);
        const bool selected = ListView_GetItemState(list_, row, LVIS_SELECTED) != 0;
        if (selected) {
            // The current row keeps its highlight when the grid loses the focus.
            draw.nmcd.uItemState &= ~UINT(CDIS_SELECTED);
            // With the selected state removed from the draw item, the list view paints with the
            // colours given here instead of its own selection colours.
            draw.clrText = GetSysColor(COLOR_HIGHLIGHTTEXT);
            draw.clrTextBk = GetSysColor(COLOR_HIGHLIGHT);
        } else if (isStriped(row + 1, false)) {
            draw.clrTextBk = stripeColour();
        }
        return CDRF_NEWFONT;
    }
    }
    return CDRF_DODEFAULT;
}

// Tries the titles first, then the cells, then the empty area below the rows. Each test needs the
// point in the client coordinates of the window asked, so the screen point is converted separately
// for each.
int TDetailGrid::columnAt(POINT screen) const {
    POINT p = screen;
    const HWND titles = header();
    RECT titleRect{};
    GetWindowRect(titles, &titleRect);
    if (IsWindowVisible(titles) && PtInRect(&titleRect, screen)) {
        ScreenToClient(titles, &p);
        HDHITTESTINFO hit{};
        hit.pt = p;
        const int item = int(SendMessageW(titles, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
        return item >= 0 && item < columns_ ? item : -1;
    }
    ScreenToClient(list_, &p);
    LVHITTESTINFO hit{};
    hit.pt = p;
    if (ListView_SubItemHitTest(list_, &hit) < 0 && hit.iSubItem <= 0) {
        // Below the last row: the column by the titles' edges.
        const int scroll = GetScrollPos(list_, SB_HORZ);
        // Column edges start left of the window when scrolled. With a scroll of 50 and widths of
        // 100 and 80, column 0 covers -50 to 49 and column 1 covers 50 to 129, so x = 60 gives
        // column 1.
        int left = -scroll;
        for (int c = 0; c < columns_; ++c) {
            const int width = ListView_GetColumnWidth(list_, c);
            if (p.x >= left && p.x < left + width) return c;
            left += width;
        }
        return -1;
    }
    return hit.iSubItem >= 0 && hit.iSubItem < columns_ ? hit.iSubItem : -1;
}

RECT TDetailGrid::cellRect(int column) const {
    RECT r{};
    const int row = ListView_GetNextItem(list_, -1, LVNI_FOCUSED);
    // Without a focused row or a valid column the result is a strip of no height along the top of
    // the client area, so the caller still gets a usable screen position.
    if (row < 0 || column < 0 || column >= columns_ ||
        !ListView_GetSubItemRect(list_, row, column, LVIR_BOUNDS, &r)) {
        GetClientRect(list_, &r);
        r.bottom = r.top;
    }
    // Both corners are converted to screen coordinates as two points.
    MapWindowPoints(list_, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

} // namespace sorvane

/*
 * Shows a ValueChecklist in a modal dialog with a search box, a three-state box for all values
 * shown and a virtual list with check boxes. The checks and the search result live in the caller's
 * list object, which must outlive the dialog; every change goes there first and the controls are
 * then redrawn from it. The list view asks notify for the text and check of a row when it needs
 * them. Ok runs the caller's callback, and only its success sets confirmed_, which showModal
 * returns.
 */
#include "detail/win32/ValueChecklistDialog.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>

#include "platform/format/NumberFormat.h"
#include "platform/ui/CueBanner.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/WideText.h"

namespace sorvane {
namespace {

using ui::scaled;

// The child ids count up from 401, clear of the standard IDOK and IDCANCEL that the two buttons
// use.
enum ChildId { kSearch = 401, kSelectAllBox, kValues, kMessage, kOk = IDOK, kCancel = IDCANCEL };

// Design pixels.
constexpr int kWidth = 320, kHeight = 420, kGap = 8, kEditHeight = 22, kCheckHeight = 20;
constexpr int kButtonWidth = 75, kButtonHeight = 25;

} // namespace

TValueChecklistDialog::TValueChecklistDialog(HWND owner, HFONT font, ValueChecklist& list, Confirm confirm)
    : owner_(owner), font_(font), list_(list), confirm_(std::move(confirm)) {
    // kWidth and kHeight are the client area. AdjustWindowRectEx adds caption and borders outwards
    // and can make left and top negative, so the window size is taken as right - left and bottom -
    // top.
    RECT frame{0, 0, scaled(kWidth), scaled(kHeight)};
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    const DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    create({.className = L"SorvaneValueChecklist",
            .title = ui::wide(std::string(kValueFilterTitle) + " - " + list.fieldName()),
            .style = style,
            .exStyle = exStyle,
            .bounds = {0, 0, frame.right - frame.left, frame.bottom - frame.top},
            .parent = owner,
            .background = GetSysColorBrush(COLOR_BTNFACE)});
    // The order of creation is also the Tab order: search, select-all box, list, Ok, Cancel.
    search_ = child(WC_EDITW, "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, kSearch);
    ui::setCueBanner(search_, ui::wide(kSearchHint));
    // BS_3STATE, not BS_AUTO3STATE: a click does not change the box by itself, so its state comes
    // only from showChecks.
    selectAll_ = child(WC_BUTTONW, kSelectAll, WS_TABSTOP | BS_3STATE, kSelectAllBox);
    values_ = child(WC_LISTVIEWW, "",
                    WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_OWNERDATA | LVS_NOCOLUMNHEADER | LVS_SINGLESEL |
                        LVS_SHOWSELALWAYS,
                    kValues);
    ListView_SetExtendedListViewStyle(values_,
                                      LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    // Items hold no state of their own: the check boxes are asked for with the texts.
    ListView_SetCallbackMask(values_, LVIS_STATEIMAGEMASK);
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH;
    // Provisional; layout() sets the width that leaves room for the scroll bar.
    column.cx = scaled(kWidth);
    ListView_InsertColumn(values_, 0, &column);
    message_ = child(WC_STATICW, list.tooMany(), SS_LEFT | SS_NOPREFIX, kMessage);
    ok_ = child(WC_BUTTONW, "Ok", WS_TABSTOP | BS_DEFPUSHBUTTON, kOk);
    cancel_ = child(WC_BUTTONW, "Cancelar", WS_TABSTOP | BS_PUSHBUTTON, kCancel);

    // A text in tooMany() replaces the search box, the select-all box and the list, and Ok is
    // disabled, which leaves Cancel as the only button to press.
    const bool listed = list.tooMany().empty();
    for (HWND w : {search_, selectAll_, values_})
        ShowWindow(w, listed ? SW_SHOW : SW_HIDE);
    ShowWindow(message_, listed ? SW_HIDE : SW_SHOW);
    EnableWindow(ok_, listed);
    layout();
    // A virtual list is told only how many rows there are. Row 0 gets the focus mark so that Space
    // has a row to toggle from the start.
    ListView_SetItemCountEx(values_, int(list_.shown().size()), 0);
    if (!list_.shown().empty())
        ListView_SetItemState(values_, 0, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    showChecks();
}

// Creates the control with no size, which layout() gives it later. For a child window the menu
// parameter carries the id that comes back in WM_COMMAND. A failed creation throws, so the
// constructor never goes on with a null handle.
HWND TValueChecklistDialog::child(const wchar_t* className, std::string_view text, DWORD style, int id) {
    const HWND created =
        CreateWindowExW(0, className, ui::wide(text).c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                        hwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ui::thisModule(), nullptr);
    if (!created) throw std::runtime_error("Não foi possível criar a lista de valores.");
    SendMessageW(created, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    return created;
}

// Stacks from the top and pins the buttons to the bottom. Unscaled, the client is 320 x 420 and w
// is 304: the search box starts at 8, the check box at 34 and the list at 58, the buttons at 387,
// which leaves the list 321 high. Ok starts at 154 and Cancel at 237, 8 apart.
void TValueChecklistDialog::layout() {
    RECT client;
    GetClientRect(hwnd(), &client);
    const int gap = scaled(kGap), w = client.right - 2 * gap;
    const int bw = scaled(kButtonWidth), bh = scaled(kButtonHeight);
    int y = gap;
    MoveWindow(search_, gap, y, w, scaled(kEditHeight), FALSE);
    y += scaled(kEditHeight) + gap / 2;
    MoveWindow(selectAll_, gap, y, w, scaled(kCheckHeight), FALSE);
    y += scaled(kCheckHeight) + gap / 2;
    const int buttonsTop = client.bottom - gap - bh;
    const int listHeight = std::max(0, buttonsTop - gap - y);
    MoveWindow(values_, gap, y, w, listHeight, FALSE);
    // Covers the area of the search box, check box and list; the constructor shows either them or
    // the message.
    MoveWindow(message_, gap, gap, w, buttonsTop - 2 * gap, FALSE);
    MoveWindow(ok_, client.right - gap - 2 * bw - gap, buttonsTop, bw, bh, FALSE);
    MoveWindow(cancel_, client.right - gap - bw, buttonsTop, bw, bh, FALSE);
    // Leaves room for the vertical scroll bar, so that its appearance does not bring a horizontal
    // one.
    ListView_SetColumnWidth(values_, 0, std::max(0, w - GetSystemMetrics(SM_CXVSCROLL) - 4));
}

bool TValueChecklistDialog::showModal() {
    RECT area{}, frame{};
    if (!owner_ || !GetWindowRect(owner_, &area)) SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    GetWindowRect(hwnd(), &frame);
    const int w = frame.right - frame.left, h = frame.bottom - frame.top;
    SetWindowPos(hwnd(), nullptr, (area.left + area.right - w) / 2, (area.top + area.bottom - h) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The list is hidden when there are too many values, so the focus goes to Cancel instead.
    SetFocus(list_.tooMany().empty() ? values_ : cancel_);
    ui::runModal(hwnd(), owner_, [this](MSG& msg) { return previewKey(msg); });
    return confirmed_;
}

bool TValueChecklistDialog::previewKey(const MSG& msg) {
    if (msg.message != WM_KEYDOWN || !alive() || (msg.hwnd != hwnd() && !IsChild(hwnd(), msg.hwnd)))
        return false;
    switch (msg.wParam) {
    case VK_RETURN:
        // The key press skips the button, so its disabled state has to be tested here.
        if (IsWindowEnabled(ok_)) ui::runGuarded(hwnd(), [this] { confirmChoice(); });
        return true;
    case VK_ESCAPE:
        close();
        return true;
    case VK_SPACE: // the list's own handling knows no check boxes of a virtual list
        // Elsewhere Space keeps its usual meaning: a blank in the search box, a press on a button.
        if (msg.hwnd != values_) return false;
        toggle(ListView_GetNextItem(values_, -1, LVNI_FOCUSED));
        return true;
    }
    return false;
}

// item is a row of the list view, and shown() maps it to an entry: with shown() = {4, 9}, row 1
// toggles entry 9. The item is -1 when no row has the focus or the click fell outside the rows,
// and is ignored.
void TValueChecklistDialog::toggle(int item) {
    if (item < 0 || item >= int(list_.shown().size())) return;
    list_.toggle(list_.shown()[std::size_t(item)]);
    ListView_RedrawItems(values_, item, item);
    showChecks();
}

// After a new search the same row number can stand for another entry. The count is set anew, the
// first row becomes current and the whole list is repainted, even if the number of rows is
// unchanged.
void TValueChecklistDialog::searchChanged() {
    list_.setSearch(ui::narrow(ui::windowText(search_)));
    ListView_SetItemCountEx(values_, int(list_.shown().size()), 0);
    if (!list_.shown().empty())
        ListView_SetItemState(values_, 0, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    InvalidateRect(values_, nullptr, TRUE);
    showChecks();
}

// From a partial state the click checks everything shown; the next one clears it.
void TValueChecklistDialog::selectAllClicked() {
    // A click checks every value shown, unless all are checked already: then it clears them.
    list_.setAllShown(list_.selectAllState() != CheckState::Checked);
    InvalidateRect(values_, nullptr, TRUE);
    showChecks();
}

// Must follow each change of checks or search, since the box does not follow the list on its own.
void TValueChecklistDialog::showChecks() {
    WPARAM state = BST_UNCHECKED;
    switch (list_.selectAllState()) {
    case CheckState::Checked:
        state = BST_CHECKED;
        break;
    case CheckState::Partial:
        state = BST_INDETERMINATE;
        break;
    case CheckState::Unchecked:
        break;
    }
    SendMessageW(selectAll_, BM_SETCHECK, state, 0);
}

void TValueChecklistDialog::confirmChoice() {
    // The callback applies the choice itself and returns a text only if that failed. confirmed_ is
    // set after it, so a refused choice followed by Esc does not count as confirmed.
    if (std::optional<std::string> problem = confirm_()) {
        ui::showError(hwnd(), *problem); // the dialog stays open, the filter in force is kept
        return;
    }
    confirmed_ = true;
    close();
}

// Leaves confirmed_ untouched, so Cancel, Esc and the frame's button need no code of their own to
// report "not confirmed".
void TValueChecklistDialog::close() {
    if (!alive()) return;
    ui::releaseModalOwner(owner_); // the detail window, not another program, becomes active
    DestroyWindow(hwnd());
}

// An empty result passes the message on to the default handling; 0 means it was dealt with here.
std::optional<LRESULT> TValueChecklistDialog::notify(const NMHDR& header) {
    if (header.hwndFrom != values_) return std::nullopt;
    switch (header.code) {
    case LVN_GETDISPINFOW: {
        // NMHDR is the first member of the larger structure, which allows the cast. The const is
        // removed because the answer is written into the caller's structure.
        LVITEMW& item = reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(&header))->item;
        if (item.iItem < 0 || item.iItem >= int(list_.shown().size())) return 0;
        const ChecklistEntry& e = list_.entries()[std::size_t(list_.shown()[std::size_t(item.iItem)])];
        if (item.mask & LVIF_TEXT) {
            // The control reads the text after this function has returned, so it must lie in a
            // member; a local string would be gone. A value "Centro" found 12 times shows as
            // "Centro  (12)".
            cell_ = ui::wide(e.text + "  (" + formatPattern("#,##0", e.count) + ")");
            item.pszText = cell_.data();
        }
        if (item.mask & LVIF_STATE) {
            // State images count from 1: 1 is the empty box and 2 the checked one, stored in bits
            // 12 to 15. The other state bits are kept.
            item.state = (item.state & ~LVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(e.checked ? 2 : 1);
            item.stateMask |= LVIS_STATEIMAGEMASK;
        }
        return 0;
    }
    case NM_CLICK:
        // A click anywhere on a row toggles it, not only one on its box.
        toggle(reinterpret_cast<const NMITEMACTIVATE&>(header).iItem);
        return 0;
    }
    return std::nullopt;
}

LRESULT TValueChecklistDialog::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NOTIFY:
        if (std::optional<LRESULT> result = notify(*reinterpret_cast<const NMHDR*>(lParam))) return *result;
        break;
    case WM_COMMAND:
        // The low word is the control's id and the high word its notification; other notifications
        // from these four controls are dropped.
        switch (LOWORD(wParam)) {
        case kSearch:
            if (HIWORD(wParam) == EN_CHANGE) searchChanged();
            return 0;
        case kSelectAllBox:
            if (HIWORD(wParam) == BN_CLICKED) selectAllClicked();
            return 0;
        case kOk:
            if (HIWORD(wParam) == BN_CLICKED) ui::runGuarded(hwnd(), [this] { confirmChoice(); });
            return 0;
        case kCancel:
            if (HIWORD(wParam) == BN_CLICKED) close();
            return 0;
        }
        break;
    // The default handling would destroy the dialog before the owner is released.
    case WM_CLOSE:
        close();
        return 0;
    }
    return defaultHandling(message, wParam, lParam);
}

} // namespace sorvane

/*
 * Builds three native popup menus once, from shared texts and an operator table, and translates
 * between item identifiers and actions. build() fixes the item order and popup() finds the filter
 * submenu by position, so a new item above it also means changing kFilterSubmenuPosition. The
 * sort, clear and by-values identifiers are common to the three menus, so a decoded command does
 * not tell which menu it came from.
 */
#include "detail/win32/ColumnMenus.h"

#include <stdexcept>
#include <string>

#include "detail/model/DetailWindowTexts.h"
#include "detail/model/FilterOperators.h"
#include "detail/model/ValueChecklist.h"
#include "platform/ui/WideText.h"

namespace sorvane {
namespace {

// Menu identifiers: the sort and clear items are the same in the three menus; an operator item
// is kFilterBaseId + its code.
enum : UINT {
    // Operator code 3 becomes 2103. The fixed items take 2001 to 2004, below the base, so the two
    // ranges do not meet.
    kSortAscendingId = 2001,
    kSortDescendingId,
    kClearFilterId,
    kFilterByValuesId,
    kFilterBaseId = 2100
};

// The wide string is a temporary, which is enough because AppendMenuW copies the text.
void append(HMENU menu, UINT flags, UINT_PTR id, std::string_view text) {
    AppendMenuW(menu, flags, id, ui::wide(text).c_str());
}

} // namespace

TColumnMenus::TColumnMenus()
    : numero_(build(DetailMenu::Numero)), data_(build(DetailMenu::Data)), string_(build(DetailMenu::String)) {
}

TColumnMenus::~TColumnMenus() = default;

TColumnMenus::MenuHandle TColumnMenus::build(DetailMenu kind) {
    const ColumnMenuTexts* texts = columnMenuTexts(kind);
    MenuHandle menu(CreatePopupMenu());
    MenuHandle filter(CreatePopupMenu());
    // MenuHandle owns both menus here, so a throw destroys whichever was created.
    if (!menu || !filter || !texts) throw std::runtime_error("Não foi possível criar o menu da coluna.");
    for (const FilterOperator& op : filterOperators()) {
        if (op.menu != kind) continue;
        if (op.groupStart) AppendMenuW(filter.get(), MF_SEPARATOR, 0, nullptr);
        append(filter.get(), MF_STRING, kFilterBaseId + UINT(op.code), op.caption);
    }
    // Positions run: 0 ascending, 1 descending, 2 separator, 3 clear, 4 separator, 5 filter
    // submenu, 6 by values.
    append(menu.get(), MF_STRING, kSortAscendingId, texts->ascText);
    append(menu.get(), MF_STRING, kSortDescendingId, texts->descText);
    AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
    append(menu.get(), MF_STRING, kClearFilterId, kClearFilter);
    AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
    // The submenu belongs to the menu from here on: destroyed with it. Its caption names the
    // column each time the menu opens.
    append(menu.get(), MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(filter.release()), "");
    append(menu.get(), MF_STRING, kFilterByValuesId, kValueFilterItem);
    return menu;
}

HMENU TColumnMenus::menu(DetailMenu kind) const {
    switch (kind) {
    case DetailMenu::Numero:
        return numero_.get();
    case DetailMenu::Data:
        return data_.get();
    case DetailMenu::String:
        return string_.get();
    case DetailMenu::None:
        break;
    }
    return nullptr;
}

void TColumnMenus::popup(DetailMenu kind, std::string_view filterCaption, POINT screen, HWND owner) {
    const HMENU chosen = menu(kind);
    if (!chosen) return;
    const HMENU filter = GetSubMenu(chosen, kFilterSubmenuPosition);
    // ModifyMenuW replaces the item's content, so the submenu handle is passed in again along with
    // the new caption.
    ModifyMenuW(chosen, kFilterSubmenuPosition, MF_BYPOSITION | MF_POPUP | MF_STRING,
                reinterpret_cast<UINT_PTR>(filter), ui::wide(filterCaption).c_str());
    // Set before the call below, which returns after the menu has closed, so lastMenu() already
    // gives this menu while it is open.
    last_ = chosen;
    TrackPopupMenuEx(chosen, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, owner,
                     nullptr);
}

TColumnMenus::Command TColumnMenus::command(UINT id) {
    switch (id) {
    case kSortAscendingId:
        return {Action::SortAscending};
    case kSortDescendingId:
        return {Action::SortDescending};
    case kClearFilterId:
        return {Action::ClearFilter};
    case kFilterByValuesId:
        return {Action::FilterByValues};
    }
    // The table's size is the upper bound for codes: with 10 operators, 2100 to 2109 decode to
    // codes 0 to 9 and 2110 gives None. Codes in the table must therefore stay below its size.
    if (id >= kFilterBaseId && id < kFilterBaseId + filterOperators().size())
        return {Action::Filter, int(id - kFilterBaseId)};
    return {};
}

UINT TColumnMenus::commandId(Action action, int code) {
    switch (action) {
    case Action::SortAscending:
        return kSortAscendingId;
    case Action::SortDescending:
        return kSortDescendingId;
    case Action::ClearFilter:
        return kClearFilterId;
    case Action::Filter:
        // The default code -1 wraps in unsigned arithmetic to 2099, which command() decodes as
        // None.
        return kFilterBaseId + UINT(code);
    case Action::FilterByValues:
        return kFilterByValuesId;
    case Action::None:
        break;
    }
    return 0;
}

} // namespace sorvane

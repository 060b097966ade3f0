#pragma once
// The three column menus on Windows (MenuNumero, MenuData, MenuString): sort ascending and
// descending, "Limpar Filtro", the submenu "Filtro de <campo>" with the operator items of the
// column's type and "Filtrar por valores...", built from the shared texts and operator table. A menu opens at
// a screen point; the item chosen comes back to the owner as WM_COMMAND, decoded by command().
#include <windows.h>

#include <memory>
#include <string_view>

#include "detail/model/DetailTables.h"

namespace sorvane {

class TColumnMenus {
public:
    enum class Action { None, SortAscending, SortDescending, ClearFilter, Filter, FilterByValues };
    struct Command {
        Action action = Action::None;
        int code = -1; // the operator's code for Filter
    };

    TColumnMenus();
    ~TColumnMenus();
    TColumnMenus(const TColumnMenus&) = delete;
    TColumnMenus& operator=(const TColumnMenus&) = delete;

    // Captions the menu's filter submenu (`filterCaption`) and opens it at `screen`; the choice
    // is posted to `owner` as WM_COMMAND. Returns once the menu closed.
    void popup(DetailMenu menu, std::string_view filterCaption, POINT screen, HWND owner);
    // What a WM_COMMAND identifier of these menus asks for (Action::None: not one of theirs).
    static Command command(UINT id);
    // The menu identifier of an action (for the owner's accelerators and for tests).
    static UINT commandId(Action action, int code = -1);

    HMENU menu(DetailMenu menu) const;
    HMENU lastMenu() const { return last_; }         // the menu opened last; null before any
    static constexpr int kFilterSubmenuPosition = 5; // after the sort items, Limpar Filtro and two separators

private:
    struct MenuDeleter {
        void operator()(HMENU menu) const { DestroyMenu(menu); }
    };
    using MenuHandle = std::unique_ptr<std::remove_pointer_t<HMENU>, MenuDeleter>;
    static MenuHandle build(DetailMenu menu);

    MenuHandle numero_, data_, string_;
    HMENU last_ = nullptr;
};

} // namespace sorvane

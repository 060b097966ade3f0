// The Win32 detail window: the load shown in the virtual list view and the bars, the column
// menus, sorting, the AutoFilter panel, the navigator, the fitted columns and the modal run.
#include <gtest/gtest.h>

#include "detail/model/DetailWindowTexts.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/MessageBoxes.h"
#include "tests/detail/win32/DetailWindowFixture.h"

namespace sorvane {
namespace {

using namespace test;
using Action = TColumnMenus::Action;

TEST_F(DetailWindowTest, ALoadShowsTheKindsTitleRowsAndTotalThroughTheVirtualList) {
    EXPECT_EQ(form->caption(), "BalContasPagar"); // the opener's caption until the loader runs
    loadPayables();
    EXPECT_EQ(form->caption(), "Contas à Pagar");
    // With LVS_OWNERDATA the list stores no cell texts and asks its owner for each one, so the
    // comparison below runs through the window's answers.
    EXPECT_TRUE(GetWindowLongW(list(), GWL_STYLE) & LVS_OWNERDATA);
    const TMemTable& t = *form->boundTable();
    std::vector<std::string> titles;
    for (const TFieldDef& def : t.fieldDefs())
        titles.push_back(def.displayTitle());
    EXPECT_EQ(listTitles(list()), titles);
    ASSERT_EQ(rows(), 5);
    // A list row is a position among the visible rows; visibleRowId turns it into the row the
    // table knows.
    for (int r = 0; r < rows(); ++r)
        for (int c = 0; c < t.fieldCount(); ++c)
            EXPECT_EQ(listText(list(), r, c), t.displayTextAt(t.visibleRowId(r), c)) << r << "," << c;
    EXPECT_EQ(cell(1, "Fornecedor"), "ABRAVE");
    EXPECT_EQ(cell(1, "Valor"), "250,00");
    // 50 + 250 + 120 + 80 + 300.
    EXPECT_EQ(form->totalLine(), "Total: 800,00");
    EXPECT_FALSE(form->totalIsFailure());
    EXPECT_TRUE(form->filterLine().empty());
    // The first row is the current one.
    EXPECT_EQ(ListView_GetNextItem(list(), -1, LVNI_FOCUSED), 0);
}

TEST_F(DetailWindowTest, EmptyAndRefusedAnswers) {
    struct Case {
        const char* kind;
        std::string text;
        const char* caption;
        // The exact number of columns, or -1 when there only have to be some.
        int columns;
        const char* total;
        bool failure;
    };
    // An empty answer may give no columns and no total, or columns with a zero total, depending on
    // the kind. The refused one keeps the opener's caption and puts the reason in the total line.
    const std::vector<Case> cases{
        {"BalAjustes", answer("balajustes", ""), "Estoque - Ajustes", 0, "", false},
        {"BalFaturamento", answer("balfaturamento", ""), "Faturamento", -1, "Total: 0,00", false},
        {"BalAjustes", answer("balajustes", "", "false"), "BalContasPagar", 0, "Resposta inválida do serviço",
         true},
    };
    for (const Case& c : cases) {
        // A new window for each case, so the caption starts as the opener's again and the refused
        // case can show that it was left alone.
        form = std::make_unique<TfrmLocalizarPedido>(owner, "BalContasPagar", 900, 500);
        load(c.kind, c.text);
        EXPECT_EQ(form->caption(), c.caption) << c.kind;
        const int columns = Header_GetItemCount(ListView_GetHeader(list()));
        if (c.columns >= 0)
            EXPECT_EQ(columns, c.columns) << c.kind;
        else
            EXPECT_GT(columns, 0) << c.kind;
        EXPECT_EQ(rows(), 0) << c.kind;
        EXPECT_EQ(form->totalLine(), c.total) << c.kind;
        EXPECT_EQ(form->totalIsFailure(), c.failure) << c.kind;
    }
}

TEST_F(DetailWindowTest, ATitleClickOpensTheMenuOfTheColumnsType) {
    loadPayables();
    // The three lists have the same layout; the sort texts follow the column's type and the
    // submenu's caption carries the column's title.
    const std::vector<std::string> numero{"Classificar do Menor para o Maior",
                                          "Classificar do Maior para o Menor",
                                          "-",
                                          "Limpar Filtro",
                                          "-",
                                          ">Filtro de Valor",
                                          "Filtrar por valores..."};
    const std::vector<std::string> data{"Classificar do Mais Antigo para o Mais Novo",
                                        "Classificar do Mais Novo para o Mais Antigo",
                                        "-",
                                        "Limpar Filtro",
                                        "-",
                                        ">Filtro de Vencimento",
                                        "Filtrar por valores..."};
    const std::vector<std::string> string{
        "Classificar de A a Z",  "Classificar de Z a A",  "-", "Limpar Filtro", "-",
        ">Filtro de Fornecedor", "Filtrar por valores..."};
    EXPECT_EQ(openMenu("Valor"), numero);
    EXPECT_EQ(form->model().currentField(), "Valor");
    // There is one menu per column type, reused for all columns of that type, and lastMenu still
    // names it after it has closed.
    EXPECT_EQ(form->menus().lastMenu(), form->menus().menu(DetailMenu::Numero));
    EXPECT_EQ(openMenu("Vencimento"), data);
    EXPECT_EQ(openMenu("Fornecedor"), string);

    // The filter submenus: the operator table's items of each type, groups apart.
    const auto submenu = [&](DetailMenu m) {
        // The submenu is found by its position, which is 5 in the lists above: two sort items, a
        // separator, the clear item and another separator come before it.
        return menuItems(GetSubMenu(form->menus().menu(m), TColumnMenus::kFilterSubmenuPosition));
    };
    EXPECT_EQ(submenu(DetailMenu::Numero),
              (std::vector<std::string>{"É Igual a...", "É Diferente de ...", "-", "É Maior do que...",
                                        "É Maior ou Igual a...", "-", "É Menor do que...",
                                        "É Menor ou Igual a...", "-", "Está entre..."}));
    EXPECT_EQ(submenu(DetailMenu::Data), (std::vector<std::string>{"É Igual a...", "-", "Antes de ...",
                                                                   "Depois de...", "-", "Está entre..."}));
    EXPECT_EQ(submenu(DetailMenu::String),
              (std::vector<std::string>{"É Igual a...", "É Diferente de...", "-", "Começa com...",
                                        "Termina com...", "-", "Contém...", "Não Contém..."}));
}

TEST_F(DetailWindowTest, SortingBothWaysKeepsTheFilterAndSelectsTheFirstRow) {
    loadPayables();
    // Opening the menu makes Valor the current column; the sort command itself names no column.
    openMenu("Valor");
    choose(Action::SortDescending);
    // Sorted as numbers: as text 80,00 would stand before 300,00.
    EXPECT_EQ(column("Valor"), (std::vector<std::string>{"300,00", "250,00", "120,00", "80,00", "50,00"}));
    EXPECT_EQ(ListView_GetNextItem(list(), -1, LVNI_FOCUSED), 0);
    openMenu("Fornecedor");
    choose(Action::SortAscending);
    EXPECT_EQ(column("Fornecedor"),
              (std::vector<std::string>{"ABRAVE", "CORDA LTDA", "MOTO ABC", "O'HARA PECAS", "PNEUS SUL"}));

    pickFilter("Valor", 2); // É Maior do que
    type(form->Panel1().Edit1(), L"100");
    ok();
    openMenu("Vencimento");
    choose(Action::SortDescending);
    // The three rows above 100 are still the only ones, now sorted as dates: as text 30/09/2019
    // would come before 01/10/2019.
    EXPECT_EQ(column("Vencimento"), (std::vector<std::string>{"01/10/2019", "30/09/2019", "15/09/2019"}));
    EXPECT_EQ(form->totalLine(), "Total: 800,00");
}

TEST_F(DetailWindowTest, TheFilterPanelShowsTheOperatorsInputsAndAddsConditions) {
    loadPayables();
    // An operator with one operand shows Edit1 alone; the pair of number inputs and the date
    // pickers stay hidden.
    pickFilter("Valor", 2);
    EXPECT_TRUE(form->Panel1().shown());
    EXPECT_EQ(windowText(form->Panel1().Label4()), "Valor É Maior do que");
    EXPECT_TRUE(TFilterPanel::inputShown(form->Panel1().Edit1()));
    EXPECT_FALSE(TFilterPanel::inputShown(form->Panel1().Edit2()));
    EXPECT_FALSE(TFilterPanel::inputShown(form->Panel1().Data1()));
    // The input already has the focus, so a user can type the value without clicking first.
    EXPECT_EQ(GetFocus(), form->Panel1().Edit1());
    type(form->Panel1().Edit1(), L"100");
    ok();
    EXPECT_FALSE(form->Panel1().shown());
    EXPECT_EQ(form->filterLine(), "FILTRO: (VALOR é MAIOR QUE 100)");
    // The filter keeps the order of the load: 250, 120 and 300 are rows 2, 3 and 5.
    EXPECT_EQ(column("Valor"), (std::vector<std::string>{"250,00", "120,00", "300,00"}));

    // A second condition on a text column: typed letters become capitals.
    pickFilter("Fornecedor", 15); // Contém
    type(form->Panel1().Edit1(), L"abc");
    EXPECT_EQ(windowText(form->Panel1().Edit1()), "ABC");
    ok();
    // Conditions on different columns are joined by "and". MOTO ABC contains the text but has the
    // value 80, so no row meets both.
    EXPECT_EQ(form->model().boundTable()->filter(), "(Valor>100) and (Fornecedor like '%ABC%')");
    EXPECT_EQ(rows(), 0);
    // No menu is opened before this one: the command drops the conditions of all columns, not just
    // those of the current one.
    choose(Action::ClearFilter);
    EXPECT_EQ(rows(), 5);
    EXPECT_TRUE(form->filterLine().empty());

    // Dates: the two pickers side by side, both bound days included.
    pickFilter("Vencimento", 10); // Está entre
    EXPECT_TRUE(TFilterPanel::inputShown(form->Panel1().Data1()));
    EXPECT_TRUE(TFilterPanel::inputShown(form->Panel1().Data2()));
    EXPECT_FALSE(TFilterPanel::inputShown(form->Panel1().Edit1()));
    setDate(form->Panel1().Data1(), 2019, 9, 1);
    setDate(form->Panel1().Data2(), 2019, 9, 30);
    ok();
    EXPECT_EQ(form->model().boundTable()->filter(), "(Vencimento between '01/09/2019' and '30/09/2019')");
    // 30/09/2019 is the upper bound and stays in; 01/10/2019 is the one row left out.
    EXPECT_EQ(column("Vencimento"),
              (std::vector<std::string>{"10/09/2019", "30/09/2019", "01/09/2019", "15/09/2019"}));

    // A number range: Edit2 and Edit3.
    choose(Action::ClearFilter);
    // A number range has its own two inputs, so Edit1 plays no part here.
    pickFilter("Valor", 6);
    EXPECT_TRUE(TFilterPanel::inputShown(form->Panel1().Edit2()));
    EXPECT_TRUE(TFilterPanel::inputShown(form->Panel1().Edit3()));
    type(form->Panel1().Edit2(), L"80");
    type(form->Panel1().Edit3(), L"250");
    ok();
    // Both bounds belong to the range: 80 and 250 stay, 50 and 300 go.
    EXPECT_EQ(column("Valor"), (std::vector<std::string>{"250,00", "120,00", "80,00"}));
    EXPECT_EQ(form->totalLine(), "Total: 800,00"); // filters never change the total
}

TEST_F(DetailWindowTest, AValueThatCannotMakeAConditionIsRefusedAndCancelChangesNothing) {
    loadPayables();
    pickFilter("Valor", 2);
    type(form->Panel1().Edit1(), L"100");
    ok();
    // Kept to show later that neither the refused value nor Cancelar touches the condition already
    // in force.
    const std::string expression = form->boundTable()->filter();

    // In place before the refused Ok, since a real message box would wait for someone to close it.
    ui::MessageRecorder recorder;
    pickFilter("Valor", 4);
    // The number input takes letters as they are typed; the value is only judged at Ok.
    type(form->Panel1().Edit1(), L"abc");
    ok();
    ASSERT_EQ(recorder.calls().size(), 1u);
    EXPECT_FALSE(recorder.calls()[0].text.empty());
    // The box belongs to the detail window and not to the window behind it.
    EXPECT_EQ(recorder.calls()[0].parent, form->hwnd());
    EXPECT_TRUE(form->Panel1().shown()); // the panel stays for a correction
    EXPECT_EQ(form->boundTable()->filter(), expression);
    EXPECT_EQ(rows(), 3);

    SendMessageW(form->Panel1().Button2(), BM_CLICK, 0, 0); // Cancelar
    EXPECT_FALSE(form->Panel1().shown());
    EXPECT_EQ(form->boundTable()->filter(), expression);
    EXPECT_EQ(form->filterLine(), "FILTRO: (VALOR é MAIOR QUE 100)");
}

TEST_F(DetailWindowTest, TheNavigatorMovesTheCurrentRowAndTheListFollows) {
    loadPayables();
    // Asks the list itself, so each click is checked on both sides: the table's record and the
    // list's focused row.
    const auto focused = [&] { return ListView_GetNextItem(list(), -1, LVNI_FOCUSED); };
    const auto click = [&](int button) { SendMessageW(form->DBNavigator2().button(button), BM_CLICK, 0, 0); };
    // The buttons are numbered from the left: 0 goes to the first row, 1 back, 2 forward and 3 to
    // the last.
    click(3);
    // recNo counts from 1 and the list from 0, so record 5 is list row 4.
    EXPECT_EQ(form->boundTable()->recNo(), 5);
    EXPECT_EQ(focused(), 4);
    click(1);
    EXPECT_EQ(form->boundTable()->recNo(), 4);
    EXPECT_EQ(focused(), 3);
    click(0);
    EXPECT_EQ(focused(), 0);
    click(2);
    EXPECT_EQ(focused(), 1);
    // And the other way: a row chosen in the list becomes the table's current row.
    ListView_SetItemState(list(), 3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // List row 3 is record 4. Only the list was changed, so the table must have followed the
    // list's notification.
    EXPECT_EQ(form->boundTable()->recNo(), 4);
    // The hints.
    TOOLINFOW info{};
    info.cbSize = sizeof info;
    wchar_t hint[80] = {};
    info.lpszText = hint;
    info.hwnd = form->DBNavigator2().hwnd();
    // A tooltip finds its tool by the pair of window and id; here the id is the button's own
    // handle.
    info.uId = reinterpret_cast<UINT_PTR>(form->DBNavigator2().button(0));
    SendMessageW(form->DBNavigator2().toolTips(), TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(ui::narrow(hint), std::string(navigatorButtons()[0].hint));
}

TEST_F(DetailWindowTest, ColumnsStartWideEnoughForTheirValuesAndTextColumnsShareTheRest) {
    loadPayables();
    form->FitGridColumns();
    const TMemTable& t = *form->boundTable();
    const HDC dc = GetDC(list());
    // Measured in the list's own font, as a fresh device context has another one selected and
    // would give other widths.
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list(), WM_GETFONT, 0, 0)));
    const auto width = [&](const std::string& s) {
        const std::wstring w = ui::wide(s);
        SIZE size{};
        GetTextExtentPoint32W(dc, w.c_str(), int(w.size()), &size);
        return int(size.cx);
    };
    int total = 0;
    for (int c = 0; c < t.fieldCount(); ++c) {
        const int w = ListView_GetColumnWidth(list(), c);
        total += w;
        // The extra letter stands for a margin, so a title that just fits is not enough.
        EXPECT_GE(w, width(t.fieldDef(c).displayTitle() + "A")) << t.fieldDef(c).name;
        // Text columns may be narrower than their values, because they only share the width the
        // others leave.
        if (t.fieldDef(c).type == TFieldType::String) continue;
        // Goes over the stored rows, so the width has to suit all of them and not only those in
        // view.
        for (int r = 0; r < t.storedRowCount(); ++r)
            EXPECT_GT(w, width(t.displayTextAt(r, c))) << t.fieldDef(c).name;
    }
    SelectObject(dc, old);
    ReleaseDC(list(), dc);
    RECT client;
    GetClientRect(list(), &client);
    // client.right is the list's inner width, as the left edge of a client area is 0. One pixel
    // per column is allowed for rounding.
    EXPECT_LE(total, client.right + t.fieldCount()); // the free width shared out, no more

    // A window too narrow for its columns scrolls sideways instead of cutting values.
    SetWindowPos(form->hwnd(), nullptr, 0, 0, 300, 300, SWP_NOMOVE | SWP_NOZORDER);
    form->FitGridColumns();
    EXPECT_GE(ListView_GetColumnWidth(list(), columnOf("Valor")), width("300,00"));
    // The list has this style only while its columns are wider than its client area.
    EXPECT_TRUE(GetWindowLongW(list(), GWL_STYLE) & WS_HSCROLL);
}

TEST_F(DetailWindowTest, ShownModallyOverItsOwnerAndEscFromTheFilterPanelClosesIt) {
    loadPayables();
    // Filled in while the window runs modally and checked after it has closed, since the owner is
    // enabled again by then.
    bool ownerDisabled = false, centred = false;
    ModalScript script(
        {[&] {
             ownerDisabled = !IsWindowEnabled(owner);
             RECT o, w;
             GetWindowRect(owner, &o);
             GetWindowRect(form->hwnd(), &w);
             // The sum of two opposite edges is twice the centre, so a difference of 2 allows the
             // centres to be one pixel apart.
             centred = std::abs((o.left + o.right) - (w.left + w.right)) <= 2 &&
                       std::abs((o.top + o.bottom) - (w.top + w.bottom)) <= 2;
             pickFilter("Valor", 2);
         },
         [&] {
             // Enter in the input confirms, as Ok does.
             type(form->Panel1().Edit1(), L"100");
             // Posted and not sent, so the key passes through the modal message loop as a real one
             // does instead of going straight to the input.
             PostMessageW(form->Panel1().Edit1(), WM_KEYDOWN, VK_RETURN, 0);
         },
         [&] {
             EXPECT_FALSE(form->Panel1().shown());
             EXPECT_EQ(rows(), 3);
             // Opens the panel again, so that the Esc of the next step starts from an input and
             // not from the list.
             pickFilter("Fornecedor", 11);
         },
         [&] { PostMessageW(form->Panel1().Edit1(), WM_KEYDOWN, VK_ESCAPE, 0); }},
        [&] { return form->alive(); }, [&] { DestroyWindow(form->hwnd()); });
    // Returns only once the window has closed, so the script's steps all run inside this call.
    form->showModal();
    EXPECT_TRUE(script.finished());
    EXPECT_FALSE(form->alive());
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(centred);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(DetailWindowTest, ShiftF10TheMenuKeyCtrlShiftLAndARightClickOpenTheColumnMenu) {
    loadPayables();
    std::vector<std::string> byShiftF10, byKey, byCtrlShiftL, byClick;
    // The first step makes Vencimento the current column. After it the steps come in pairs: one
    // opens the menu and the next runs inside the menu's own loop, reads it and closes it.
    ModalScript script(
        {[&] { openMenu("Vencimento"); },
         [&] {
             // Shift+F10 typed on the keyboard, as the system delivers it to the focused list.
             SetForegroundWindow(form->hwnd());
             // Typed strokes go to the focused window of the foreground thread, so both have to be
             // set before the keys.
             SetFocus(list());
             type({{VK_SHIFT, 0}, {VK_F10, 0}, {VK_F10, KEYEVENTF_KEYUP}, {VK_SHIFT, KEYEVENTF_KEYUP}});
         },
         [&] { // inside the menu the keys opened
             // lastMenu still holds the menu of an earlier step, so it is read only if one is
             // really open. Otherwise the list stays empty and shows up as "(no menu)" at the end.
             if (menuOpen()) byShiftF10 = menuItems(form->menus().lastMenu());
             EndMenu();
         },
         [&] {
             // The focus is still on the list after the first menu has closed, so it is not set
             // again.
             type({{VK_APPS, 0}, {VK_APPS, KEYEVENTF_KEYUP}});
         },
         [&] { // inside the menu the key opened
             if (menuOpen()) byKey = menuItems(form->menus().lastMenu());
             EndMenu();
         },
         [&] {
             // Modifiers go down first and come up last; one left down would change the strokes
             // and clicks that follow.
             type({{VK_CONTROL, 0},
                   {VK_SHIFT, 0},
                   {'L', 0},
                   {'L', KEYEVENTF_KEYUP},
                   {VK_SHIFT, KEYEVENTF_KEYUP},
                   {VK_CONTROL, KEYEVENTF_KEYUP}});
         },
         [&] { // inside the menu the keys opened
             if (menuOpen()) byCtrlShiftL = menuItems(form->menus().lastMenu());
             EndMenu();
         },
         [&] {
             RECT cell{};
             // A cell of another column than the current one, to show that a right click takes the
             // column under the pointer.
             ListView_GetSubItemRect(list(), 1, columnOf("Fornecedor"), LVIR_BOUNDS, &cell);
             const LPARAM at = MAKELPARAM(cell.left + 5, (cell.top + cell.bottom) / 2);
             // The same point twice: the mouse messages carry it in the list's client coordinates,
             // SetCursorPos needs it on the screen.
             POINT pointer{cell.left + 5, (cell.top + cell.bottom) / 2}; // the list view tracks the pointer
             ClientToScreen(list(), &pointer);
             SetCursorPos(pointer.x, pointer.y);
             // Both messages are posted, because the list view waits for the button's release
             // while it handles the press; the release has to be in the queue by then.
             PostMessageW(list(), WM_RBUTTONDOWN, MK_RBUTTON, at);
             PostMessageW(list(), WM_RBUTTONUP, 0, at);
         },
         [&] {
             if (menuOpen()) byClick = menuItems(form->menus().lastMenu());
             EndMenu();
         },
         [&] { PostMessageW(list(), WM_KEYDOWN, VK_ESCAPE, 0); }},
        [&] { return form->alive(); }, [&] { DestroyWindow(form->hwnd()); });
    form->showModal();
    // The filter submenu names the column each way opened it for.
    const auto submenu = [](const std::vector<std::string>& items) {
        // Guards the index: a way that opened no menu left an empty list, which then fails by its
        // text instead of reading past the end.
        return items.size() > TColumnMenus::kFilterSubmenuPosition
                   ? items[TColumnMenus::kFilterSubmenuPosition]
                   : std::string("(no menu)");
    };
    EXPECT_EQ(submenu(byShiftF10), ">Filtro de Vencimento");
    EXPECT_EQ(submenu(byKey), ">Filtro de Vencimento");
    EXPECT_EQ(submenu(byCtrlShiftL), ">Filtro de Vencimento");
    EXPECT_EQ(submenu(byClick), ">Filtro de Fornecedor");
}

TEST_F(DetailWindowTest, TheColumnTitlesToolTipNamesTheKeyOfTheColumnMenu) {
    loadPayables();
    wchar_t text[128] = {};
    TOOLINFOW info{};
    info.cbSize = sizeof info;
    info.hwnd = form->hwnd();
    // The tool is the list's header window, registered under the form and not under the list.
    info.uId = reinterpret_cast<UINT_PTR>(form->DBGrid1().header());
    info.lpszText = text;
    SendMessageW(form->titleToolTips(), TTM_GETTEXTW, 128, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(ui::narrow(text), "Clique no título para ordenar e filtrar a coluna (Ctrl+Shift+L no teclado)");
}

TEST_F(DetailWindowTest, EvenVisibleRowsAreStripedAlsoAfterAFilter) {
    loadPayables();
    // The colours are read from the screen, so the window has to be shown; it is not activated.
    ShowWindow(form->hwnd(), SW_SHOWNOACTIVATE);
    form->FitGridColumns();
    ListView_SetItemState(list(), -1, 0, LVIS_SELECTED | LVIS_FOCUSED); // no row selected
    // The ground of a row, read from the screen at the right end of its last column.
    const auto ground = [&](int row) {
        // Paints at once, so GetPixel does not read what was there before the last change.
        RedrawWindow(list(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
        RECT cell{};
        // CC2 is empty in all five payables, so no letter can lie under the point that is read.
        ListView_GetSubItemRect(list(), row, columnOf("CC2"), LVIR_BOUNDS, &cell);
        const HDC dc = GetDC(list());
        const COLORREF colour = GetPixel(dc, cell.right - 4, (cell.top + cell.bottom) / 2);
        ReleaseDC(list(), dc);
        return colour;
    };
    const COLORREF plain = GetSysColor(COLOR_WINDOW);
    // If both colours were the same, the checks below could not tell a striped row from a plain
    // one.
    ASSERT_NE(TDetailGrid::stripeColour(), plain);
    EXPECT_EQ(ground(0), plain);
    // Rows count from 0 here, so the striped ones, the second and the fourth, have the indexes 1
    // and 3.
    EXPECT_EQ(ground(1), TDetailGrid::stripeColour());
    EXPECT_EQ(ground(2), plain);
    EXPECT_EQ(ground(3), TDetailGrid::stripeColour());
    // Row 2 hidden by a filter: the stripes follow the rows now visible.
    pickFilter("Valor", 1); // É Diferente de
    type(form->Panel1().Edit1(), L"250");
    ok();
    ASSERT_EQ(rows(), 4);
    // 120,00 was at index 2 and plain; with 250,00 hidden it moves up to index 1 and must now be
    // striped.
    EXPECT_EQ(cell(1, "Valor"), "120,00");
    // Cleared once more after the filter, so the highlight of a selected row is not taken for its
    // ground.
    ListView_SetItemState(list(), -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(ground(0), plain);
    EXPECT_EQ(ground(1), TDetailGrid::stripeColour());
}

} // namespace
} // namespace sorvane

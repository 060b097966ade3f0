// "Filtrar por valores..." in the Win32 detail window, driven like a user inside the window's
// modal loop: the dialog's list with its check boxes and counts, the search, "(Selecionar tudo)",
// the keys, and the rows, the filter bar and the filtered total after Ok.
#include <gtest/gtest.h>

#include "platform/ui/MessageBoxes.h"
#include "tests/detail/win32/DetailWindowFixture.h"

namespace sorvane {
namespace {

using namespace test;
using Action = TColumnMenus::Action;

// The dialog's values as shown: "[x] TEXT  (COUNT)", the check box read back from the list view.
std::vector<std::string> values(const TValueChecklistDialog& d) {
    std::vector<std::string> out;
    // Reads what the control itself holds, so a box that drifted from the dialog's own state shows
    // up in the comparison.
    const int n = ListView_GetItemCount(d.values());
    for (int i = 0; i < n; ++i) {
        // The state image index sits from bit 12 of the item state, hence the shift: with
        // LVS_EX_CHECKBOXES image 1 is the empty box and 2 the checked one.
        const UINT state = ListView_GetItemState(d.values(), i, LVIS_STATEIMAGEMASK) >> 12;
        out.push_back((state == 2 ? "[x] " : "[ ] ") + listText(d.values(), i, 0));
    }
    return out;
}

// Gives one of three states: BST_CHECKED with every value checked, BST_UNCHECKED with none, and
// BST_INDETERMINATE when just some are.
LRESULT selectAllState(const TValueChecklistDialog& d) {
    return SendMessageW(d.selectAll(), BM_GETCHECK, 0, 0);
}

void clickValue(const TValueChecklistDialog& d, int item) {
    RECT r{};
    ListView_GetItemRect(d.values(), item, &r, LVIR_LABEL);
    // Aims at the middle of the label, not at the box, in the list's client coordinates; the item
    // has to be scrolled into view for the point to hit it.
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    SendMessageW(d.values(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(d.values(), WM_LBUTTONUP, 0, at);
}

// One session through three openings of the dialog. Each step relies on the filter the one before
// it left, so steps cannot be reordered or dropped alone: two suppliers are chosen, then a single
// one through the search, then the Valor list is opened over that filtered row.
TEST_F(DetailWindowTest, FilterByValuesFromTheColumnMenu) {
    loadPayables();
    ui::MessageRecorder boxes;
    auto dialog = [&]() -> TValueChecklistDialog& { return *form->valueChecklist(); };
    auto openChecklist = [&](const char* field) {
        openMenu(field);
        // Posted, not sent: the step has to return before the dialog's loop starts. Inside a sent
        // command the script would still be busy, its ticks would be skipped, and no later step
        // could run while the dialog was open.
        PostMessageW(form->hwnd(), WM_COMMAND, TColumnMenus::commandId(Action::FilterByValues), 0);
    };
    ModalScript script(
        {[&] { openChecklist("Fornecedor"); },
         [&] {
             // A failed ASSERT leaves just this lambda; the script goes on with the next step.
             // dialog() dereferences the pointer, so it may be called only while the checklist is
             // open.
             ASSERT_NE(form->valueChecklist(), nullptr);
             EXPECT_EQ(windowText(dialog().hwnd()), "Filtrar por valores - Fornecedor");
             wchar_t hint[32] = {};
             SendMessageW(dialog().search(), EM_GETCUEBANNER, reinterpret_cast<WPARAM>(hint), 32);
             EXPECT_STREQ(hint, L"Pesquisar") << "the search box's hint, drawn in the empty box";
             EXPECT_FALSE(IsWindowEnabled(form->hwnd())) << "modal over the detail window";
             EXPECT_EQ(values(dialog()), (std::vector<std::string>{
                                             "[x] ABRAVE  (1)", "[x] CORDA LTDA  (1)", "[x] MOTO ABC  (1)",
                                             "[x] O'HARA PECAS  (1)", "[x] PNEUS SUL  (1)"}));
             EXPECT_EQ(selectAllState(dialog()), BST_CHECKED);
             SendMessageW(dialog().selectAll(), BM_CLICK, 0, 0);
             EXPECT_EQ(selectAllState(dialog()), BST_UNCHECKED);
             clickValue(dialog(), 0); // a click on a value toggles it
             SetFocus(dialog().values());
             // Focus and selection move to item 3, O'HARA PECAS, because the key acts on the
             // current item. With ABRAVE clicked just before, two of the five values end up
             // checked.
             ListView_SetItemState(dialog().values(), 3, LVIS_FOCUSED | LVIS_SELECTED,
                                   LVIS_FOCUSED | LVIS_SELECTED);
             PostMessageW(dialog().values(), WM_KEYDOWN, VK_SPACE, 0); // Space toggles the current value
         },
         [&] {
             EXPECT_EQ(values(dialog()), (std::vector<std::string>{
                                             "[x] ABRAVE  (1)", "[ ] CORDA LTDA  (1)", "[ ] MOTO ABC  (1)",
                                             "[x] O'HARA PECAS  (1)", "[ ] PNEUS SUL  (1)"}));
             EXPECT_EQ(selectAllState(dialog()), BST_INDETERMINATE);
             PostMessageW(dialog().values(), WM_KEYDOWN, VK_RETURN, 0); // Enter confirms
         },
         [&] {
             EXPECT_EQ(form->valueChecklist(), nullptr);
             EXPECT_EQ(column("ID"), (std::vector<std::string>{"2", "3"}));
             // The quote in O'HARA is doubled inside the literal, and the two chosen values are
             // joined with OU.
             EXPECT_EQ(
                 form->filterLine(),
                 "FILTRO: ((FORNECEDOR  é IGUAL A  'ABRAVE')  OU  (FORNECEDOR  é IGUAL A  'O''HARA PECAS'))");
             // The subtotal covers the two visible rows, while the total below still covers all
             // five.
             EXPECT_EQ(form->Panel2().subtotalLine(), "Filtrado: 370,00 em 2 de 5 linhas");
             EXPECT_EQ(form->totalLine(), "Total: 800,00");
             openChecklist("Fornecedor");
         },
         [&] {
             // Reopened: every supplier, the filtered ones checked; the search narrows the list.
             EXPECT_EQ(selectAllState(dialog()), BST_INDETERMINATE);
             type(dialog().search(), L"sul");
             // Small letters find the capitals of PNEUS SUL. Its box is empty because the filter
             // in force holds the other two suppliers.
             EXPECT_EQ(values(dialog()), std::vector<std::string>{"[ ] PNEUS SUL  (1)"});
             SetFocus(dialog().values());
             PostMessageW(dialog().values(), WM_KEYDOWN, VK_SPACE, 0);
         },
         [&] {
             EXPECT_EQ(values(dialog()), std::vector<std::string>{"[x] PNEUS SUL  (1)"});
             SendMessageW(dialog().okButton(), BM_CLICK, 0, 0); // Ok: what the search shows
         },
         [&] {
             // ABRAVE and O'HARA PECAS were still checked when the search hid them, yet the new
             // filter leaves them out: Ok takes the checked values among those the search shows.
             EXPECT_EQ(form->model().boundTable()->filter(), "(Fornecedor = 'PNEUS SUL')");
             EXPECT_EQ(column("ID"), std::vector<std::string>{"5"});
             EXPECT_EQ(form->Panel2().subtotalLine(), "Filtrado: 300,00 em 1 de 5 linhas");
             openChecklist("Valor");
         },
         [&] {
             // Nothing chosen is refused and the dialog stays; Esc cancels it.
             EXPECT_EQ(values(dialog()), std::vector<std::string>{"[x] 300,00  (1)"});
             // Valor offers a single value since the supplier filter leaves one row. Its box
             // starts checked, so this click clears it and Ok finds nothing chosen.
             SendMessageW(dialog().selectAll(), BM_CLICK, 0, 0);
             SendMessageW(dialog().okButton(), BM_CLICK, 0, 0);
             ASSERT_EQ(boxes.calls().size(), 1u);
             EXPECT_EQ(boxes.calls()[0].text, "Marque pelo menos um valor para filtrar o campo Valor.");
             EXPECT_NE(form->valueChecklist(), nullptr);
             PostMessageW(dialog().search(), WM_KEYDOWN, VK_ESCAPE, 0);
         },
         [&] {
             EXPECT_EQ(form->valueChecklist(), nullptr);
             EXPECT_TRUE(form->alive()) << "Esc in the dialog closes only the dialog";
             EXPECT_EQ(form->model().boundTable()->filter(), "(Fornecedor = 'PNEUS SUL')");
             choose(Action::ClearFilter);
             EXPECT_EQ(rows(), 5);
             EXPECT_EQ(form->Panel2().subtotalLine(), "");
             PostMessageW(form->hwnd(), WM_CLOSE, 0, 0);
         }},
        [&] { return form->alive(); }, [&] { DestroyWindow(form->hwnd()); });
    // Blocks until the window closes; the steps run from its message loop, which is why the script
    // is built first.
    form->showModal();
    EXPECT_TRUE(script.finished());
}

// The rows carry the amounts 1,00 to 10001,00, all different, which is one value more than the
// 10.000 named in the message.
TEST_F(DetailWindowTest, FilterByValuesBeyondTheLimitSaysSoInsteadOfTheList) {
    std::string rowsText;
    for (int i = 1; i <= 10001; ++i) {
        if (i > 1) rowsText += ",";
        rowsText += contaPagar(i, "01/09/2019", "10/09/2019", (std::to_string(i) + ",00").c_str(), "ABRAVE");
    }
    load("BalContasPagar", answer("balcontaspagar", rowsText));
    ModalScript script(
        {[&] {
             openMenu("Valor");
             PostMessageW(form->hwnd(), WM_COMMAND, TColumnMenus::commandId(Action::FilterByValues), 0);
         },
         [&] {
             TValueChecklistDialog& d = *form->valueChecklist();
             EXPECT_TRUE(IsWindowVisible(d.message()));
             EXPECT_EQ(windowText(d.message()),
                       "A coluna Valor tem mais de 10.000 valores diferentes, mais do que "
                       "a lista mostra. Use \"Filtro de Valor\" para escolher as linhas.");
             // The message takes the place of the list, and with Ok disabled the dialog can't set
             // a filter; the step leaves through Cancel.
             EXPECT_FALSE(IsWindowVisible(d.values()));
             EXPECT_FALSE(IsWindowEnabled(d.okButton()));
             SendMessageW(d.cancelButton(), BM_CLICK, 0, 0);
         },
         [&] {
             EXPECT_EQ(form->valueChecklist(), nullptr);
             EXPECT_EQ(form->filterLine(), "");
             PostMessageW(form->hwnd(), WM_CLOSE, 0, 0);
         }},
        [&] { return form->alive(); }, [&] { DestroyWindow(form->hwnd()); });
    form->showModal();
    EXPECT_TRUE(script.finished());
}

} // namespace
} // namespace sorvane

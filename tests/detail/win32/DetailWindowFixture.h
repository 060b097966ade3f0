/*
 * Builds service answers as JSON text, loads them into a real window and reads the outcome back
 * from the controls with window messages. Data runs from contaPagar through answer and parsed into
 * loadResponse. Input goes straight to a control, except for the strokes sent by the static type,
 * which reach whatever window has the keyboard focus. A column menu runs its own message loop, so
 * openMenu has a ModalScript step read and close it from inside. Filter and sort commands act on
 * the column whose menu was opened last, so openMenu comes before choose.
 */
#pragma once
// The Win32 detail window in this process: a new window per test over an owner window of the
// test, answers to load, and the user's ways to its cells, menus and inputs.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "detail/win32/UClique.h"
#include "platform/format/RegionalSettings.h"
#include "platform/ui/WideText.h"
#include "tests/detail/win32/ModalScript.h"

namespace sorvane::test {

// Text that does not parse fails the test with the parser's error but does not stop it: the empty
// optional goes on to the caller.
inline std::optional<json::Value> parsed(const std::string& text) {
    std::string error;
    auto v = json::parse(text, &error);
    EXPECT_TRUE(v.has_value()) << error << "\n" << text;
    return v;
}

// `rows` is pasted between the brackets as it is, so it must be empty or JSON objects separated by
// commas; an empty one gives "data":{"balajustes":[]}. `success` goes in without quotes, so it has
// to be the word true or false.
inline std::string answer(const std::string& routeName, const std::string& rows,
                          const char* success = "true") {
    return std::string(R"({"success":)") + success + R"(,"status":200,"count":0,"message":"","data":{")" +
           routeName + R"(":[)" + rows + "]}}";
}

// The texts are inserted without escaping, so they must not contain quotes or backslashes. `valor`
// is itself a JSON string with a decimal comma, such as "50,00".
inline std::string contaPagar(int id, const char* emissao, const char* vencimento, const char* valor,
                              const char* fornecedor) {
    return std::string(R"({"id":)") + std::to_string(id) + R"(,"emissao":")" + emissao +
           R"(","documento":"NF-1","vencimento":")" + vencimento + R"(","historico":"Compra","valor":")" +
           valor + R"(","fornecedor":")" + fornecedor +
           R"(","usuario":"ANA","particular":"N","cc":"LOJA","cc2":""})";
}

// Five payables: values 50, 250, 120, 80, 300; suppliers in capitals.
inline std::string fivePayables() {
    // The values add up to 800, and three of them are above 100. No sortable column used by the
    // tests is in order already, and the due date 01/10/2019 tells a date sort from a text sort:
    // as text it would come before 10/09/2019.
    return contaPagar(1, "01/09/2019", "10/09/2019", "50,00", "CORDA LTDA") + "," +
           contaPagar(2, "02/09/2019", "30/09/2019", "250,00", "ABRAVE") + "," +
           contaPagar(3, "03/09/2019", "01/10/2019", "120,00", "O'HARA PECAS") + "," +
           contaPagar(4, "04/09/2019", "01/09/2019", "80,00", "MOTO ABC") + "," +
           contaPagar(5, "05/09/2019", "15/09/2019", "300,00", "PNEUS SUL");
}

// Handles what is queued now and returns without waiting for more.
inline void pumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

inline std::string windowText(HWND window) {
    const int n = GetWindowTextLengthW(window);
    // One character more for the terminating null that GetWindowTextW writes; the resize below
    // drops it again.
    std::wstring text(std::size_t(n) + 1, L'\0');
    GetWindowTextW(window, text.data(), n + 1);
    text.resize(std::size_t(n));
    return ui::narrow(text);
}

// A cell of a list view as any program reads it: LVM_GETITEMTEXTW, which a virtual list view
// answers from its owner.
inline std::string listText(HWND list, int row, int column) {
    wchar_t buffer[512] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = buffer;
    item.cchTextMax = 512;
    SendMessageW(list, LVM_GETITEMTEXTW, WPARAM(row), reinterpret_cast<LPARAM>(&item));
    return ui::narrow(buffer);
}

inline std::vector<std::string> listTitles(HWND list) {
    std::vector<std::string> titles;
    const HWND header = ListView_GetHeader(list);
    const int n = Header_GetItemCount(header);
    for (int c = 0; c < n; ++c) {
        wchar_t buffer[256] = {};
        HDITEMW item{};
        item.mask = HDI_TEXT;
        item.pszText = buffer;
        item.cchTextMax = 256;
        Header_GetItem(header, c, &item);
        titles.push_back(ui::narrow(buffer));
    }
    return titles;
}

// The items of a menu: texts, "-" for a separator, ">" before a submenu's caption.
inline std::vector<std::string> menuItems(HMENU menu) {
    std::vector<std::string> items;
    const int n = GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
        wchar_t buffer[256] = {};
        // Filled in anew for each item, because GetMenuItemInfoW overwrites cch with the length of
        // the text it returned.
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_STRING | MIIM_SUBMENU;
        info.dwTypeData = buffer;
        info.cch = 256;
        GetMenuItemInfoW(menu, UINT(i), TRUE, &info);
        if (info.fType & MFT_SEPARATOR)
            items.push_back("-");
        else
            items.push_back((info.hSubMenu ? ">" : "") + ui::narrow(buffer));
    }
    return items;
}

// Whether a popup menu of this thread is open (the system's menu window class).
inline BOOL CALLBACK findMenuWindow(HWND window, LPARAM found) {
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    // TRUE goes on to the next window, FALSE below ends the search at the first open menu.
    if (std::wstring(name) != L"#32768" || !IsWindowVisible(window)) return TRUE;
    *reinterpret_cast<bool*>(found) = true;
    return FALSE;
}
inline bool menuOpen() {
    bool found = false;
    EnumThreadWindows(GetCurrentThreadId(), &findMenuWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

class DetailWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The list view, header, tooltip and date picker classes must be registered before a
        // window that uses them is created.
        INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES | ICC_DATE_CLASSES};
        InitCommonControlsEx(&controls);
    }
    void SetUp() override {
        // Set before any load, as the answers carry decimal commas and day-first dates.
        installRegionalSettings(RegionalSettings::brazilian());
        owner = CreateWindowExW(0, L"STATIC", L"KVX", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1000, 700,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(owner, nullptr);
        form = std::make_unique<TfrmLocalizarPedido>(owner, "BalContasPagar", 900, 500);
    }
    void TearDown() override {
        // The form goes before its owner, since destroying an owner window also destroys the
        // windows it owns. The pump then takes what is still queued, so the next test does not
        // meet it.
        form.reset();
        DestroyWindow(owner);
        pumpMessages();
    }

    void load(const char* kind, const std::string& text) { form->loadResponse(kind, parsed(text)); }
    void loadPayables() { load("BalContasPagar", answer("balcontaspagar", fivePayables())); }
    HWND list() const { return form->DBGrid1().hwnd(); }
    int rows() const { return ListView_GetItemCount(list()); }
    // The field's index serves as the list column too, so the list must keep its columns in field
    // order.
    int columnOf(const char* field) const { return form->boundTable()->fieldIndex(field); }
    std::string cell(int row, const char* field) const { return listText(list(), row, columnOf(field)); }
    std::vector<std::string> column(const char* field) const {
        std::vector<std::string> values;
        for (int r = 0; r < rows(); ++r)
            values.push_back(cell(r, field));
        return values;
    }
    // A menu item chosen, as the menu tells the window.
    void choose(TColumnMenus::Action action, int code = -1) {
        SendMessageW(form->hwnd(), WM_COMMAND, TColumnMenus::commandId(action, code), 0);
    }
    // A title click with the menu closed again from inside its loop; the menu's items.
    std::vector<std::string> openMenu(const char* field) {
        std::vector<std::string> items;
        // The title click below does not return while the menu is open, so this step has to run
        // from within the menu's loop; EndMenu lets the click return.
        ModalScript script({[&] {
            items = menuItems(form->menus().lastMenu());
            EndMenu();
        }});
        POINT at{50, 50};
        ClientToScreen(list(), &at);
        form->DBGrid1TitleClick(columnOf(field), at);
        script.runToEnd();
        return items;
    }
    // Picks an operator from the column's filter submenu.
    void pickFilter(const char* field, int code) {
        // Opened for its side effect: it makes the field the current column, which the command
        // below then applies to.
        openMenu(field);
        choose(TColumnMenus::Action::Filter, code);
    }
    void type(HWND input, const std::wstring& text) {
        // Emptied first, then typed one character at a time, so the input's own handling of typed
        // text takes part, such as turning letters into capitals.
        SetWindowTextW(input, L"");
        for (wchar_t c : text)
            SendMessageW(input, WM_CHAR, c, 0);
    }
    // Keys typed on the keyboard (virtual key, KEYEVENTF_KEYUP or 0), to the focused window.
    static void type(std::initializer_list<std::pair<WORD, DWORD>> strokes) {
        // All strokes go in with one call, so no other input comes between them. The caller must
        // set the focus first.
        std::vector<INPUT> keys;
        for (const auto& [key, flags] : strokes) {
            INPUT in{};
            in.type = INPUT_KEYBOARD;
            in.ki.wVk = key;
            in.ki.dwFlags = flags;
            keys.push_back(in);
        }
        SendInput(UINT(keys.size()), keys.data(), sizeof(INPUT));
    }
    static void setDate(HWND picker, int year, int month, int day) {
        SYSTEMTIME t{};
        t.wYear = WORD(year);
        t.wMonth = WORD(month);
        t.wDay = WORD(day);
        DateTime_SetSystemtime(picker, GDT_VALID, &t);
    }
    void ok() { SendMessageW(form->Panel1().Button1(), BM_CLICK, 0, 0); }

    HWND owner = nullptr;
    std::unique_ptr<TfrmLocalizarPedido> form;
};

} // namespace sorvane::test

// Drill-down end to end on Windows: the Win32 dashboard against velmora-service, linked figures
// clicked at their place on the panel, the detail window's list view read as any program reads
// it and compared with the service's own rows, summed here; sorting and the three kinds of
// filter through the menus and the panel; Esc closes.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "client/Velmora.Connection.h"
#include "client/Velmora.DB.h"
#include "dashboard/model/PanelTable.h"
#include "dashboard/win32/UPrincipal.h"
#include "detail/model/DetailTables.h"
#include "host/win32/Screenshot.h"
#include "platform/format/NumberFormat.h"
#include "platform/format/RegionalSettings.h"
#include "platform/ui/WideText.h"
#include "protocol/Routes.h"
#include "tests/detail/win32/ModalScript.h"
#include "tests/support/LoopbackServers.h"

namespace sorvane {
namespace {

using test::loopbackServer;
using test::ModalScript;
using Action = TColumnMenus::Action;

// The last day of the period: serviceRows asks for 2019-9-01 to 2019-9-19, so a change here needs
// the same change in that route.
constexpr Date kCalculation{std::chrono::year(2019), std::chrono::month(9), std::chrono::day(19)};
// The item of the store list that SetUp clicks. It has to stand for the same store as "nardeli" in
// the ini file and in the route of serviceRows, or the two sides compare different data.
constexpr int kNardeli = 4;

// Handles what is queued now and returns; unlike GetMessage, PeekMessage does not wait when the
// queue is empty.
void pumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// A text in Brazilian form read back as a number, without the product's parsers.
double brazilianNumber(const std::string& text) {
    // Drops the thousands points and blanks and turns the comma into a point: "1.234,50" becomes
    // "1234.50" and so 1234.5. A text that does not start with a number gives 0.
    std::string plain;
    for (char c : text)
        if (c == ',')
            plain += '.';
        else if (c != '.' && c != ' ')
            plain += c;
    return std::strtod(plain.c_str(), nullptr);
}

// "Total: 1.234,50" -> {1234.5}; "Total Lucro: a | Total Venda: b" -> {a, b}.
std::vector<double> totalsOf(const std::string& line) {
    std::vector<double> values;
    std::size_t at = 0;
    // Each ": " starts a value that runs to the next " | ". After the last value find gives npos,
    // and the huge count left by the subtraction makes substr take the rest of the line. A line
    // without ": " gives an empty list.
    while ((at = line.find(": ", at)) != std::string::npos) {
        at += 2;
        values.push_back(brazilianNumber(line.substr(at, line.find(" | ", at) - at)));
    }
    return values;
}

// dd/mm/yyyy as a number that orders like the date.
int dayNumber(const std::string& text) {
    // "19/09/2019" gives 2019 * 10000 + 9 * 100 + 19 = 20190919. A text shorter than six
    // characters makes substr throw.
    return std::atoi(text.substr(6, 4).c_str()) * 10000 + std::atoi(text.substr(3, 2).c_str()) * 100 +
           std::atoi(text.substr(0, 2).c_str());
}

// With SORVANE_GRAB_DIR set, the window's picture is saved there for a look.
void grab(HWND window, const char* name) {
    if (const char* dir = std::getenv("SORVANE_GRAB_DIR")) {
        // Paints the window and its children at once, so that the picture holds the current state
        // and not what was on screen before pending paints.
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        EXPECT_TRUE(saveWindowImage(window, ui::wide(std::string(dir) + "/" + name + ".png")));
    }
}

std::string servicePort() {
    const std::string url = loopbackServer("SERVICE");
    const auto colon = url.find(':', url.find("//"));
    return url.substr(colon + 1, url.find('/', colon) - colon - 1);
}

std::string listText(HWND list, int row, int column) {
    wchar_t buffer[512] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = buffer;
    item.cchTextMax = 512;
    // The control is asked through its own message, so a virtual list, which stores no texts,
    // fetches the cell from its owner as it does for painting. At most 511 characters come back;
    // longer cells are cut.
    SendMessageW(list, LVM_GETITEMTEXTW, WPARAM(row), reinterpret_cast<LPARAM>(&item));
    return ui::narrow(buffer);
}

std::string headerText(HWND header, int column) {
    wchar_t buffer[256] = {};
    HDITEMW item{};
    // Only the members named in the mask are filled in, so without HDI_TEXT the buffer would stay
    // empty.
    item.mask = HDI_TEXT;
    item.pszText = buffer;
    item.cchTextMax = 256;
    Header_GetItem(header, column, &item);
    return ui::narrow(buffer);
}

// The members each kind's total sums, as the service's rows carry them.
std::vector<std::string> summedMembers(const std::string& kind) {
    // The order matters for kinds with two totals: the test compares these members by position
    // with the figures that totalsOf reads from the total line.
    if (kind == "BalCalculos") return {"fabricaDif"};
    if (kind == "BalSaldoLiquido") return {"totalLucro", "totalVenda"};
    for (const char* k : {"BalMovimento", "BalContasPagar", "BalContasReceber", "BalPagarFornecedor",
                          "BalDespesasGeral", "BalInadimplencia", "BalPerdidos"})
        if (kind == k) return {"valor"};
    // Every kind not named above falls here, among them BalEntradas and BalAjustes, which the
    // first test opens.
    return {"total"};
}

// Starts each test with a dashboard already calculated for one store. The suite prepares the ini
// file and the environment once; each test gets its own host window and form. The helpers fall
// into two groups: those that read or click act within a step, and those that post a command or
// key take effect after the step, so their result is checked in the next one.
class DrillDownService : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES | ICC_DATE_CLASSES};
        InitCommonControlsEx(&controls);
        // The process id in the name keeps test processes running at the same time from sharing
        // the file.
        ini() = std::filesystem::temp_directory_path() /
                ("sorvane-drilldown-" + std::to_string(GetCurrentProcessId()));
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before its path is published below.
        std::ofstream(ini()) << "[General]\r\nURLBase=https://localhost/kvx\r\nStoreDefault=nardeli\r\n";
        _putenv_s("SORVANE_KVX_INI", ini().string().c_str());
        _putenv_s("SORVANE_SERVICE_PORT", servicePort().c_str());
        _putenv_s("SORVANE_CA_FILE", loopbackServer("SERVICE_CA_FILE").c_str());
        _putenv_s("SORVANE_AUTH_USER", loopbackServer("SERVICE_USER").c_str());
        _putenv_s("SORVANE_AUTH_PASSWORD_FILE", loopbackServer("SERVICE_PASSWORD_FILE").c_str());
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        // The error_code form does not throw, so a file that is already gone or still locked does
        // not fail the suite.
        std::filesystem::remove(ini(), ec);
    }
    // A function-local static, so that the static set-up and tear-down share one path without a
    // definition outside the class.
    static std::filesystem::path& ini() {
        static std::filesystem::path path;
        return path;
    }

    void SetUp() override {
        // Installed before the form exists, because the expected texts and brazilianNumber count
        // on points for thousands and a comma for decimals.
        installRegionalSettings(RegionalSettings::brazilian());
        host = CreateWindowExW(0, L"STATIC", L"KVX", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                               1200, 760, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        form = std::make_unique<TFormPrincipal>(host, nullptr);
        form->open(kCalculation);
        // Whatever opening the form left in the queue is handled before the store is clicked.
        pumpMessages();
        // BM_CLICK is sent, so the click has been handled when the next line reads the stamp. A
        // failure there ends SetUp and the test body does not run.
        SendMessageW(form->Panel1().eLojasItem(kNardeli), BM_CLICK, 0, 0);
        ASSERT_FALSE(form->Panel4().stampIsFailure()) << form->Panel4().stamp();
    }
    void TearDown() override {
        // The form goes first because it was built on the host window, which has to outlive it.
        form.reset();
        DestroyWindow(host);
        pumpMessages();
    }

    // The service's rows of a kind for the window's store and period, fetched here.
    std::vector<json::Value> serviceRows(const DetailKind& kind) {
        // A connection of its own, apart from the dashboard's, so the expected rows do not pass
        // through the window under test.
        TVelmoraConnection connection;
        connection.setURL(loopbackServer("SERVICE"));
        connection.setAuthUser(loopbackServer("SERVICE_USER"));
        connection.setAuthPassword(test::firstLineOf(loopbackServer("SERVICE_PASSWORD_FILE")));
        connection.setCAFile(loopbackServer("SERVICE_CA_FILE"));
        connection.setConnected(true);
        const TJSONValue answer = connection.FDB()->Get(
            protocol::detailRoute(kind.name, "nardeli", "2019-9-01", "2019-9-19"), true);
        // A missing answer is recorded as a failure and then gives an empty list, as does an
        // answer without the kind's rows; callers assert on the size before indexing.
        EXPECT_TRUE(answer.has_value());
        const std::optional<json::Value> rows =
            answer ? answer->path("data." + std::string(kind.routeName)) : std::nullopt;
        return rows ? rows->elements() : std::vector<json::Value>{};
    }

    // Dereferences a pointer that is null once the detail window has closed, so this and the
    // helpers built on it belong inside the steps of clickFigure.
    TfrmLocalizarPedido& detail() { return *form->detailWindow(); }
    HWND list() { return detail().DBGrid1().hwnd(); }
    int rows() { return ListView_GetItemCount(list()); }
    // The field's index in the bound table doubles as the column number in the list and its
    // header.
    int columnOf(const char* field) { return detail().boundTable()->fieldIndex(field); }
    std::vector<std::string> column(const char* field) {
        std::vector<std::string> values;
        for (int r = 0; r < rows(); ++r)
            values.push_back(listText(list(), r, columnOf(field)));
        return values;
    }
    // A click on the column's title, as the mouse gives it to the header; the menu that opens
    // is closed from inside its loop and its submenu caption returned.
    std::string clickTitle(const char* field) {
        const HWND header = detail().DBGrid1().header();
        RECT r{};
        Header_GetItemRect(header, columnOf(field), &r);
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        std::string caption;
        // Built before the click, because the popup menu runs a loop of its own that holds up the
        // lines after it; the timer of this inner script ticks inside that loop, reads the caption
        // and ends the menu.
        ModalScript menu({[&] {
            wchar_t text[128] = {};
            GetMenuStringW(detail().menus().lastMenu(), TColumnMenus::kFilterSubmenuPosition, text, 128,
                           MF_BYPOSITION);
            caption = ui::narrow(text);
            EndMenu();
        }});
        SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(header, WM_LBUTTONUP, 0, at);
        // If the menu has not opened by the time the sent clicks return, the step is still pending
        // and is run here. The outer script's ticks may arrive meanwhile, but it is busy with the
        // step that called clickTitle and skips them.
        menu.runToEnd();
        return caption;
    }
    // The command carries an action and a comparison code but no field, so a column's command
    // needs a clickTitle on that column first. It is posted, which lets the calling step end
    // before the command runs; a dialog it opens can then be driven by the next step.
    void choose(Action action, int code = -1) {
        PostMessageW(detail().hwnd(), WM_COMMAND, TColumnMenus::commandId(action, code), 0);
    }
    void type(HWND input, const std::string& text) {
        SetWindowTextW(input, L"");
        // One WM_CHAR per character, so the input receives typing and not just a finished text;
        // the old content is emptied first.
        for (wchar_t c : ui::wide(text))
            SendMessageW(input, WM_CHAR, c, 0);
    }
    // Posted keys pass through the window's message loop as real ones do; a sent key would go
    // straight to the control's procedure and miss any handling in the loop.
    void pressEnter(HWND input) { PostMessageW(input, WM_KEYDOWN, VK_RETURN, 0); }
    void pressEscape() { PostMessageW(list(), WM_KEYDOWN, VK_ESCAPE, 0); }

    // Clicks a figure at its place on the panel and runs `steps` while its detail window is open;
    // the last step must close it.
    void clickFigure(std::string_view label, std::vector<ModalScript::Step> steps) {
        // The script has to exist before the click, which returns only after the modal window has
        // closed. forceClose may dereference detailWindow() because it is called right after
        // stillOpen has found the window alive.
        ModalScript script(
            std::move(steps), [&] { return form->detailWindow() && form->detailWindow()->alive(); },
            [&] { DestroyWindow(form->detailWindow()->hwnd()); });
        const RECT r = form->SC().figureRect(panelRowOfLabel(label));
        SendMessageW(form->SC().hwnd(), WM_LBUTTONUP, 0,
                     MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        // Fails when the window closed before every step had run, which would otherwise leave
        // checks silently skipped.
        EXPECT_TRUE(script.finished()) << label;
        EXPECT_EQ(form->detailWindow(), nullptr) << label;
    }

    HWND host = nullptr;
    std::unique_ptr<TFormPrincipal> form;
};

TEST_F(DrillDownService, LinkedFiguresOpenTheirRowsAndTotals) {
    struct Link {
        const char* label;
        const char* kind;
    };
    // Four of the five kinds have a single total; BalSaldoLiquido has two, which exercises the
    // comparison by position.
    for (const Link link :
         {Link{"Label3", "BalEntradas"}, Link{"Label5", "BalAjustes"}, Link{"Label85", "BalContasPagar"},
          Link{"Label116", "BalSaldoLiquido"}, Link{"Label26", "BalInadimplencia"}}) {
        SCOPED_TRACE(link.label);
        const DetailKind* kind = findDetailKind(link.kind);
        ASSERT_NE(kind, nullptr);
        const std::vector<json::Value> expected = serviceRows(*kind);
        ASSERT_FALSE(expected.empty()) << "the demo data has rows for every kind";
        // Measured before the click, since the detail window's expected size is worked out from
        // the dashboard's.
        RECT dashboard;
        GetWindowRect(form->hwnd(), &dashboard);
        // The step captures locals by reference; that holds because clickFigure does not return
        // until the window is closed.
        clickFigure(
            link.label, {[&] {
                TfrmLocalizarPedido& w = detail();
                EXPECT_EQ(w.caption(), kind->title);
                RECT frame;
                GetWindowRect(w.hwnd(), &frame);
                const auto size =
                    detailWindowSize(dashboard.right - dashboard.left, dashboard.bottom - dashboard.top);
                EXPECT_EQ(frame.right - frame.left, size.first);
                EXPECT_EQ(frame.bottom - frame.top, size.second);
                EXPECT_EQ(GetWindow(w.hwnd(), GW_OWNER), host);
                EXPECT_FALSE(IsWindowEnabled(host)); // modal
                // The titles and every row, read through the virtual list view.
                ASSERT_EQ(Header_GetItemCount(w.DBGrid1().header()), int(kind->fields.size()));
                for (std::size_t c = 0; c < kind->fields.size(); ++c)
                    EXPECT_EQ(headerText(w.DBGrid1().header(), int(c)),
                              kind->fields[c].title.empty() ? kind->fields[c].name : kind->fields[c].title);
                // Guards the indexing of expected below. When an ASSERT leaves the step early,
                // pressEscape is not reached; the script then finds the window open on a later
                // tick and closes it.
                ASSERT_EQ(rows(), int(expected.size()));
                const std::vector<std::string> members = summedMembers(link.kind);
                std::vector<double> sums(members.size(), 0.0);
                for (int r = 0; r < rows(); ++r)
                    for (std::size_t s = 0; s < members.size(); ++s) {
                        // Row r of the list is compared with row r of the service, which works
                        // because nothing has been sorted or filtered yet.
                        const double value =
                            brazilianNumber(expected[std::size_t(r)].find(members[s])->text());
                        sums[s] += value;
                        const int field = w.boundTable()->findFieldIndex(members[s]);
                        // A summed member need not be a column. Its value has already gone into
                        // the sum, so just the comparison with a cell is skipped.
                        if (field < 0) continue;
                        EXPECT_NEAR(brazilianNumber(listText(list(), r, field)), value, 0.005) << "row " << r;
                    }
                const std::vector<double> totals = totalsOf(w.totalLine());
                ASSERT_EQ(totals.size(), sums.size()) << w.totalLine();
                // The sum is rounded to cents as the line shows it; the tolerance of half a cent
                // absorbs binary fractions, not a wrong cent.
                for (std::size_t s = 0; s < sums.size(); ++s)
                    EXPECT_NEAR(totals[s], std::round(sums[s] * 100) / 100, 0.005) << w.totalLine();
                EXPECT_FALSE(w.totalIsFailure());
                // Each of these figures is the sum of its rows.
                EXPECT_EQ(w.Panel2().reconcileLine(), "Confere com o painel");
                EXPECT_FALSE(w.Panel2().reconcileDiffers());
                EXPECT_EQ(w.Panel2().subtotalLine(), "");
                pressEscape();
            }});
        EXPECT_TRUE(IsWindowEnabled(host));
    }
}

// The expected results are worked out from the service's rows before the window opens, then one
// window is taken through sorting and a number, a text and a date filter. Each filter is cleared
// before the next, so their effects do not add up.
TEST_F(DrillDownService, SortingAndNumberTextAndDateFiltersThroughThePanel) {
    const DetailKind* kind = findDetailKind("BalContasPagar");
    const std::vector<json::Value> expected = serviceRows(*kind);
    ASSERT_GE(expected.size(), 3u);
    std::vector<double> values;
    for (const json::Value& row : expected)
        values.push_back(brazilianNumber(row.find("valor")->text()));
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    // Rounded down so that it can be typed without a decimal comma. Amounts of 100,50, 200,75 and
    // 300,00 give 200, and two rows lie above it, the middle one included.
    const int threshold = int(std::floor(sorted[sorted.size() / 2]));
    const auto above = std::count_if(values.begin(), values.end(), [&](double v) { return v > threshold; });
    const std::string supplier = expected[0].find("fornecedor")->text();
    // The first three bytes of the name, used both as the typed text and as the expected start of
    // each row.
    const std::string prefix = supplier.substr(0, 3);
    const std::string due = expected[0].find("vencimento")->text();
    // Filled in by the first step and compared in the last, so it lives outside both lambdas.
    std::string totalBefore;

    clickFigure(
        "Label85",
        {[&] {
             grab(detail().hwnd(), "detail-win32");
             totalBefore = detail().totalLine();
             EXPECT_EQ(clickTitle("Valor"), "Filtro de Valor");
             choose(Action::SortDescending);
         },
         [&] {
             const std::vector<std::string> shown = column("Valor");
             ASSERT_EQ(shown.size(), values.size());
             EXPECT_NEAR(brazilianNumber(shown.front()), sorted.back(), 0.005);
             // Walking backwards, the amounts have to rise, which proves the descending order; the
             // comparison is by number because as text "90,00" would sort after "100,00".
             EXPECT_TRUE(std::is_sorted(shown.rbegin(), shown.rend(), [](const auto& a, const auto& b) {
                 return brazilianNumber(a) < brazilianNumber(b);
             }));
             EXPECT_EQ(ListView_GetNextItem(list(), -1, LVNI_FOCUSED), 0);
             clickTitle("Valor");
             choose(Action::SortAscending);
         },
         [&] {
             EXPECT_NEAR(brazilianNumber(column("Valor").front()), sorted.front(), 0.005);
             // Number: greater than the middle value, confirmed with Enter.
             clickTitle("Valor");
             choose(Action::Filter, 2);
         },
         [&] {
             // The panel was opened by the command the previous step posted; if it is missing, the
             // step stops before typing into it.
             ASSERT_TRUE(detail().Panel1().shown());
             EXPECT_EQ(GetFocus(), detail().Panel1().Edit1());
             type(detail().Panel1().Edit1(), std::to_string(threshold));
             grab(detail().hwnd(), "detail-win32-filter-panel");
             pressEnter(detail().Panel1().Edit1());
         },
         [&] {
             EXPECT_FALSE(detail().Panel1().shown());
             EXPECT_EQ(rows(), int(above));
             for (const std::string& v : column("Valor"))
                 EXPECT_GT(brazilianNumber(v), threshold);
             EXPECT_EQ(detail().filterLine(),
                       "FILTRO: (VALOR é MAIOR QUE " + std::to_string(threshold) + ")");
             // The visible rows' total, summed here from the service's rows.
             double sum = 0.0;
             for (double v : values)
                 if (v > threshold) sum += v;
             // The line is built from the unfiltered service rows, so both the amount and the "x
             // de y" counts are checked independently of the list.
             EXPECT_EQ(detail().Panel2().subtotalLine(),
                       "Filtrado: " + formatPattern("#,##0.00", sum) + " em " +
                           formatPattern("#,##0", double(above)) + " de " +
                           formatPattern("#,##0", double(values.size())) + " linhas");
             grab(detail().hwnd(), "detail-win32-filtered");
             choose(Action::ClearFilter);
         },
         [&] {
             EXPECT_EQ(rows(), int(expected.size()));
             EXPECT_EQ(detail().filterLine(), "");
             EXPECT_EQ(detail().Panel2().subtotalLine(), "");
             // Text: begins with the first supplier's first letters, typed in small letters.
             EXPECT_EQ(clickTitle("Fornecedor"), "Filtro de Fornecedor");
             choose(Action::Filter, 13);
         },
         [&] {
             // Just A to Z are lowered, "ABR" becoming "abr". The expected rows and the filter
             // line keep the capitals, so the step shows that the typed letters' case does not
             // matter.
             std::string small = prefix;
             for (char& c : small)
                 if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
             type(detail().Panel1().Edit1(), small);
             pressEnter(detail().Panel1().Edit1());
         },
         [&] {
             // rfind with position 0 can match only at the start of the text, which makes it a
             // begins-with test.
             const auto matching = std::count_if(expected.begin(), expected.end(), [&](const json::Value& r) {
                 return r.find("fornecedor")->text().rfind(prefix, 0) == 0;
             });
             EXPECT_EQ(rows(), int(matching));
             for (const std::string& s : column("Fornecedor"))
                 EXPECT_EQ(s.rfind(prefix, 0), 0u) << s;
             EXPECT_EQ(detail().filterLine(), "FILTRO: (FORNECEDOR  COMEçA OU TERMINA  '" + prefix + "%')");
             choose(Action::ClearFilter);
         },
         [&] {
             // Date: before the first row's due day, from the picker.
             EXPECT_EQ(clickTitle("Vencimento"), "Filtro de Vencimento");
             choose(Action::Filter, 8);
         },
         [&] {
             // The picker takes a SYSTEMTIME, so the dd/mm/yyyy text is cut into its parts:
             // "10/09/2019" gives day 10, month 9, year 2019.
             SYSTEMTIME t{};
             t.wDay = WORD(std::atoi(due.substr(0, 2).c_str()));
             t.wMonth = WORD(std::atoi(due.substr(3, 2).c_str()));
             t.wYear = WORD(std::atoi(due.substr(6, 4).c_str()));
             DateTime_SetSystemtime(detail().Panel1().Data1(), GDT_VALID, &t);
             pressEnter(detail().Panel1().Data1());
         },
         [&] {
             const auto before = std::count_if(expected.begin(), expected.end(), [&](const json::Value& r) {
                 return dayNumber(r.find("vencimento")->text()) < dayNumber(due);
             });
             // Strictly before: rows due on the same day drop out, the first row among them. No
             // row may be left, and then the loop below has nothing to check.
             EXPECT_EQ(rows(), int(before));
             for (const std::string& d : column("Vencimento"))
                 EXPECT_LT(dayNumber(d), dayNumber(due)) << d;
             EXPECT_EQ(detail().filterLine(), "FILTRO: (VENCIMENTO  é MENOR DO QUE '" + due + "')");
             EXPECT_EQ(detail().totalLine(), totalBefore); // filters never change the total
             pressEscape();
         }});
}

// A value checklist's filtered total against the service's rows summed here.
TEST_F(DrillDownService, FilteredTotalFollowsAValueChecklist) {
    const DetailKind* kind = findDetailKind("BalContasPagar");
    ASSERT_NE(kind, nullptr);
    const std::vector<json::Value> expected = serviceRows(*kind);
    ASSERT_FALSE(expected.empty());
    // Filled in by the second step with the names picked there and used by the third to work out
    // the expected sum.
    std::vector<std::string> chosen;
    clickFigure("Label85", {[&] {
                                clickTitle("Fornecedor");
                                choose(Action::FilterByValues);
                            },
                            [&] {
                                TValueChecklistDialog* d = detail().valueChecklist();
                                ASSERT_NE(d, nullptr);
                                // With three values or more, checking two leaves at least one out,
                                // so the filter has something to hide.
                                ASSERT_GE(ListView_GetItemCount(d->values()), 3);
                                // The first two suppliers of the list, whatever the demo data hold.
                                SendMessageW(d->selectAll(), BM_CLICK, 0, 0);
                                // The click on "select all" has cleared every box, so these two
                                // toggles leave exactly items 0 and 1 checked.
                                for (int i = 0; i < 2; ++i) { // a click on a value toggles it
                                    RECT r{};
                                    ListView_GetItemRect(d->values(), i, &r, LVIR_LABEL);
                                    const LPARAM at =
                                        MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
                                    SendMessageW(d->values(), WM_LBUTTONDOWN, MK_LBUTTON, at);
                                    SendMessageW(d->values(), WM_LBUTTONUP, 0, at);
                                    const std::string text = listText(d->values(), i, 0);
                                    // Cuts the count off: "ABRAVE  (1)" gives "ABRAVE". Searching
                                    // from the end keeps a name whole even if it has a parenthesis
                                    // of its own.
                                    chosen.push_back(text.substr(0, text.rfind("  (")));
                                }
                                grab(d->hwnd(), "detail-win32-value-checklist");
                                PostMessageW(d->values(), WM_KEYDOWN, VK_RETURN, 0);
                            },
                            [&] {
                                EXPECT_EQ(detail().valueChecklist(), nullptr);
                                double sum = 0.0;
                                int count = 0;
                                for (const json::Value& r : expected)
                                    if (std::find(chosen.begin(), chosen.end(),
                                                  r.find("fornecedor")->text()) != chosen.end()) {
                                        sum += brazilianNumber(r.find("valor")->text());
                                        ++count;
                                    }
                                // Without a match the filtered comparisons would prove nothing, as
                                // when the names cut from the list differ from the service's.
                                ASSERT_GT(count, 0);
                                EXPECT_EQ(rows(), count);
                                // Together with the equal count, this shows that the list holds
                                // rows of the chosen suppliers and no others.
                                for (const std::string& s : column("Fornecedor"))
                                    EXPECT_NE(std::find(chosen.begin(), chosen.end(), s), chosen.end()) << s;
                                EXPECT_EQ(detail().Panel2().subtotalLine(),
                                          "Filtrado: " + formatPattern("#,##0.00", sum) + " em " +
                                              formatPattern("#,##0", double(count)) + " de " +
                                              formatPattern("#,##0", double(expected.size())) + " linhas");
                                grab(detail().hwnd(), "detail-win32-value-filtered");
                                choose(Action::ClearFilter);
                            },
                            [&] {
                                // Clearing brings back every row and empties the subtotal, which
                                // is shown just while a filter is in force.
                                EXPECT_EQ(rows(), int(expected.size()));
                                EXPECT_EQ(detail().Panel2().subtotalLine(), "");
                                pressEscape();
                            }});
}

} // namespace
} // namespace sorvane

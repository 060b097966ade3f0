// The Win32 dashboard window in this process: its frame, the side bar bound to the model, the
// drawn panel, the links and the top bar's states. No service answers: every refresh fails at
// once, which also shows the failure state.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "dashboard/model/PanelTable.h"
#include "dashboard/win32/UPrincipal.h"
#include "platform/format/RegionalSettings.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/MessageBoxes.h"
#include "tests/detail/win32/ModalScript.h"

namespace sorvane {
namespace {

// Opens the real dashboard window for each test inside a visible host window, then drives it with
// the messages a user's clicks would send and compares its controls with the model behind them.
// The suite setup writes the ini file and sets the environment before the first form exists, and
// the fixture's setup opens the form, so a test starts with the first refresh already over. Most
// clicks are sent, not posted, so their effects can be checked on the next line. A click that
// opens a modal window does not return until that window closes, so the checks made meanwhile are
// handed to a ModalScript beforehand.
void pumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Gives the window's outer rectangle in the parent's client coordinates. MapWindowPoints takes the
// RECT as two points, its corners, and the null source window stands for the screen. The result
// can be compared directly with GetClientRect, whose origin is 0,0.
RECT rectIn(HWND window, HWND parent) {
    RECT r;
    GetWindowRect(window, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

class DashboardWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The date picker and tooltip classes must be registered before a form creates such
        // controls.
        INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES | ICC_DATE_CLASSES};
        InitCommonControlsEx(&controls);
        // The process id in the name keeps test programs running at the same time from sharing one
        // file.
        ini() = std::filesystem::temp_directory_path() /
                ("sorvane-dash-" + std::to_string(GetCurrentProcessId()));
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the next one publishes its path.
        std::ofstream(ini()) << "[General]\r\nURLBase=https://127.0.0.1/kvx\r\nStoreDefault=nardeli\r\n";
        _putenv_s("SORVANE_KVX_INI", ini().string().c_str());
        _putenv_s("SORVANE_SERVICE_PORT", "1");
    }
    static void TearDownTestSuite() {
        // With an error code the removal cannot throw, so a leftover file does not fail the suite.
        std::error_code ec;
        std::filesystem::remove(ini(), ec);
    }
    static std::filesystem::path& ini() {
        static std::filesystem::path path;
        return path;
    }

    void SetUp() override {
        // Fixes the number format before the form is built; expectations such as "0,00" would
        // otherwise depend on the machine's regional settings.
        installRegionalSettings(RegionalSettings::brazilian());
        host = CreateWindowExW(0, L"STATIC", L"KVX", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                               1000, 700, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        // A fatal failure here skips the test body, but TearDown still runs, with an empty form.
        ASSERT_NE(host, nullptr);
        form = std::make_unique<TFormPrincipal>(host, [this](TFormPrincipal&, HWND) { destroyedCount++; });
        form->open(Date{std::chrono::year(2020), std::chrono::month(1), std::chrono::day(1)});
        pumpMessages();
    }
    void TearDown() override {
        // The form goes while its parent still exists, since destroying the host also destroys its
        // child windows. The last pump drains what the destruction left in the queue, so the next
        // test on this thread starts with none of it.
        form.reset();
        DestroyWindow(host);
        pumpMessages();
    }

    HWND host = nullptr;
    std::unique_ptr<TFormPrincipal> form;
    int destroyedCount = 0;
};

TEST_F(DashboardWindow, OpensAsABorderlessChildFillingTheHostWithItsThreeAreas) {
    const LONG style = GetWindowLongW(form->hwnd(), GWL_STYLE);
    EXPECT_TRUE(style & WS_CHILD);
    // WS_CAPTION and the others are bit masks, so one remaining bit of any of them fails this
    // check.
    EXPECT_FALSE(style & (WS_CAPTION | WS_THICKFRAME | WS_BORDER));
    RECT client, frame = rectIn(form->hwnd(), host);
    GetClientRect(host, &client);
    EXPECT_TRUE(EqualRect(&frame, &client));

    const RECT top = rectIn(form->Panel4().hwnd(), form->hwnd());
    const RECT side = rectIn(form->Panel1().hwnd(), form->hwnd());
    const RECT panel = rectIn(form->SC().hwnd(), form->hwnd());
    EXPECT_EQ(top.top, 0);
    EXPECT_EQ(top.right - top.left, client.right);
    EXPECT_EQ(top.bottom, ui::scaled(TTopBar::kHeight));
    EXPECT_GE(side.top, top.bottom);
    EXPECT_LE(side.right, panel.left);
    EXPECT_EQ(panel.right, client.right - ui::scaled(3));

    // The side-bar toggle: the panel takes the freed width, and the caption comes back.
    EXPECT_EQ(form->Panel4().btnCaption(), L"<<");
    // BM_CLICK runs the button's click handling before SendMessage returns, so the new layout can
    // be measured without pumping messages.
    SendMessageW(form->Panel4().btn(), BM_CLICK, 0, 0);
    EXPECT_EQ(form->Panel4().btnCaption(), L">>");
    EXPECT_FALSE(form->sideBarShown());
    EXPECT_EQ(rectIn(form->SC().hwnd(), form->hwnd()).left, ui::scaled(3));
    SendMessageW(form->Panel4().btn(), BM_CLICK, 0, 0);
    EXPECT_EQ(form->Panel4().btnCaption(), L"<<");
    EXPECT_TRUE(form->sideBarShown());
    // The left edge measured before hiding the side bar must come back exactly, not just some
    // wider margin.
    EXPECT_EQ(rectIn(form->SC().hwnd(), form->hwnd()).left, panel.left);
}

TEST_F(DashboardWindow, TopBarButtonsCarryTheirToolTipsNamingTheirKeys) {
    const HWND tips = form->Panel4().toolTips();
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0), 3);
    const struct {
        HWND button;
        const wchar_t* tip;
    } cases[] = {{form->Panel4().btn(), L"Esconde/Mostra barra lateral"},
                 {form->Panel4().SpeedButton1(), L"Imprimir balancete (Ctrl+P)"},
                 {form->Panel4().SpeedButton2(), L"Executar cálculo conforme barra lateral (F5)"}};
    for (const auto& c : cases) {
        // The buffer starts empty, so a tool that is not found yields "" and fails the comparison.
        wchar_t text[80] = {};
        TOOLINFOW info{};
        info.cbSize = sizeof info;
        // A tool is looked up by the pair of owner window and id. Here the id is the button's own
        // handle; with either value different the control finds no text.
        info.hwnd = form->Panel4().hwnd();
        info.uId = reinterpret_cast<UINT_PTR>(c.button);
        info.lpszText = text;
        SendMessageW(tips, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&info));
        EXPECT_STREQ(text, c.tip);
    }
}

TEST_F(DashboardWindow, TodasAsLojasCarriesTheToolTipTheLinuxWindowShows) {
    const HWND tips = form->Panel1().toolTips();
    ASSERT_NE(tips, nullptr);
    wchar_t text[80] = {};
    TOOLINFOW info{};
    info.cbSize = sizeof info;
    info.hwnd = form->Panel1().hwnd();
    info.uId = reinterpret_cast<UINT_PTR>(form->Panel1().eTodasLojas());
    info.lpszText = text;
    SendMessageW(tips, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&info));
    EXPECT_STREQ(text, L"Mostrar as oito lojas lado a lado, com o consolidado");
}

TEST_F(DashboardWindow, WaitLabelAndBusyCursorLastWhileTheWorkRuns) {
    form->beginWait("Aguarde... Atualizando Dados...");
    EXPECT_TRUE(form->Panel4().waitShown());
    EXPECT_EQ(form->Panel4().waitText(), "Aguarde... Atualizando Dados...");
    EXPECT_TRUE(ui::busyCursorShown());
    form->endWait();
    EXPECT_FALSE(form->Panel4().waitShown());
    EXPECT_FALSE(ui::busyCursorShown());
}

TEST_F(DashboardWindow, OpeningPutsTheDatesTheModeAndTheStoreOnTheSideBar) {
    const DashboardInputs inputs = form->Panel1().inputs();
    EXPECT_EQ(inputs.calculation,
              (Date{std::chrono::year(2020), std::chrono::month(1), std::chrono::day(1)}));
    // The comparison date is the day before the calculation date; opening on 1 January 2020 gives
    // 31 December 2019, which crosses both a month and a year.
    EXPECT_EQ(inputs.comparison,
              (Date{std::chrono::year(2019), std::chrono::month(12), std::chrono::day(31)}));
    EXPECT_FALSE(inputs.comparing); // the check box of Dt2 is cleared
    SYSTEMTIME t{};
    // GDT_NONE is the picker's answer when its check box is cleared, and it must agree with the
    // comparing flag above.
    EXPECT_EQ(DateTime_GetSystemtime(form->Panel1().Dt2(), &t), GDT_NONE);
    EXPECT_EQ(inputs.store, 4); // StoreDefault=nardeli
    EXPECT_EQ(SendMessageW(form->Panel1().eLojasItem(4), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(inputs, form->model().inputs());
}

TEST_F(DashboardWindow, AFailedRefreshShowsZerosAndItsCauseWhereTheStampStands) {
    EXPECT_FALSE(form->Panel4().waitShown());
    EXPECT_FALSE(ui::busyCursorShown());
    EXPECT_TRUE(form->Panel4().stampIsFailure());
    // The top bar shows the model's error text unchanged in place of the calculation time.
    EXPECT_EQ(form->Panel4().stamp(), form->model().refreshError());
    EXPECT_FALSE(form->Panel4().stamp().empty());
    const auto rows = panelRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const LabelText* figure = form->SC().label(rows[i].label);
        ASSERT_NE(figure, nullptr) << rows[i].label;
        EXPECT_EQ(figure->text, "0,00") << rows[i].label;
    }
    ASSERT_NE(form->SC().label("lf1"), nullptr);
    EXPECT_EQ(form->SC().label("lf1")->text, "0,00");
    // An unknown name yields null, not an empty label, which is why the lookups above are checked
    // before use.
    EXPECT_EQ(form->SC().label("Nada"), nullptr);
}

TEST_F(DashboardWindow, FiguresAreDrawnWithTheirColoursAndPercentagesOnlyInSimpleMode) {
    // Starts from the model's own figures and alters only a few, so the rest stay valid. They go
    // straight to the window, and the model is not changed.
    PanelFigures figures = form->model().panelFigures();
    const int row = panelRowOfLabel("Label3");
    figures.figures[std::size_t(row)].text = "-1.234,50";
    figures.figures[std::size_t(row)].colour = kRed;
    figures.percentages[0].text = "12,50";
    figures.stamp = "Calculado em: 01/01/2020 10:00:00";
    form->showFigures(figures);
    EXPECT_EQ(form->SC().label("Label3")->text, "-1.234,50");
    EXPECT_EQ(form->SC().label("Label3")->colour, kRed);
    EXPECT_EQ(form->SC().label("lf1")->text, "12,50");
    EXPECT_EQ(form->Panel4().stamp(), "Calculado em: 01/01/2020 10:00:00");
    EXPECT_FALSE(form->Panel4().stampIsFailure());

    // The figure is drawn right-aligned at its column's edge, as wide as its text.
    const RECT drawn = form->SC().figureRect(row);
    EXPECT_EQ(drawn.right, ui::scaled(panelPictures()[0].figureRight));
    EXPECT_GT(drawn.right - drawn.left, 0);
}

TEST_F(DashboardWindow, LinkedFiguresAreClickableAndOpenTheDetailWindow) {
    const auto rows = panelRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const RECT r = form->SC().figureRect(int(i));
        const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        // linkAt answers with the row's index, or -1 where the row has no link. The point is the
        // middle of the drawn text.
        EXPECT_EQ(form->SC().linkAt(centre), rows[i].linked() ? int(i) : -1) << rows[i].label;
    }
    const int plain = panelRowOfLabel("Label11");
    RECT r = form->SC().figureRect(plain);
    SendMessageW(form->SC().hwnd(), WM_LBUTTONUP, 0,
                 MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    EXPECT_EQ(form->detailWindow(), nullptr);

    // A linked figure opens its detail window modally; with no service its load failed, which
    // the window says where the total stands. Esc closes it.
    std::string caption, total;
    // These are copied while the detail window is open, because the form no longer has it once the
    // click returns.
    bool failure = false;
    test::ModalScript script(
        {[&] {
            // A failed assertion leaves only this lambda; the test goes on, and the empty caption
            // then fails below.
            ASSERT_NE(form->detailWindow(), nullptr);
            caption = form->detailWindow()->caption();
            total = form->detailWindow()->totalLine();
            failure = form->detailWindow()->totalIsFailure();
            // Posted, so the step finishes before Esc closes the window it is still reading from.
            PostMessageW(form->detailWindow()->DBGrid1().hwnd(), WM_KEYDOWN, VK_ESCAPE, 0);
        }},
        [&] { return form->detailWindow() && form->detailWindow()->alive(); },
        [&] { DestroyWindow(form->detailWindow()->hwnd()); });
    r = form->SC().figureRect(panelRowOfLabel("Label3"));
    SendMessageW(form->SC().hwnd(), WM_LBUTTONUP, 0,
                 MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(form->detailWindow(), nullptr);
    EXPECT_EQ(caption, "BalEntradas");
    EXPECT_FALSE(total.empty());
    EXPECT_TRUE(failure);
    EXPECT_FALSE(form->Panel4().waitShown());
}

// The report preview this thread shows (other test programs share the desktop).
BOOL CALLBACK findPreview(HWND window, LPARAM found) {
    wchar_t name[32] = {};
    GetClassNameW(window, name, 32);
    if (std::wstring(name) != L"TfrxPreviewForm" || !IsWindowVisible(window)) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

// Stays null when this thread has no visible preview.
HWND shownPreview() {
    HWND preview = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), &findPreview, reinterpret_cast<LPARAM>(&preview));
    return preview;
}

TEST_F(DashboardWindow, ThePrintButtonOpensTheReportPreviewModallyOverTheHost) {
    HWND preview = nullptr, owner = nullptr;
    bool maximised = false, ownerDisabled = false;
    // All three lambdas share preview by reference; until the step has found the window, the
    // second one answers false.
    test::ModalScript script(
        {[&] {
            preview = shownPreview();
            ASSERT_NE(preview, nullptr);
            maximised = IsZoomed(preview) != FALSE;
            owner = GetWindow(preview, GW_OWNER);
            // A modal window disables its owner while it is open, and the host must be enabled
            // again afterwards.
            ownerDisabled = !IsWindowEnabled(host);
            PostMessageW(preview, WM_CLOSE, 0, 0);
        }},
        [&] { return preview && IsWindow(preview); }, [&] { DestroyWindow(preview); });
    SendMessageW(form->Panel4().SpeedButton1(), BM_CLICK, 0, 0); // returns when the preview is closed
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(maximised);
    EXPECT_EQ(owner, host);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(host));
    EXPECT_FALSE(IsWindow(preview));
}

TEST_F(DashboardWindow, ChoosingAStoreOrTickingTheComparisonBoxReachesTheModel) {
    SendMessageW(form->Panel1().eLojasItem(6), BM_CLICK, 0, 0);
    EXPECT_EQ(form->model().inputs().store, 6);
    EXPECT_EQ(SendMessageW(form->Panel1().eLojasItem(4), BM_GETCHECK, 0, 0), BST_UNCHECKED);

    // The box ticked by the program's own call is not a change: the model's mode stays.
    SYSTEMTIME t{};
    t.wYear = 2019;
    t.wMonth = 12;
    t.wDay = 31;
    // Sets the control without the change notification a user's click would raise, so the side bar
    // and the model differ until the button below reads the side bar again.
    DateTime_SetSystemtime(form->Panel1().Dt2(), GDT_VALID, &t);
    EXPECT_TRUE(form->Panel1().inputs().comparing);
    EXPECT_FALSE(form->model().inputs().comparing);
    SendMessageW(form->Panel4().SpeedButton2(), BM_CLICK, 0, 0); // Atualizar
    // The inputs reach the model even though the refresh itself fails.
    EXPECT_TRUE(form->model().inputs().comparing);
    EXPECT_FALSE(form->Panel4().waitShown());
    // Comparison mode shows no percentages.
    EXPECT_EQ(form->SC().label("lf1")->text, "");
}

TEST_F(DashboardWindow, ClosingDestroysTheWindowAndTellsItsOwner) {
    // The handle is kept because the window is gone after WM_CLOSE, while the form object lives on
    // until TearDown and reports that it is no longer alive.
    const HWND hwnd = form->hwnd();
    SendMessageW(hwnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(form->alive());
    EXPECT_EQ(destroyedCount, 1);
}

} // namespace
} // namespace sorvane

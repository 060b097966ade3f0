// The side bar driven as a user drives it, counting the requests velmora-service logs (this
// program runs alone, so every logged request comes from its window): a new calculation date
// by a key press or typed digit by digit, Enter, focus entering and leaving Dt1, another
// store, the comparison box of Dt2 ticked and cleared by a click. Each change sends one
// request set and draws the service's figures for the new inputs; a typed date is fetched
// once, when typing pauses, on Enter or on leaving the field, a day picked in the calendar at
// once; a store change and focus moves that do not leave Dt1 for another control send none.
#include <algorithm>
#include <chrono>
#include <thread>

#include "dashboard/model/DateEntryPolicy.h"
#include "tests/dashboard/win32/service/ServiceDashboard.h"

namespace sorvane::test {
namespace {

using namespace std::chrono_literals;

constexpr Date kBefore{std::chrono::year(2019), std::chrono::month(8), std::chrono::day(4)};
// One step up in the field a click at the left of Dt1 selects: the first of the system's short
// date, the day (d/M/y) or the month (M/d/y) or the year (y/M/d).
constexpr Date kSteps[] = {{std::chrono::year(2019), std::chrono::month(8), std::chrono::day(5)},
                           {std::chrono::year(2019), std::chrono::month(9), std::chrono::day(4)},
                           {std::chrono::year(2020), std::chrono::month(8), std::chrono::day(4)}};
constexpr Date kCompared{std::chrono::year(2019), std::chrono::month(8), std::chrono::day(6)};
constexpr int kVelocasa = 6;

std::string routeOf(Date d) {
    return balanceRouteOf(d);
}

class SideBarRequests : public ServiceDashboard {
protected:
    void SetUp() override {
        ServiceDashboard::SetUp();
        dt1 = form->Panel1().Dt1();
    }

    // What the panel must show, from the service's records (read outside the counted spans).
    static PanelFigures simple(Date day, int store) {
        return computePanelFigures(serviceRecord(day, store), {}, false, RegionalSettings::brazilian());
    }
    static PanelFigures compared(Date day, Date other, int store) {
        return computePanelFigures(serviceRecord(day, store), serviceRecord(other, store), true,
                                   RegionalSettings::brazilian());
    }

    // Starts a counted span: everything logged so far is old.
    void mark() { serviceRequests.mark(); }
    // The requests since mark(), once none has come for longer than the typing pause.
    std::vector<std::string> sent() { return serviceRequests.sent(); }

    // A click on the first field of a date picker (which gives it focus), as before typing into
    // it: at the left of Dt1, after the check box of Dt2.
    void clickIntoField(HWND picker) {
        RECT box;
        GetClientRect(picker, &box);
        int left = 0;
        if (picker == form->Panel1().Dt2()) {
            RECT check{0, 0, ui::scaled(16), 0};
            if (const HWND button = FindWindowExW(picker, nullptr, WC_BUTTONW, nullptr)) {
                GetWindowRect(button, &check);
                MapWindowPoints(nullptr, picker, reinterpret_cast<POINT*>(&check), 2);
            }
            left = check.right;
        }
        const LPARAM at = MAKELPARAM(left + ui::scaled(8), box.bottom / 2);
        SendMessageW(picker, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(picker, WM_LBUTTONUP, 0, at);
        pumpMessages();
        ASSERT_EQ(GetFocus(), picker);
    }
    void clickIntoDt1() { clickIntoField(dt1); }
    void key(WPARAM virtualKey, HWND picker = nullptr) {
        SendMessageW(picker ? picker : dt1, WM_KEYDOWN, virtualKey, 0);
        SendMessageW(picker ? picker : dt1, WM_KEYUP, virtualKey, 0);
        pumpMessages();
    }
    void type(std::wstring_view digits, HWND picker = nullptr) {
        for (wchar_t c : digits) {
            SendMessageW(picker ? picker : dt1, WM_CHAR, c, 0);
            pumpMessages();
        }
    }
    // A click on Dt2's check box. Wine's picker keeps the box as a check-box child window,
    // which a click reaches; Windows draws it at the left of the control.
    void clickDt2CheckBox() {
        const HWND dt2 = form->Panel1().Dt2();
        if (const HWND box = FindWindowExW(dt2, nullptr, WC_BUTTONW, nullptr)) {
            SendMessageW(box, BM_CLICK, 0, 0);
        } else {
            RECT r;
            GetClientRect(dt2, &r);
            const LPARAM at = MAKELPARAM(ui::scaled(7), r.bottom / 2);
            SendMessageW(dt2, WM_LBUTTONDOWN, MK_LBUTTON, at);
            SendMessageW(dt2, WM_LBUTTONUP, 0, at);
        }
        pumpMessages();
    }
    // Focus set as a click or the Tab key would; the posted leave check runs.
    void focus(HWND control) {
        SetFocus(control);
        pumpMessages();
        ASSERT_EQ(GetFocus(), control);
    }
    Date shownDate() const { return form->Panel1().inputs().calculation; }
    Date fetchedDate() const { return form->model().inputs().calculation; }

    HWND dt1 = nullptr;
    ServiceRequests serviceRequests{pumpMessages};
};

TEST_F(SideBarRequests, EachChangeSendsOneRequestSetAndDrawsTheServicesFiguresForIt) {
    std::vector<PanelFigures> steps;
    for (Date d : kSteps)
        steps.push_back(simple(d, kNardeli));
    ASSERT_FALSE(form->Panel4().stampIsFailure()) << form->Panel4().stamp();

    // Dt1 on the 4th (set by the program: nothing is sent); a click on its first field, one
    // key press: one step up, fetched once.
    putCalculationDate(kBefore);
    mark();
    clickIntoDt1();
    key(VK_UP);
    const Date kDay = shownDate();
    const auto step = std::find(std::begin(kSteps), std::end(kSteps), kDay);
    ASSERT_NE(step, std::end(kSteps)) << "one step up from the 4th of August 2019";
    EXPECT_EQ(sent(), std::vector<std::string>{routeOf(kDay)});
    expectPanel(steps[std::size_t(step - std::begin(kSteps))]);
    const PanelFigures dayVelocasa = simple(kDay, kVelocasa);
    const PanelFigures compare = compared(kDay, kCompared, kVelocasa);

    // A press on the figure panel takes no focus: Dt1 is not left, nothing is sent.
    mark();
    const RECT figure = form->SC().figureRect(panelRowOfLabel("Label11"));
    const LPARAM inside = MAKELPARAM((figure.left + figure.right) / 2, (figure.top + figure.bottom) / 2);
    SendMessageW(form->SC().hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, inside);
    SendMessageW(form->SC().hwnd(), WM_LBUTTONUP, 0, inside);
    pumpMessages();
    EXPECT_EQ(GetFocus(), dt1);
    EXPECT_TRUE(sent().empty());

    // Leaving Dt1 right after its own edit was fetched sends nothing more.
    mark();
    focus(form->Panel1().eLojasItem(kVelocasa));
    EXPECT_TRUE(sent().empty());

    // Another store: no request, the figures of that store's record.
    mark();
    SendMessageW(form->Panel1().eLojasItem(kVelocasa), BM_CLICK, 0, 0);
    pumpMessages();
    ASSERT_EQ(form->model().inputs().store, kVelocasa);
    EXPECT_TRUE(sent().empty());
    expectPanel(dayVelocasa);

    // Focus moving among controls other than Dt1 sends nothing.
    mark();
    focus(form->Panel1().eLojasItem(2));
    focus(form->Panel4().SpeedButton2());
    focus(form->Panel1().eLojasItem(kVelocasa));
    EXPECT_TRUE(sent().empty());

    // Into Dt1 and out again without an edit: the refresh that leaving it always makes.
    mark();
    focus(dt1);
    focus(form->Panel1().eLojasItem(kVelocasa));
    EXPECT_EQ(sent(), std::vector<std::string>{routeOf(kDay)});

    // The comparison box ticked on the 6th: one refresh, the calculation date first.
    SYSTEMTIME t = systemTimeOf(kCompared);
    DateTime_SetSystemtime(form->Panel1().Dt2(), GDT_VALID, &t);
    DateTime_SetSystemtime(form->Panel1().Dt2(), GDT_NONE, &t); // the box cleared again, by the program
    ASSERT_FALSE(form->Panel1().inputs().comparing);
    mark();
    clickDt2CheckBox();
    ASSERT_TRUE(form->Panel1().inputs().comparing);
    EXPECT_EQ(sent(), (std::vector<std::string>{routeOf(kDay), routeOf(kCompared)}));
    EXPECT_TRUE(form->model().inputs().comparing);
    expectPanel(compare);

    // Cleared again: one request, simple mode.
    mark();
    clickDt2CheckBox();
    ASSERT_FALSE(form->Panel1().inputs().comparing);
    EXPECT_EQ(sent(), std::vector<std::string>{routeOf(kDay)});
    expectPanel(dayVelocasa);
}

TEST_F(SideBarRequests, ATypedDateIsFetchedOnceWhenTypingPausesOnEnterOrOnLeaving) {
    const struct {
        const char* what;
        std::wstring digits;
        std::function<void()> then; // after the digits, before the pause
    } cases[] = {
        {"a whole date typed, then the pause", L"03092019", [] {}},
        {"one field typed, then Enter", L"07", [this] { key(VK_RETURN); }},
        {"one field typed, then leaving the field", L"03",
         [this] { focus(form->Panel1().eLojasItem(kNardeli)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        putCalculationDate(kBefore);
        clickIntoDt1();
        mark();
        const Date before = fetchedDate();
        type(c.digits);
        ASSERT_NE(shownDate(), kBefore) << "the picker took the digits";
        // No request per keystroke: what was typed is not fetched before the pause.
        if (c.digits.size() > 2) {
            EXPECT_EQ(fetchedDate(), before);
        }
        c.then();
        const std::vector<std::string> requests = sent();
        EXPECT_EQ(requests, std::vector<std::string>{routeOf(shownDate())});
        EXPECT_EQ(fetchedDate(), shownDate());
        focus(form->Panel1().eLojasItem(kNardeli)); // out of the field for the next case
        sent();
    }
    // Enter and leaving fetch at once, without the pause.
    putCalculationDate(kBefore);
    clickIntoDt1();
    type(L"06");
    key(VK_RETURN);
    EXPECT_EQ(fetchedDate(), shownDate());
}

TEST_F(SideBarRequests, ATypedComparisonDateIsFetchedOnceAndLeavingItWithoutAnEditSendsNothing) {
    const HWND dt2 = form->Panel1().Dt2();
    const auto comparison = [&] { return form->Panel1().inputs().comparison; };
    clickDt2CheckBox(); // comparison mode, fetched at once
    ASSERT_TRUE(form->model().inputs().comparing);
    const struct {
        const char* what;
        std::wstring digits;
        std::function<void()> then; // after the digits, before the pause
    } cases[] = {
        {"a whole date typed, then the pause", L"03092019", [] {}},
        {"one field typed, then Enter", L"07", [&] { key(VK_RETURN, dt2); }},
        {"one field typed, then leaving the field", L"05",
         [this] { focus(form->Panel1().eLojasItem(kNardeli)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SYSTEMTIME before = systemTimeOf(kBefore);
        DateTime_SetSystemtime(dt2, GDT_VALID, &before);
        clickIntoField(dt2);
        mark();
        type(c.digits, dt2);
        ASSERT_NE(comparison(), kBefore) << "the picker took the digits";
        if (c.digits.size() > 2) {
            EXPECT_EQ(form->model().inputs().comparison, kComparison) << "nothing fetched per keystroke";
        }
        c.then();
        EXPECT_EQ(sent(), (std::vector<std::string>{routeOf(kCalculation), routeOf(comparison())}));
        EXPECT_EQ(form->model().inputs().comparison, comparison());
        expectPanel(compared(kCalculation, comparison(), kNardeli));
        focus(form->Panel1().eLojasItem(kNardeli)); // out of the field for the next case
        sent();
    }
    // Into Dt2 and out again without an edit: nothing (it never refreshed on leaving).
    mark();
    clickIntoField(dt2);
    focus(form->Panel1().eLojasItem(kNardeli));
    EXPECT_TRUE(sent().empty());
}

TEST_F(SideBarRequests, ADayPickedInTheCalendarIsFetchedAtOnceAndOnce) {
    putCalculationDate(kBefore);
    mark();
    RECT box;
    GetClientRect(dt1, &box);
    const LPARAM arrow = MAKELPARAM(box.right - ui::scaled(6), box.bottom / 2);
    SendMessageW(dt1, WM_LBUTTONDOWN, MK_LBUTTON, arrow); // opens the calendar
    pumpMessages();
    const HWND calendar = DateTime_GetMonthCal(dt1);
    ASSERT_NE(calendar, nullptr);
    // The first day cell from the top of the calendar, clicked.
    RECT area;
    GetClientRect(calendar, &area);
    MCHITTESTINFO hit{};
    hit.cbSize = sizeof hit;
    for (int y = 0; y < area.bottom; y += 3) {
        hit.pt = {area.right / 2, y};
        MonthCal_HitTest(calendar, &hit);
        if (hit.uHit == MCHT_CALENDARDATE) break;
    }
    ASSERT_EQ(hit.uHit, UINT(MCHT_CALENDARDATE));
    const Date day{std::chrono::year(hit.st.wYear), std::chrono::month(hit.st.wMonth),
                   std::chrono::day(hit.st.wDay)};
    ASSERT_NE(day, kBefore);
    SendMessageW(calendar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(hit.pt.x, hit.pt.y));
    SendMessageW(calendar, WM_LBUTTONUP, 0, MAKELPARAM(hit.pt.x, hit.pt.y));
    pumpMessages();
    EXPECT_EQ(shownDate(), day);
    EXPECT_EQ(fetchedDate(), day) << "fetched at once, without the typing pause";
    EXPECT_EQ(sent(), std::vector<std::string>{routeOf(day)});
}

} // namespace
} // namespace sorvane::test

// The side bar driven as a user drives it, counting the requests velmora-service logs: a new
// calculation date (a key press in Dt1), another store, the comparison box of Dt2 ticked and
// cleared by a click, focus leaving Dt1. Each change sends one request set and draws the
// service's figures for the new inputs; a store change and focus moves that do not leave Dt1
// for another control send none. The dates are used by no other test of the shared service,
// so every log line for them comes from this window.
#include <algorithm>
#include <chrono>
#include <thread>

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
    return "/velmora/v2/ovedra/balancete/" + std::to_string(int(d.year())) + "-" +
           std::to_string(unsigned(d.month())) + "-" + std::to_string(unsigned(d.day()));
}

// The service's log lines (one per request) naming one of this test's dates.
class RequestLog {
public:
    RequestLog() : file_(loopbackServer("SERVICE_LOG")) {}

    std::vector<std::string> linesFor(const std::vector<Date>& days) const {
        std::vector<std::string> out;
        std::ifstream in(file_);
        for (std::string line; std::getline(in, line);)
            for (Date d : days)
                if (line.find(" " + routeOf(d) + " ") != std::string::npos) out.push_back(line);
        return out;
    }
    // The lines once none has come for a while (the service logs after answering).
    std::vector<std::string> settled(const std::vector<Date>& days) const {
        auto lines = linesFor(days);
        for (auto quietSince = std::chrono::steady_clock::now();
             std::chrono::steady_clock::now() - quietSince < 400ms;) {
            std::this_thread::sleep_for(50ms);
            pumpMessages();
            auto now = linesFor(days);
            if (now.size() != lines.size()) {
                lines = std::move(now);
                quietSince = std::chrono::steady_clock::now();
            }
        }
        return lines;
    }

private:
    std::string file_;
};

class SideBarRequests : public ServiceDashboard {
protected:
    const std::vector<Date> kOurDays{kBefore, kSteps[0], kSteps[1], kSteps[2], kCompared};

    // What the panel must show, from the service's records read before any counting starts.
    static PanelFigures simple(Date day, int store) {
        return computePanelFigures(serviceRecord(day, store), {}, false, RegionalSettings::brazilian());
    }
    static PanelFigures compared(Date day, Date other, int store) {
        return computePanelFigures(serviceRecord(day, store), serviceRecord(other, store), true,
                                   RegionalSettings::brazilian());
    }
    // The new requests since `before`, each as its route.
    std::vector<std::string> newRoutes(std::size_t before) const {
        const auto lines = log.settled(kOurDays);
        std::vector<std::string> routes;
        for (std::size_t i = before; i < lines.size(); ++i)
            routes.push_back(lines[i].substr(lines[i].find(' ') + 1, lines[i].find(' ', 4) - 4));
        return routes;
    }
    std::size_t count() const { return log.settled(kOurDays).size(); }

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

    RequestLog log;
};

TEST_F(SideBarRequests, EachChangeSendsOneRequestSetAndDrawsTheServicesFiguresForIt) {
    std::vector<PanelFigures> steps;
    for (Date d : kSteps)
        steps.push_back(simple(d, kNardeli));
    ASSERT_FALSE(form->Panel4().stampIsFailure()) << form->Panel4().stamp();
    const HWND dt1 = form->Panel1().Dt1();

    // Dt1 on the 4th (set by the program: nothing is sent); a click on its day, one key press:
    // the 5th.
    putCalculationDate(kBefore);
    std::size_t before = count();
    RECT box;
    GetClientRect(dt1, &box);
    const LPARAM onTheDay = MAKELPARAM(ui::scaled(8), box.bottom / 2);
    SendMessageW(dt1, WM_LBUTTONDOWN, MK_LBUTTON, onTheDay);
    SendMessageW(dt1, WM_LBUTTONUP, 0, onTheDay);
    pumpMessages();
    ASSERT_EQ(GetFocus(), dt1);
    SendMessageW(dt1, WM_KEYDOWN, VK_UP, 0); // the next day
    SendMessageW(dt1, WM_KEYUP, VK_UP, 0);
    pumpMessages();
    const Date kDay = form->Panel1().inputs().calculation;
    const auto step = std::find(std::begin(kSteps), std::end(kSteps), kDay);
    ASSERT_NE(step, std::end(kSteps)) << "one step up from the 4th of August 2019";
    EXPECT_EQ(newRoutes(before), std::vector<std::string>{routeOf(kDay)});
    expectPanel(steps[std::size_t(step - std::begin(kSteps))]);
    const PanelFigures dayVelocasa = simple(kDay, kVelocasa);
    const PanelFigures compare = compared(kDay, kCompared, kVelocasa);

    // A press on the figure panel takes no focus: Dt1 is not left, nothing is sent.
    before = count();
    const RECT figure = form->SC().figureRect(panelRowOfLabel("Label11"));
    const LPARAM inside = MAKELPARAM((figure.left + figure.right) / 2, (figure.top + figure.bottom) / 2);
    SendMessageW(form->SC().hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, inside);
    SendMessageW(form->SC().hwnd(), WM_LBUTTONUP, 0, inside);
    pumpMessages();
    EXPECT_EQ(GetFocus(), dt1);
    EXPECT_TRUE(newRoutes(before).empty());

    // Leaving Dt1 for another control refreshes once (changed or not).
    before = count();
    focus(form->Panel1().eLojasItem(kVelocasa));
    EXPECT_EQ(newRoutes(before), std::vector<std::string>{routeOf(kDay)});

    // Another store: no request, the figures of that store's record.
    before = count();
    SendMessageW(form->Panel1().eLojasItem(kVelocasa), BM_CLICK, 0, 0);
    pumpMessages();
    ASSERT_EQ(form->model().inputs().store, kVelocasa);
    EXPECT_TRUE(newRoutes(before).empty());
    expectPanel(dayVelocasa);

    // Focus moving among controls other than Dt1 sends nothing.
    before = count();
    focus(form->Panel1().eLojasItem(2));
    focus(form->Panel4().SpeedButton2());
    focus(form->Panel1().eLojasItem(kVelocasa));
    EXPECT_TRUE(newRoutes(before).empty());

    // The comparison box ticked on the 6th: one refresh, the calculation date first.
    SYSTEMTIME t = systemTimeOf(kCompared);
    DateTime_SetSystemtime(form->Panel1().Dt2(), GDT_VALID, &t);
    DateTime_SetSystemtime(form->Panel1().Dt2(), GDT_NONE, &t); // the box cleared again, by the program
    ASSERT_FALSE(form->Panel1().inputs().comparing);
    before = count();
    clickDt2CheckBox();
    ASSERT_TRUE(form->Panel1().inputs().comparing);
    EXPECT_EQ(newRoutes(before), (std::vector<std::string>{routeOf(kDay), routeOf(kCompared)}));
    EXPECT_TRUE(form->model().inputs().comparing);
    expectPanel(compare);

    // Cleared again: one request, simple mode.
    before = count();
    clickDt2CheckBox();
    ASSERT_FALSE(form->Panel1().inputs().comparing);
    EXPECT_EQ(newRoutes(before), std::vector<std::string>{routeOf(kDay)});
    expectPanel(dayVelocasa);
}

} // namespace
} // namespace sorvane::test

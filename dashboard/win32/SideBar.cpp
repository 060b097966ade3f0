/*
 * Builds a narrow window with two date pickers, a radio group of stores and a separate radio
 * button for all stores, and turns what the user does there into calls on SideBarActions. Date
 * notifications pass through a TDateField for each picker, whose callback reports the change,
 * while radio clicks are reported straight from handleMessage. showInputs writes a whole set of
 * inputs to the controls and inputs reads it back; while the former runs, settingInputs_ keeps
 * notifications from being reported. dt2Date_ remembers the comparison date for as long as the
 * picker itself reports none.
 */
#include "dashboard/win32/SideBar.h"

#include <commctrl.h>

#include <optional>
#include <utility>

#include "dashboard/model/AllStores.h"
#include "dashboard/win32/Background.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/WideText.h"

namespace sorvane {
namespace {

// Store i gets the id kFirstItem + i, so the stores run upward from 210 and must stay clear of the
// fixed ids 201 to 205.
enum ControlId { kDt1 = 201, kDt2, kELojas, kAllStoresBox, kAllStores, kFirstItem = 210 };

constexpr COLORREF kYellow = RGB(255, 255, 0);
// Both ids are used with the side bar's own window, so they must differ: a second SetTimer with
// the same id would restart the first timer.
constexpr UINT_PTR kDt1PauseTimer = 1; // the typing pause of Dt1
constexpr UINT_PTR kDt2PauseTimer = 2; // and of Dt2

SYSTEMTIME systemTime(Date d) {
    SYSTEMTIME t{};
    t.wYear = WORD(int(d.year()));
    t.wMonth = WORD(unsigned(d.month()));
    t.wDay = WORD(unsigned(d.day()));
    return t;
}

// Does no checking of its own; the callers pass only a time the picker has marked GDT_VALID.
Date dateOf(const SYSTEMTIME& t) {
    return Date{std::chrono::year(t.wYear), std::chrono::month(t.wMonth), std::chrono::day(t.wDay)};
}

// The picker's date, or nothing while its check box is cleared.
std::optional<Date> pickerDate(HWND picker) {
    SYSTEMTIME t{};
    // An error from the control ends here as well, since only GDT_VALID counts as a date.
    if (DateTime_GetSystemtime(picker, &t) != GDT_VALID) return std::nullopt;
    return dateOf(t);
}

// Design places in the side bar, from the top (x, y, width, height).
constexpr RECT kLabel1{6, 6, 144, 22};
constexpr RECT kDt1Box{6, 22, 144, 44};
constexpr RECT kLabel2{6, 50, 144, 66};
constexpr RECT kDt2Box{6, 66, 144, 88};
// Room for eight rows of 20 below the caption strip: 96 + 18 + 160 puts the bottom at 274, and the
// two all-stores rectangles follow from it (278 to 308, 288 to 306). More rows need a larger
// factor here.
constexpr RECT kGroupBox{6, 96, 144, 96 + 18 + 8 * 20};
constexpr RECT kAllStoresGroup{6, kGroupBox.bottom + 4, 144, kGroupBox.bottom + 4 + 30};
constexpr RECT kAllStoresItem{14, kAllStoresGroup.top + 10, 138, kAllStoresGroup.top + 10 + 18};

RECT scaledRect(const RECT& r) {
    return {ui::scaled(r.left), ui::scaled(r.top), ui::scaled(r.right), ui::scaled(r.bottom)};
}

// Takes the design rectangle as edges: kDt1Box {6, 22, 144, 44} becomes a control at 6, 22 that is
// 138 wide and 22 high before scaling. Edges are scaled first and subtracted afterwards, so equal
// design edges still meet after rounding.
void place(HWND control, const RECT& design) {
    const RECT r = scaledRect(design);
    MoveWindow(control, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

} // namespace

TSideBar::TSideBar(HWND parent, SideBarActions& actions)
    : actions_(actions), captionFont_(ui::makeFont({L"Arial", 8, true})),
      controlFont_(ui::makeFont({L"Arial", 8})), white_(CreateSolidBrush(RGB(255, 255, 255))) {
    create({.className = L"SorvaneSideBar",
            .title = L"Panel1",
            .style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
            .parent = parent});
    const HINSTANCE module = ui::thisModule();
    // Children start with no size and get their places from layout() at the end of the
    // constructor. The id passed in the menu argument comes back in WM_COMMAND and in
    // NMHDR::idFrom. WM_SETFONT does not hand over the font, so controlFont_ has to live as long
    // as the controls.
    auto makeChild = [&](const wchar_t* cls, const wchar_t* text, DWORD style, int id) {
        const HWND child = CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, hwnd(),
                                           reinterpret_cast<HMENU>(INT_PTR(id)), module, nullptr);
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(controlFont_.get()), FALSE);
        return child;
    };
    dt1_ = makeChild(DATETIMEPICK_CLASSW, L"", WS_TABSTOP | DTS_SHORTDATEFORMAT, kDt1);
    dt2_ = makeChild(DATETIMEPICK_CLASSW, L"", WS_TABSTOP | DTS_SHORTDATEFORMAT | DTS_SHOWNONE, kDt2);
    eLojas_ = makeChild(WC_BUTTONW, L"", BS_GROUPBOX, kELojas);
    // BS_RADIOBUTTON, unlike the automatic style, does not move the mark on a click; selectStore()
    // does that. Only the first item starts a group and takes a tab stop.
    for (int i = 0; i < kStoreCount; ++i) {
        items_[std::size_t(i)] =
            makeChild(WC_BUTTONW, ui::wide(storeCaptionAt(i)).c_str(),
                      BS_RADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0), kFirstItem + i);
    }
    allStoresBox_ = makeChild(WC_BUTTONW, L"", BS_GROUPBOX, kAllStoresBox);
    // Also not automatic: a click leaves the mark alone until setAllStoresChosen() is called.
    allStores_ =
        makeChild(WC_BUTTONW, ui::wide(kAllStoresChoice).c_str(), BS_RADIOBUTTON | WS_TABSTOP, kAllStores);
    toolTips_.add(hwnd(), allStores_, ui::wide(kAllStoresHint));
    // Leaving Dt1 always refreshed; Dt2 refreshed only on its changes.
    dt1Field_ = std::make_unique<TDateField>(
        hwnd(), dt1_, kDt1PauseTimer, DateEntryPolicy::Leaving::Refreshes, [this] { actions_.Dt1Change(); });
    dt2Field_ =
        std::make_unique<TDateField>(hwnd(), dt2_, kDt2PauseTimer, DateEntryPolicy::Leaving::RefreshesNothing,
                                     [this] { actions_.Dt2Change(); });
    layout();
}

TSideBar::~TSideBar() = default;

HWND TSideBar::eLojasItem(int index) const {
    return index >= 0 && index < kStoreCount ? items_[std::size_t(index)] : nullptr;
}

// Reads the marks from the buttons themselves, so there is no separate copy to keep in step; -1
// means that no store is marked.
int TSideBar::selectedStore() const {
    for (int i = 0; i < kStoreCount; ++i)
        if (SendMessageW(items_[std::size_t(i)], BM_GETCHECK, 0, 0) == BST_CHECKED) return i;
    return -1;
}

// Sets each button in turn, so at most one stays marked; an index outside the range, such as -1,
// clears them all.
void TSideBar::selectStore(int index) {
    for (int i = 0; i < kStoreCount; ++i)
        SendMessageW(items_[std::size_t(i)], BM_SETCHECK, i == index ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TSideBar::setAllStoresChosen(bool chosen) {
    SendMessageW(allStores_, BM_SETCHECK, chosen ? BST_CHECKED : BST_UNCHECKED, 0);
}

// With Dt2's box cleared, the comparison date comes from dt2Date_ and the comparing flag is false,
// so the date survives switching the comparison off and on. If Dt1 yields no date, a default
// Date{} is returned.
DashboardInputs TSideBar::inputs() const {
    const std::optional<Date> comparison = pickerDate(dt2_);
    return DashboardInputs{pickerDate(dt1_).value_or(Date{}), comparison.value_or(dt2Date_),
                           comparison.has_value(), selectedStore()};
}

void TSideBar::showInputs(const DashboardInputs& inputs) {
    // While this is set, onNotify() and the click branches of handleMessage() ignore what the
    // controls send.
    settingInputs_ = true;
    SYSTEMTIME calculation = systemTime(inputs.calculation);
    DateTime_SetSystemtime(dt1_, GDT_VALID, &calculation);
    SYSTEMTIME comparison = systemTime(inputs.comparison);
    // The date is set as valid first, even when not comparing, so that the picker holds it before
    // its box is cleared below.
    DateTime_SetSystemtime(dt2_, GDT_VALID, &comparison);
    dt2Date_ = inputs.comparison;
    // The box cleared, the date kept. (The time is passed although the call ignores it: some
    // implementations refuse the call without one.)
    if (!inputs.comparing) DateTime_SetSystemtime(dt2_, GDT_NONE, &comparison);
    selectStore(inputs.store);
    // Comes after the picker and dt2Date_ have reached their final state, and before notifications
    // count again.
    dt2Field_->synchronise();
    settingInputs_ = false;
}

void TSideBar::layout() {
    place(dt1_, kDt1Box);
    place(dt2_, kDt2Box);
    place(eLojas_, kGroupBox);
    for (int i = 0; i < kStoreCount; ++i) {
        // Row 0 spans 112 to 130 and row 7 spans 252 to 270, still inside the group box that ends
        // at 274.
        const LONG top = kGroupBox.top + 16 + 20 * i;
        place(items_[std::size_t(i)], RECT{kGroupBox.left + 8, top, kGroupBox.right - 6, top + 18});
    }
    place(allStoresBox_, kAllStoresGroup);
    place(allStores_, kAllStoresItem);
}

void TSideBar::paint() {
    const ui::PaintDc paintDc(hwnd());
    RECT client;
    GetClientRect(hwnd(), &client);
    paintBackground(paintDc.dc(), client);
    const ui::Selection use(paintDc.dc(), captionFont_.get());
    SetBkMode(paintDc.dc(), TRANSPARENT);
    SetTextColor(paintDc.dc(), kYellow);
    RECT label1 = scaledRect(kLabel1), label2 = scaledRect(kLabel2);
    DrawTextW(paintDc.dc(), L"Data do Cálculo", -1, &label1, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    DrawTextW(paintDc.dc(), L"Comparativo", -1, &label2, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
}

void TSideBar::onNotify(const NMHDR& header) {
    if (settingInputs_) return;
    if (header.idFrom == kDt1) {
        dt1Field_->notify(header);
    } else if (header.idFrom == kDt2) {
        // With the box cleared the picker reports no date: the one it shows is kept.
        const auto& change = reinterpret_cast<const NMDATETIMECHANGE&>(header);
        // Recorded before the field is notified, because that call may lead to Dt2Change() and a
        // reader of inputs().
        if (header.code == DTN_DATETIMECHANGE && change.dwFlags == GDT_VALID) dt2Date_ = dateOf(change.st);
        dt2Field_->notify(header);
    }
}

LRESULT TSideBar::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        paint();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        // The radio group stands on white.
        SetBkColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 255));
        // The system paints with this brush after the return and does not free it, so it is a
        // member and not a local.
        return reinterpret_cast<LRESULT>(white_.get());
    case WM_SETCURSOR:
        if (ui::busyCursorShown()) {
            SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
            // TRUE ends the cursor handling; otherwise the default processing would put another
            // cursor back.
            return TRUE;
        }
        break;
    case WM_NOTIFY:
        onNotify(*reinterpret_cast<const NMHDR*>(lParam));
        return 0;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (HIWORD(wParam) == BN_CLICKED && id >= kFirstItem && id < kFirstItem + kStoreCount &&
            !settingInputs_) {
            // Id 212 is store 2. The mark moves before the report, so inputs() already gives the
            // new store inside eLojasClick().
            selectStore(id - kFirstItem);
            actions_.eLojasClick();
            return 0;
        }
        if (HIWORD(wParam) == BN_CLICKED && id == kAllStores && !settingInputs_) {
            actions_.eTodasLojasClick();
            return 0;
        }
        break;
    }
    }
    // Reached by the cases that break as well as by unlisted messages, which is how WM_TIMER gets
    // to the date fields. Dt2's field is asked only if Dt1's did not take the message.
    if (dt1Field_->handle(message, wParam) || dt2Field_->handle(message, wParam)) return 0;
    return defaultHandling(message, wParam, lParam);
}

} // namespace sorvane

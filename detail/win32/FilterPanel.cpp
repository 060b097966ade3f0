/*
 * Lets the user type or pick the values of a filter condition in a child panel over the grid. The
 * constructor makes every control once; showFor then shows just the inputs the chosen operator
 * needs, and input() reads them back when the owner asks. The panel judges no values itself: its
 * buttons only call the actions object, which must outlive it. Visibility is the shared state,
 * since isInput and shown() read it from the windows rather than from fields.
 */
#include "detail/win32/FilterPanel.h"

#include <commctrl.h>

#include "detail/model/DetailWindowTexts.h"
#include "platform/ui/WideText.h"

namespace sorvane {
namespace {

using D = FilterPanelDesign;
using ui::scaled;

// The numbers run on from 301, which makes Button1 309 and Button2 310. Those two are the ones
// handleMessage compares against.
enum ChildId { kLabel1 = 301, kLabel3, kLabel4, kEdit1, kEdit2, kEdit3, kData1, kData2, kButton1, kButton2 };

constexpr COLORREF kHeadingBlue = RGB(0, 128, 192);
constexpr COLORREF kBodyGrey = RGB(238, 238, 238);

// Keeps the calendar date and drops the time of day. The pickers are created without DTS_SHOWNONE,
// so they always hold a date.
Date pickedDate(HWND picker) {
    SYSTEMTIME t{};
    DateTime_GetSystemtime(picker, &t);
    return Date{std::chrono::year(t.wYear), std::chrono::month(t.wMonth), std::chrono::day(t.wDay)};
}

// Moves an input to the input row and keeps its left edge and size. The window rectangle is in
// screen coordinates while SetWindowPos expects the parent's, hence the conversion; the zero sizes
// are ignored because of SWP_NOSIZE.
void placeAtInputRow(HWND input) {
    RECT r;
    GetWindowRect(input, &r);
    MapWindowPoints(nullptr, GetParent(input), reinterpret_cast<POINT*>(&r), 2);
    SetWindowPos(input, nullptr, r.left, scaled(D::inputTop), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

TFilterPanel::TFilterPanel(HWND parent, HFONT font, HFONT bold, FilterPanelActions& actions)
    : actions_(actions), headingBrush_(CreateSolidBrush(kHeadingBlue)),
      bodyBrush_(CreateSolidBrush(kBodyGrey)) {
    // Created without WS_VISIBLE, so the panel stays hidden until showFor. WS_EX_CONTROLPARENT
    // lets dialog-style Tab navigation reach the controls inside. The brushes are made before this
    // call, so they are ready for any message that needs them.
    create(
        {.className = L"SorvaneFilterPanel",
         .title = L"Panel1",
         .style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
         .exStyle = WS_EX_CONTROLPARENT,
         .bounds = {scaled(D::left), scaled(D::top), scaled(D::left + D::width), scaled(D::top + D::height)},
         .parent = parent});
    label1_ = child(WC_STATICW, D::heading, SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX, kLabel1, 8, 0,
                    D::width - 16, D::headingHeight, bold);
    label3_ = child(WC_STATICW, D::prompt, SS_LEFT | SS_NOPREFIX, kLabel3, 10, 32, 365, 16, bold);
    label4_ = child(WC_STATICW, "", SS_LEFT | SS_NOPREFIX, kLabel4, 10, 50, 365, 16, font);
    const DWORD edit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_UPPERCASE;
    edit1_ =
        child(WC_EDITW, "", edit, kEdit1, D::edit1Left, D::inputTop, D::edit1Width, D::inputHeight, font);
    edit2_ =
        child(WC_EDITW, "", edit, kEdit2, D::edit2Left, D::inputTop, D::boundWidth, D::inputHeight, font);
    edit3_ =
        child(WC_EDITW, "", edit, kEdit3, D::edit3Left, D::inputTop, D::boundWidth, D::inputHeight, font);
    const DWORD date = WS_TABSTOP | DTS_SHORTDATEFORMAT;
    data1_ = child(DATETIMEPICK_CLASSW, "", date, kData1, D::data1Left, D::inputTop, D::dateWidth,
                   D::inputHeight, font);
    data2_ = child(DATETIMEPICK_CLASSW, "", date, kData2, D::data2Left, D::inputTop, D::dateWidth,
                   D::inputHeight, font);
    const DWORD button = WS_TABSTOP | BS_PUSHBUTTON;
    button1_ = child(WC_BUTTONW, D::ok, button, kButton1, D::okLeft, D::buttonTop, D::buttonWidth,
                     D::buttonHeight, font);
    button2_ = child(WC_BUTTONW, D::cancel, button, kButton2, D::cancelLeft, D::buttonTop, D::buttonWidth,
                     D::buttonHeight, font);
    // child() creates every control visible, so the inputs are hidden here until an operator asks
    // for them.
    for (HWND input : {edit1_, edit2_, edit3_, data1_, data2_})
        ShowWindow(input, SW_HIDE);
}

// Takes position and size in design pixels and scales them, so callers pass unscaled numbers. The
// font is set explicitly because a new control starts with the system font; it is not owned and
// must outlive the control.
HWND TFilterPanel::child(const wchar_t* className, std::string_view text, DWORD style, int id, int left,
                         int top, int width, int height, HFONT font) {
    const HWND created = CreateWindowExW(0, className, ui::wide(text).c_str(), WS_CHILD | WS_VISIBLE | style,
                                         scaled(left), scaled(top), scaled(width), scaled(height), hwnd(),
                                         reinterpret_cast<HMENU>(INT_PTR(id)), ui::thisModule(), nullptr);
    SendMessageW(created, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return created;
}

void TFilterPanel::showFor(const FilterOperator& op, std::string_view heading) {
    // Hides the inputs of the previous operator first; otherwise going from a range to a single
    // value would leave both sets on the panel.
    for (HWND input : {edit1_, edit2_, edit3_, data1_, data2_})
        ShowWindow(input, SW_HIDE);
    SetWindowTextW(label4_, ui::wide(heading).c_str());
    HWND first = nullptr;
    // Resets an input, puts it on the input row and shows it. The first one passed becomes the
    // focus target, so for a number range that is Edit2.
    const auto showInput = [&](HWND input) {
        if (input == edit1_ || input == edit2_ || input == edit3_) {
            SetWindowTextW(input, L"");
        } else {
            SYSTEMTIME today{};
            GetLocalTime(&today);
            DateTime_SetSystemtime(input, GDT_VALID, &today);
        }
        placeAtInputRow(input);
        ShowWindow(input, SW_SHOW);
        if (!first) first = input;
    };
    switch (op.inputs()) {
    case FilterInputs::Edit1:
        showInput(edit1_);
        break;
    case FilterInputs::Edit2Edit3:
        showInput(edit2_);
        showInput(edit3_);
        break;
    case FilterInputs::Data1:
        showInput(data1_);
        break;
    case FilterInputs::Data1Data2:
        showInput(data1_);
        showInput(data2_);
        break;
    }
    // Raised above its sibling windows and shown before the focus is set, so that the focus goes
    // to a control the user can see.
    SetWindowPos(hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    if (first) SetFocus(first);
}

void TFilterPanel::hide() {
    // Asked before hiding, while the focus can still be on one of the controls. If it was, it
    // moves on to the parent's next tab stop, so typing does not stay with a hidden control; a
    // focus elsewhere is left alone.
    const bool hadFocus = IsChild(hwnd(), GetFocus());
    ShowWindow(hwnd(), SW_HIDE);
    if (hadFocus) SetFocus(GetNextDlgTabItem(GetParent(hwnd()), hwnd(), FALSE));
}

// Reads all five inputs whatever the operator was. Hidden ones may still hold values from an
// earlier showFor, so the caller must use only the fields its operator asks for.
FilterInput TFilterPanel::input() const {
    FilterInput in;
    in.v = ui::narrow(ui::windowText(edit1_));
    in.a = ui::narrow(ui::windowText(edit2_));
    in.b = ui::narrow(ui::windowText(edit3_));
    in.d1 = pickedDate(data1_);
    in.d2 = pickedDate(data2_);
    return in;
}

// Also accepts a window inside an input, such as a control that a date picker opens within itself.
// A hidden input counts as none.
bool TFilterPanel::isInput(HWND window) const {
    for (HWND input : {edit1_, edit2_, edit3_, data1_, data2_})
        if (window == input || IsChild(input, window)) return inputShown(input);
    return false;
}

void TFilterPanel::paint() {
    const ui::PaintDc paint(hwnd());
    RECT client;
    GetClientRect(hwnd(), &client);
    // Shape1: the grey body with its blue border; Shape2: the heading band.
    FillRect(paint.dc(), &client, bodyBrush_.get());
    // The border goes over the fill, and the heading band, drawn last, covers the border's upper
    // part in the same blue.
    FrameRect(paint.dc(), &client, headingBrush_.get());
    RECT band = client;
    band.bottom = scaled(D::headingHeight);
    FillRect(paint.dc(), &band, headingBrush_.get());
}

LRESULT TFilterPanel::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        paint();
        return 0;
    // Reports the background as erased, because paint() fills the whole client area; erasing first
    // would only add flicker.
    case WM_ERASEBKGND:
        return 1;
    // The returned brush paints the label's background, and the transparent mode lets it show
    // behind the letters. The panel keeps ownership of both brushes, so they must live as long as
    // the labels do.
    case WM_CTLCOLORSTATIC: {
        const HDC dc = reinterpret_cast<HDC>(wParam);
        const bool heading = reinterpret_cast<HWND>(lParam) == label1_;
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, heading ? RGB(255, 255, 255) : GetSysColor(COLOR_WINDOWTEXT));
        return reinterpret_cast<LRESULT>(heading ? headingBrush_.get() : bodyBrush_.get());
    }
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED) {
            if (LOWORD(wParam) == kButton1) {
                actions_.Button1Click();
                return 0;
            }
            if (LOWORD(wParam) == kButton2) {
                actions_.Button2Click();
                return 0;
            }
        }
        break;
    }
    return defaultHandling(message, wParam, lParam);
}

} // namespace sorvane

#include "dashboard/win32/DateField.h"

#include <utility>

namespace sorvane {
namespace {

constexpr UINT kFocusLeft = WM_APP + 1; // posted with the picker: focus has moved on from it
constexpr UINT kEnter = WM_APP + 2;     // posted with the picker: Enter pressed in it
constexpr UINT_PTR kKeysSubclass = 1;   // the picker's keys seen before its own handling

} // namespace

TDateField::TDateField(HWND owner, HWND picker, UINT_PTR timerId, DateEntryPolicy::Leaving leaving,
                       std::function<void()> refresh)
    : owner_(owner), picker_(picker), pause_(owner, timerId), entry_(pause_, std::move(refresh), leaving) {
    SetWindowSubclass(picker_, &TDateField::keys, kKeysSubclass, reinterpret_cast<DWORD_PTR>(this));
    synchronise();
}

TDateField::~TDateField() {
    if (IsWindow(picker_)) RemoveWindowSubclass(picker_, &TDateField::keys, kKeysSubclass);
}

// Enter (which the picker itself ignores) goes to the owner, after the key is handled.
LRESULT CALLBACK TDateField::keys(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                  DWORD_PTR self) {
    if (message == WM_KEYDOWN && wParam == VK_RETURN) {
        const auto* field = reinterpret_cast<const TDateField*>(self);
        PostMessageW(field->owner_, kEnter, reinterpret_cast<WPARAM>(field->picker_), 0);
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

bool TDateField::checked() const {
    SYSTEMTIME t{};
    return DateTime_GetSystemtime(picker_, &t) == GDT_VALID;
}

void TDateField::synchronise() {
    checked_ = checked();
}

void TDateField::notify(const NMHDR& header) {
    switch (header.code) {
    case DTN_DROPDOWN:
        droppedDown_ = true;
        pickedInCalendar_ = false;
        break;
    case DTN_CLOSEUP:
        // Moving through the open calendar changes the date as well; its pick counts, once.
        droppedDown_ = false;
        if (std::exchange(pickedInCalendar_, false)) entry_.picked();
        break;
    case DTN_DATETIMECHANGE: {
        // The check box ticked or cleared changes the mode: fetched at once. The picker always
        // holds a whole date: a keyboard edit waits for the typing pause.
        const bool checkedNow = reinterpret_cast<const NMDATETIMECHANGE&>(header).dwFlags == GDT_VALID;
        if (std::exchange(checked_, checkedNow) != checkedNow)
            entry_.picked();
        else if (droppedDown_)
            pickedInCalendar_ = true;
        else
            entry_.typed(true);
        break;
    }
    case NM_SETFOCUS:
        if (!droppedDown_) entry_.entered();
        break;
    case NM_KILLFOCUS:
        // Only focus moving on to another control of this window counts as leaving; the
        // picker's own calendar or check box, or another window coming up, does not.
        if (!droppedDown_) PostMessageW(owner_, kFocusLeft, reinterpret_cast<WPARAM>(picker_), 0);
        break;
    }
}

bool TDateField::handle(UINT message, WPARAM wParam) {
    switch (message) {
    case kFocusLeft: {
        if (reinterpret_cast<HWND>(wParam) != picker_) return false;
        const HWND focus = GetFocus();
        const HWND form = GetParent(owner_);
        if (focus && focus != picker_ && !IsChild(picker_, focus) && (focus == form || IsChild(form, focus)))
            entry_.left();
        return true;
    }
    case kEnter:
        if (reinterpret_cast<HWND>(wParam) != picker_) return false;
        entry_.enterPressed();
        return true;
    case WM_TIMER:
        if (!pause_.fired(wParam)) return false;
        entry_.pauseElapsed();
        return true;
    }
    return false;
}

} // namespace sorvane

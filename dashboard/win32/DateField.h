#pragma once
// A date picker of the side bar with its typing rule (DateEntryPolicy): a typed date is fetched
// once, when typing pauses, on Enter or on leaving the field for another control of the window;
// a day picked in the calendar, or the picker's check box ticked or cleared, at once. The side
// bar passes the picker's notifications and its own messages here.
#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <memory>

#include "dashboard/model/DateEntryPolicy.h"
#include "dashboard/win32/PauseTimer.h"

namespace sorvane {

class TDateField {
public:
    // `picker` is a child of `owner`, which lends its timer `timerId` and gets the messages this
    // field posts to itself; `refresh` fetches the field's date.
    TDateField(HWND owner, HWND picker, UINT_PTR timerId, DateEntryPolicy::Leaving leaving,
               std::function<void()> refresh);
    ~TDateField();
    TDateField(const TDateField&) = delete;
    TDateField& operator=(const TDateField&) = delete;

    HWND picker() const { return picker_; }
    // The picker's notification (WM_NOTIFY from it), not for changes the program made.
    void notify(const NMHDR& header);
    // The owner's message: true when it was this field's (its timer, its posted Enter or leave).
    bool handle(UINT message, WPARAM wParam);
    // After the program set the picker: whether its check box is ticked now.
    void synchronise();
    // Whether an edit waits to be fetched.
    bool pending() const { return entry_.pending(); }

private:
    static LRESULT CALLBACK keys(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                 DWORD_PTR self);
    bool checked() const;

    HWND owner_;
    HWND picker_;
    TPauseTimer pause_;
    DateEntryPolicy entry_;
    bool droppedDown_ = false;
    bool pickedInCalendar_ = false; // the date changed while the calendar was open
    bool checked_ = true;           // the check box (always ticked without one)
};

} // namespace sorvane

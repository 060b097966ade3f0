#pragma once
// When an edit of the calculation date refreshes the dashboard.
//
// A refresh blocks the window for as long as the service takes, so a date typed digit by digit
// must not send one request per keystroke: a keyboard edit refreshes once, when the typed date
// is complete and typing pauses, on Enter, or when focus moves on to another control; a date
// chosen from the calendar refreshes at once. For the calculation date, leaving the field
// refreshes also when nothing was edited (the refresh the window always made on leaving it),
// unless the field's own edit has just refreshed; the comparison date, which never refreshed on
// leaving, refreshes then only a pending edit. No user interface here: the window reports its
// events and lends a timer.
#include <chrono>
#include <functional>

namespace sorvane {

// A one-shot timer the policy arms for the typing pause. The window implements it with its own
// timer and calls DateEntryPolicy::pauseElapsed when it fires.
class PauseTimer {
public:
    virtual ~PauseTimer() = default;
    // Starts the timer, or starts it over when it is running.
    virtual void start(std::chrono::milliseconds delay) = 0;
    virtual void stop() = 0;
};

class DateEntryPolicy {
public:
    // How long typing must pause before a complete typed date is fetched.
    static constexpr std::chrono::milliseconds kTypingPause{500};

    // What leaving the field without a pending edit does.
    enum class Leaving {
        Refreshes,       // refreshes unless the field's own edit has just done so (Dt1)
        RefreshesNothing // only a pending edit is fetched (Dt2)
    };

    DateEntryPolicy(PauseTimer& timer, std::function<void()> refresh, Leaving leaving = Leaving::Refreshes);

    // The field took focus from another control of the window.
    void entered();
    // A keyboard edit (typing, the arrow keys, the wheel) changed the field's date; `complete`
    // when the text shown is a whole date, not one still being typed.
    void typed(bool complete);
    // A date was chosen from the calendar (also the date already shown).
    void picked();
    // The timer armed by a complete typed date fired.
    void pauseElapsed();
    // Enter in the field.
    void enterPressed();
    // Focus moved on from the field to another control of the window.
    void left();

    // Whether an edit waits to be fetched.
    bool pending() const { return pending_; }

private:
    void refreshNow();

    PauseTimer& timer_;
    std::function<void()> refresh_;
    Leaving leaving_;
    bool pending_ = false;          // an edit not fetched yet
    bool refreshedInField_ = false; // the field's own edit refreshed since it took focus
};

} // namespace sorvane

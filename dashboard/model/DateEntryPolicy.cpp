#include "dashboard/model/DateEntryPolicy.h"

#include <utility>

namespace sorvane {

DateEntryPolicy::DateEntryPolicy(PauseTimer& timer, std::function<void()> refresh, Leaving leaving)
    : timer_(timer), refresh_(std::move(refresh)), leaving_(leaving) {}

void DateEntryPolicy::entered() {
    refreshedInField_ = false;
}

void DateEntryPolicy::typed(bool complete) {
    pending_ = true;
    // A date still being typed waits for more digits, for Enter or for leaving the field.
    if (complete) {
        timer_.start(kTypingPause);
    } else {
        timer_.stop();
    }
}

void DateEntryPolicy::picked() {
    refreshNow();
}

void DateEntryPolicy::pauseElapsed() {
    if (pending_) refreshNow();
}

void DateEntryPolicy::enterPressed() {
    if (pending_) refreshNow();
}

void DateEntryPolicy::left() {
    const bool fetch = pending_ || (leaving_ == Leaving::Refreshes && !refreshedInField_);
    refreshedInField_ = false;
    if (fetch) {
        refreshNow();
        refreshedInField_ = false; // the next visit starts afresh
    } else {
        timer_.stop();
    }
}

void DateEntryPolicy::refreshNow() {
    // State first: the refresh blocks and may raise, and a failed one is not retried by itself.
    timer_.stop();
    pending_ = false;
    refreshedInField_ = true;
    refresh_();
}

} // namespace sorvane

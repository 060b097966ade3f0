// When edits of a date field refresh: a typed date once, a calendar pick at once, leaving the
// calculation date as the window always did and the comparison date only with an edit pending,
// with a fake timer the test fires by hand.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "dashboard/model/DateEntryPolicy.h"

namespace sorvane {
namespace {

using namespace std::chrono_literals;

class FakeTimer : public PauseTimer {
public:
    void start(std::chrono::milliseconds delay) override { armed = delay; }
    void stop() override { armed.reset(); }
    std::optional<std::chrono::milliseconds> armed;
};

class DateEntry : public ::testing::Test {
protected:
    // Fires the timer if it is armed, as the window's event loop would after the pause.
    void pause() {
        if (timer.armed) {
            timer.armed.reset();
            policy.pauseElapsed();
        }
    }
    // A text typed key by key: each key an edit, complete once the whole date stands.
    void typeDigits(int keys) {
        for (int k = 1; k <= keys; ++k)
            policy.typed(k == keys);
    }

    FakeTimer timer;
    int refreshes = 0;
    DateEntryPolicy policy{timer, [this] { ++refreshes; }};
};

TEST_F(DateEntry, ATypedDateRefreshesOnceWhenTypingPauses) {
    policy.entered();
    typeDigits(8); // 19092019
    EXPECT_EQ(refreshes, 0) << "no request while typing";
    ASSERT_TRUE(timer.armed);
    EXPECT_EQ(*timer.armed, 500ms);
    pause();
    EXPECT_EQ(refreshes, 1);
    policy.left(); // moving on after the fetch sends nothing more
    EXPECT_EQ(refreshes, 1);
    EXPECT_FALSE(timer.armed);
}

TEST_F(DateEntry, EachKeyStartsThePauseOverAndAnIncompleteDateWaits) {
    policy.entered();
    policy.typed(true);
    policy.typed(false); // a year being typed again: "19/09/2"
    EXPECT_FALSE(timer.armed) << "an incomplete date is not fetched on a pause";
    pause();
    EXPECT_EQ(refreshes, 0);
    EXPECT_TRUE(policy.pending());
    policy.left(); // leaving fetches what the field then holds
    EXPECT_EQ(refreshes, 1);
    EXPECT_FALSE(policy.pending());
}

TEST_F(DateEntry, EnterOrLeavingFetchesAPendingDateAtOnceAndOnlyOnce) {
    const struct {
        const char* how;
        void (DateEntryPolicy::*finish)();
    } cases[] = {{"enter", &DateEntryPolicy::enterPressed}, {"leave", &DateEntryPolicy::left}};
    for (const auto& c : cases) {
        refreshes = 0;
        policy.entered();
        typeDigits(8);
        (policy.*c.finish)();
        EXPECT_EQ(refreshes, 1) << c.how;
        EXPECT_FALSE(timer.armed) << c.how << ": the pause no longer fetches it again";
        pause();
        EXPECT_EQ(refreshes, 1) << c.how;
    }
    policy.entered();
    typeDigits(8);
    policy.enterPressed();
    policy.left();
    EXPECT_EQ(refreshes, 2) << "leaving after Enter fetched the date sends nothing more";
}

TEST_F(DateEntry, EnterWithoutAnEditSendsNothing) {
    policy.entered();
    policy.enterPressed();
    EXPECT_EQ(refreshes, 0);
}

TEST_F(DateEntry, ACalendarPickRefreshesAtOnceAndDropsAPendingTypedDate) {
    policy.entered();
    policy.typed(true);
    policy.picked();
    EXPECT_EQ(refreshes, 1);
    EXPECT_FALSE(timer.armed);
    pause();
    policy.left();
    EXPECT_EQ(refreshes, 1);
    policy.picked(); // the same date picked again is still a pick
    EXPECT_EQ(refreshes, 2);
}

TEST_F(DateEntry, LeavingWithoutAnEditRefreshesAsTheWindowAlwaysDid) {
    policy.left(); // never entered through the policy: the window's first focus
    EXPECT_EQ(refreshes, 1);
    policy.entered();
    policy.left();
    EXPECT_EQ(refreshes, 2);
    // After a fetch made by the field, the next visit starts afresh.
    policy.entered();
    typeDigits(2);
    pause();
    policy.left();
    policy.entered();
    policy.left();
    EXPECT_EQ(refreshes, 4);
}

TEST_F(DateEntry, AFieldThatNeverRefreshedOnLeavingFetchesOnlyItsPendingEdit) {
    DateEntryPolicy comparison{timer, [this] { ++refreshes; }, DateEntryPolicy::Leaving::RefreshesNothing};
    comparison.left(); // the window's first focus moving on
    comparison.entered();
    comparison.left();
    EXPECT_EQ(refreshes, 0);
    // Typed as the calculation date is: once on the pause, once on leaving with an edit pending.
    comparison.entered();
    for (int k = 1; k <= 8; ++k)
        comparison.typed(k == 8);
    EXPECT_EQ(refreshes, 0) << "no request per keystroke";
    timer.armed.reset();
    comparison.pauseElapsed();
    comparison.left();
    EXPECT_EQ(refreshes, 1);
    comparison.entered();
    comparison.typed(true);
    comparison.left();
    EXPECT_EQ(refreshes, 2);
    EXPECT_FALSE(timer.armed);
    // The box ticked or cleared is a pick: at once.
    comparison.picked();
    EXPECT_EQ(refreshes, 3);
}

TEST_F(DateEntry, AFailedRefreshIsNotRetriedByThePolicy) {
    DateEntryPolicy failing{timer, [this] {
                                ++refreshes;
                                throw std::runtime_error("Serviço respondeu 500");
                            }};
    failing.entered();
    failing.typed(true);
    timer.armed.reset();
    EXPECT_THROW(failing.pauseElapsed(), std::runtime_error);
    EXPECT_FALSE(failing.pending());
    EXPECT_FALSE(timer.armed);
    failing.left();
    EXPECT_EQ(refreshes, 1) << "the failure is shown; leaving does not send it again";
}

} // namespace
} // namespace sorvane

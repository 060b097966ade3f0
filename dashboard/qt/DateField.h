#pragma once
// A date picker of the side bar with its typing rule (DateEntryPolicy): a typed date is fetched
// once, when typing pauses, on Enter or on leaving the field for another control of the window;
// a day picked in the calendar at once. It watches the picker's edits, focus and keys, and a
// click into its text selects the day so that a date typed next lands whole.
#include <QObject>

#include <functional>

#include "dashboard/model/DateEntryPolicy.h"
#include "dashboard/qt/PauseTimer.h"

class QDateEdit;
class QLineEdit;
class QWidget;

namespace sorvane {

class TDateField : public QObject {
public:
    // A child of `picker`; `refresh` fetches the field's date. Failures of the refresh are shown
    // over `window`, as for any other event of the dashboard.
    TDateField(QDateEdit* picker, QWidget* window, DateEntryPolicy::Leaving leaving,
               std::function<void()> refresh);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void edited();
    bool textComplete() const;
    // Runs `step` of the policy, with a failure shown over the window.
    void guarded(void (DateEntryPolicy::*step)());
    void later(void (DateEntryPolicy::*step)());

    QDateEdit* picker_;
    QLineEdit* text_; // the picker's text, which takes its mouse clicks
    QWidget* window_;
    TPauseTimer pause_;
    DateEntryPolicy entry_;
};

} // namespace sorvane

#include "dashboard/qt/DateField.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include <utility>

#include "platform/ui/Dialogs.h"

namespace sorvane {

TDateField::TDateField(QDateEdit* picker, QWidget* window, DateEntryPolicy::Leaving leaving,
                       std::function<void()> refresh)
    : QObject(picker), picker_(picker), text_(picker->findChild<QLineEdit*>()), window_(window),
      pause_(this, [this] { guarded(&DateEntryPolicy::pauseElapsed); }),
      entry_(pause_, std::move(refresh), leaving) {
    connect(picker_, &QDateEdit::dateChanged, this,
            [this] { ui::runGuarded(window_, [this] { edited(); }); });
    // A day chosen in the calendar (a click, or Enter there) is fetched at once.
    QCalendarWidget* calendar = picker_->calendarWidget();
    const auto picked = [this] { guarded(&DateEntryPolicy::picked); };
    connect(calendar, &QCalendarWidget::clicked, this, picked);
    connect(calendar, &QCalendarWidget::activated, this, picked);
    picker_->installEventFilter(this); // focus entering and leaving, Enter
    if (text_) text_->installEventFilter(this);
}

void TDateField::guarded(void (DateEntryPolicy::*step)()) {
    ui::runGuarded(window_, [this, step] { (entry_.*step)(); });
}

void TDateField::later(void (DateEntryPolicy::*step)()) {
    QMetaObject::invokeMethod(
        this, [this, step] { guarded(step); }, Qt::QueuedConnection);
}

void TDateField::edited() {
    // Moving through the open calendar changes the date as well; only its pick counts.
    if (picker_->calendarWidget()->isVisible()) return;
    entry_.typed(textComplete());
}

bool TDateField::textComplete() const {
    // While a section is still being typed ("1" of a day, "20" of a year) the text is not the
    // whole date the picker holds.
    return picker_->text() == picker_->date().toString(picker_->displayFormat());
}

bool TDateField::eventFilter(QObject* watched, QEvent* event) {
    // Observed only: the picker handles every event as usual.
    // Leaving the picker means focus moving to another control of the window: neither its own
    // calendar popup nor another window becoming active (a detail window, the preview, a
    // message box) counts, or opening one of them would refresh behind it.
    const auto byUser = [](QEvent* e) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
        return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
    };
    if (watched == picker_) {
        switch (event->type()) {
        case QEvent::FocusIn:
            if (byUser(event)) entry_.entered();
            break;
        case QEvent::FocusOut:
            // After the picker has taken in what was typed (it completes the text on leaving).
            if (byUser(event)) later(&DateEntryPolicy::left);
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) later(&DateEntryPolicy::enterPressed);
            break;
        }
        default:
            break;
        }
    } else if (watched == text_ && event->type() == QEvent::MouseButtonRelease &&
               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // A click into the field selects the day, so that a date typed next lands whole; a
        // range dragged with the mouse stays selected.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!text_->hasSelectedText()) picker_->setSelectedSection(QDateTimeEdit::DaySection);
            },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace sorvane

/*
 * Arms one single-shot QTimer; calling start again while it runs restarts the countdown, so only
 * the last delay of a burst fires.
 */
#include "dashboard/qt/PauseTimer.h"

#include <QTimer>

#include <utility>

namespace sorvane {

TPauseTimer::TPauseTimer(QObject* owner, std::function<void()> fired) : timer_(new QTimer(owner)) {
    timer_->setSingleShot(true);
    QObject::connect(timer_, &QTimer::timeout, owner, std::move(fired));
}

void TPauseTimer::start(std::chrono::milliseconds delay) {
    timer_->start(delay);
}

void TPauseTimer::stop() {
    timer_->stop();
}

} // namespace sorvane

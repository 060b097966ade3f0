#pragma once
// The typing pause of a date field, on a single-shot Qt timer owned by the window.
#include <QObject>

#include <functional>

#include "dashboard/model/DateEntryPolicy.h"

class QTimer;

namespace sorvane {

class TPauseTimer : public PauseTimer {
public:
    // `fired` runs on the event loop once the armed delay has passed.
    TPauseTimer(QObject* owner, std::function<void()> fired);

    void start(std::chrono::milliseconds delay) override;
    void stop() override;

private:
    QTimer* timer_; // a child of the owner
};

} // namespace sorvane

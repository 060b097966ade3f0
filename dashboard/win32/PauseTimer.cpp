#include "dashboard/win32/PauseTimer.h"

namespace sorvane {

void TPauseTimer::start(std::chrono::milliseconds delay) {
    // SetTimer with the same id starts the timer over.
    running_ = SetTimer(window_, id_, static_cast<UINT>(delay.count()), nullptr) != 0;
}

void TPauseTimer::stop() {
    if (running_) KillTimer(window_, id_);
    running_ = false;
}

bool TPauseTimer::fired(UINT_PTR id) {
    if (id != id_ || !running_) return false;
    stop();
    return true;
}

} // namespace sorvane

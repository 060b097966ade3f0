#pragma once
// The typing pause of a date field, on a one-shot Win32 timer of a window: the window passes
// WM_TIMER with this timer's id to fired().
#include <windows.h>

#include "dashboard/model/DateEntryPolicy.h"

namespace sorvane {

class TPauseTimer : public PauseTimer {
public:
    TPauseTimer(HWND window, UINT_PTR id) : window_(window), id_(id) {}
    ~TPauseTimer() override { stop(); }
    TPauseTimer(const TPauseTimer&) = delete;
    TPauseTimer& operator=(const TPauseTimer&) = delete;

    void start(std::chrono::milliseconds delay) override;
    void stop() override;
    // For WM_TIMER: true (and the timer stopped, it fires once) when `id` is this timer's.
    bool fired(UINT_PTR id);

private:
    HWND window_;
    UINT_PTR id_;
    bool running_ = false;
};

} // namespace sorvane

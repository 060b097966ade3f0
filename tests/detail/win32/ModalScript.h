#pragma once
// Drives a modal window from the inside: steps run one per tick of a thread timer, so while a
// modal loop (the detail window's, a popup menu's) dispatches messages, each step runs after the
// messages the previous one posted were handled. Steps never overlap: a step that enters a
// nested loop itself (a popup menu it opens) acts inside it through a script of its own; a
// nested loop entered by a posted message (a menu opened by a key) runs the next step inside it.
// When the steps are done, `stillOpen` is asked on every tick; a window still open is a failure
// and is closed by `forceClose`, so that a broken test cannot hang. Scripts may nest.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace sorvane::test {

class ModalScript {
public:
    using Step = std::function<void()>;

    explicit ModalScript(std::vector<Step> steps, std::function<bool()> stillOpen = {},
                         std::function<void()> forceClose = {}, UINT intervalMs = 40)
        : steps_(std::move(steps)), stillOpen_(std::move(stillOpen)), forceClose_(std::move(forceClose)) {
        timer_ = SetTimer(nullptr, 0, intervalMs, &ModalScript::tick);
        scripts()[timer_] = this;
    }
    ~ModalScript() {
        KillTimer(nullptr, timer_);
        scripts().erase(timer_);
    }
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    bool finished() const { return next_ >= steps_.size(); }
    // Runs the remaining steps here (no modal loop ran them): dispatches messages until done.
    void runToEnd() {
        MSG msg;
        while (!finished() && GetMessageW(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }

private:
    static std::map<UINT_PTR, ModalScript*>& scripts() {
        static std::map<UINT_PTR, ModalScript*> running;
        return running;
    }
    static void CALLBACK tick(HWND, UINT, UINT_PTR timer, DWORD) {
        const auto it = scripts().find(timer);
        if (it == scripts().end()) return;
        ModalScript* self = it->second;
        if (self->busy_) return;
        if (self->next_ < self->steps_.size()) {
            const Step& step = self->steps_[self->next_++];
            self->busy_ = true;
            step();
            self->busy_ = false;
            return;
        }
        if (self->stillOpen_ && self->stillOpen_()) {
            ADD_FAILURE() << "the modal window was still open after the script";
            if (self->forceClose_) self->forceClose_();
        }
    }

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    bool busy_ = false;
    std::function<bool()> stillOpen_;
    std::function<void()> forceClose_;
    UINT_PTR timer_ = 0;
};

} // namespace sorvane::test

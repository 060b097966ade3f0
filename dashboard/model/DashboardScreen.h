#pragma once
// What a dashboard window does on the model's behalf: show the side bar's inputs, the wait
// label with the busy cursor, and the figures. Each front end implements it over its own
// controls; the model decides what is shown and when.
#include <string_view>

#include "dashboard/model/PanelFigures.h"
#include "platform/format/DateTime.h"

namespace sorvane {

// The side bar: the two dates, the comparison box and the store.
struct DashboardInputs {
    Date calculation{};     // Dt1
    Date comparison{};      // Dt2
    bool comparing = false; // Dt2's check box: comparison mode
    int store = -1;         // eLojas item index; -1 when no store is selected
    bool operator==(const DashboardInputs&) const = default;
};

class DashboardScreen {
public:
    virtual ~DashboardScreen() = default;
    // Puts the inputs on the side bar's controls; not a change by the user (nothing refreshes).
    virtual void showInputs(const DashboardInputs& inputs) = 0;
    // Shows the wait label with `text`, painted at once (the work that follows blocks), and
    // the busy cursor.
    virtual void beginWait(std::string_view text) = 0;
    // Hides the wait label and restores the cursor; also runs when the work failed.
    virtual void endWait() = 0;
    // Every ordinary figure (tag 10) shows "0,00"; not painted on its own, the figures follow.
    virtual void clearFigures() = 0;
    // Writes every figure with its colour, the percentages (none in comparison mode) and the
    // calculation stamp.
    virtual void showFigures(const PanelFigures& figures) = 0;
};

} // namespace sorvane

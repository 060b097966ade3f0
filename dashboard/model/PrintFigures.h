#pragma once
// What the print command copies from the dashboard: every figure and percentage the panel
// shows, each into the report object its panel row names, with the stamp, the store code and
// the side bar's dates and mode.
#include <string>

#include "dashboard/model/DashboardScreen.h"
#include "dashboard/model/PanelFigures.h"
#include "report/model/PrintCommand.h"

namespace sorvane {

// `shown` is what the panel shows: texts and colours in panel order and the stamp.
report::PrintInput printInput(const PanelFigures& shown, std::string storeCode,
                              const DashboardInputs& inputs);

} // namespace sorvane

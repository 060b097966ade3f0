#pragma once
// What a detail window opens with: the kind of the figure clicked, the dashboard's current
// store and a period that ends on the calculation date, in a window sized after the
// dashboard's. The dashboard composes it; the detail window loads it (GetData).
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/format/DateTime.h"

namespace sorvane {

// The figure clicked, for a detail whose total must equal it: its value as the panel holds it
// and the row member whose sum it is.
struct PanelFigure {
    double value = 0.0;
    std::string member;
};

// The values a detail window loads with, in the order of its load operation.
struct DetailRequest {
    std::string kind;     // the kind name; also the window's caption
    std::string storeKey; // the current store key, lower case
    std::string firstDay; // route date texts of the period
    std::string lastDay;
    std::optional<PanelFigure> figure; // only for a figure that is the sum of the detail's rows
};

// The period a drill-down covers (route date texts): simple mode from the first day of the
// calculation month ("2019-9-01"), comparison mode from the day after the comparison date;
// both to the calculation date. A comparison date after the calculation date is kept as is.
std::pair<std::string, std::string> detailPeriod(Date calculation, Date comparison, bool comparing);

// The detail window's size for a dashboard of width x height: 95 % of each, rounded to the
// nearest pixel with ties to the even one.
std::pair<int, int> detailWindowSize(int width, int height);

} // namespace sorvane

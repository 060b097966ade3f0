#include "dashboard/model/DetailLink.h"

#include <cmath>

namespace sorvane {

std::pair<std::string, std::string> detailPeriod(Date calculation, Date comparison, bool comparing) {
    std::string first;
    if (comparing)
        first = formatRouteDate(addDays(comparison, 1));
    else
        first = std::to_string(int(calculation.year())) + "-" +
                std::to_string(unsigned(calculation.month())) + "-01";
    return {first, formatRouteDate(calculation)};
}

std::pair<int, int> detailWindowSize(int width, int height) {
    // nearbyint rounds in the default mode, to nearest with ties to even.
    return {int(std::nearbyint(0.95 * width)), int(std::nearbyint(0.95 * height))};
}

} // namespace sorvane

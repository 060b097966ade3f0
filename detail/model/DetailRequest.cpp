#include "detail/model/DetailRequest.h"

#include <cmath>

#include "protocol/Routes.h"

namespace sorvane {

std::pair<std::string, std::string> detailPeriod(Date calculation, Date comparison, bool comparing) {
    const std::string first = comparing ? protocol::routeDate(addDays(comparison, 1))
                                        : protocol::firstOfMonthRouteDate(calculation);
    return {first, protocol::routeDate(calculation)};
}

std::pair<int, int> detailWindowSize(int width, int height) {
    // nearbyint rounds in the default mode, to nearest with ties to even.
    return {int(std::nearbyint(0.95 * width)), int(std::nearbyint(0.95 * height))};
}

} // namespace sorvane

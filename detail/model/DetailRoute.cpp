#include "detail/model/DetailRoute.h"

#include "client/RouteEncoding.h"
#include "platform/format/Text.h"

namespace sorvane {

std::string detailRoute(std::string_view FModel, std::string_view FCD, std::string_view FDate1,
                        std::string_view FDate2) {
    return "balancete/detalhamento/" + encodeRouteValue(asciiLower(FModel)) + "/" + encodeRouteValue(FCD) +
           "/" + encodeRouteValue(FDate1) + "/" + encodeRouteValue(FDate2);
}

} // namespace sorvane

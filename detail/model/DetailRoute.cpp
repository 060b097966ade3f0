/*
 * Forwards a detail request's four values, in unchanged order, to the route builder of the
 * protocol layer.
 */
#include "detail/model/DetailRoute.h"

#include "protocol/Routes.h"

namespace sorvane {

std::string detailRoute(std::string_view FModel, std::string_view FCD, std::string_view FDate1,
                        std::string_view FDate2) {
    return protocol::detailRoute(FModel, FCD, FDate1, FDate2);
}

} // namespace sorvane

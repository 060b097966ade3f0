#pragma once
// The service route of a detail request.
#include <string>
#include <string_view>

namespace sorvane {

// "balancete/detalhamento/" + the lower-case kind + "/" + store + "/" + first day + "/" +
// last day, each value percent-encoded outside the unreserved characters (so a setting
// cannot add segments or a query; valid values go out unchanged).
std::string detailRoute(std::string_view FModel, std::string_view FCD, std::string_view FDate1,
                        std::string_view FDate2);

} // namespace sorvane

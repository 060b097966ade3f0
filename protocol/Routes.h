#pragma once
// The service's routes. Every request goes to the base address ("https://" + host + kBasePath)
// + "/" + route. Values put into a route are percent-encoded outside the RFC 3986 unreserved
// characters (A-Z a-z 0-9 - . _ ~), so a value cannot add segments or a query; valid store
// keys, kind names and route dates pass unchanged.
#include <optional>
#include <string>
#include <string_view>

#include "platform/format/DateTime.h"

namespace sorvane::protocol {

inline constexpr std::string_view kBasePath = "/velmora/v2/ovedra";

// The connection probe's route: the request URL ends in two slashes.
inline constexpr std::string_view kProbeRoute = "/";

inline constexpr std::string_view kBalanceSegment = "balancete";
inline constexpr std::string_view kDetailSegment = "detalhamento";

// The balance views' route, whose parameter kBalanceDateParam takes a route date.
inline constexpr std::string_view kBalanceRoute = "balancete/:data";
inline constexpr std::string_view kBalanceDateParam = "data";

// Route date text: year-month-day without leading zeros ("2019-9-5"); a period that starts on
// the first of a month may write that day as "-01" ("2019-9-01").
std::string routeDate(Date d);
std::string firstOfMonthRouteDate(Date d);

// "balancete/" + date.
std::string balanceRoute(std::string_view date);

// "balancete/detalhamento/" + kind in lower case + "/" + store key + "/" + first + "/" + last,
// each value percent-encoded.
std::string detailRoute(std::string_view kind, std::string_view storeKey, std::string_view first,
                        std::string_view last);

// A value percent-encoded for a route segment.
std::string encodeRouteValue(std::string_view value);

// Percent-decoding, one rule: "%" and two hexadecimal digits become that byte; every other
// character, a "+" and a "%" without two hexadecimal digits after it included, stays as it is.
std::string percentDecoded(std::string_view text);

// A route segment decoded by that rule; nullopt when a "%" is not followed by two hexadecimal
// digits.
std::optional<std::string> decodeRouteValue(std::string_view segment);

} // namespace sorvane::protocol

#pragma once
// Values inserted into a service route are percent-encoded outside the RFC 3986 unreserved
// characters (A-Z a-z 0-9 - . _ ~), so a value cannot add route segments or a query.
// Valid store keys, kinds and route dates pass unchanged.
#include <string>
#include <string_view>

namespace sorvane {

std::string encodeRouteValue(std::string_view value);

} // namespace sorvane

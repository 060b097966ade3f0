#pragma once
// A number typed into the filter panel, read as the grid shows numbers: under the regional
// settings, thousands separators in groups of three included ("1.000,50" under Brazilian
// settings is one thousand and fifty cents). The condition carries it in its plain form.
#include <optional>
#include <string>
#include <string_view>

#include "platform/format/RegionalSettings.h"

namespace sorvane {

// The typed number with "." as decimal point and no grouping ("1.000,50" -> "1000.50"), or
// nullopt when the text is no number. A text that is no regional number but a plain one with
// "." as decimal point ("1.5" under Brazilian settings) is still taken as such.
std::optional<std::string> plainFilterNumber(std::string_view typed,
                                             const RegionalSettings& rs = regionalSettings());

} // namespace sorvane

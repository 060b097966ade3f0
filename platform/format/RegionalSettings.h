#pragma once
// The user's regional format settings: separators and the short date / long time formats.
// Core code reads the installed settings (installRegionalSettings), never the C locale.
#include <string>

namespace sorvane {

struct RegionalSettings {
    std::string decimalSeparator = ",";  // UTF-8, usually one character
    std::string thousandSeparator = "."; // UTF-8; may be empty (no grouping character)
    std::string dateSeparator = "/";
    std::string timeSeparator = ":";
    // Formats use the letters d, M, y for dates and h, m, s for times (24-hour clock),
    // with the separators written literally: "dd/MM/yyyy", "hh:mm:ss".
    std::string shortDateFormat = "dd/MM/yyyy";
    std::string longTimeFormat = "hh:mm:ss";

    // Brazilian settings: day/month/year, comma as decimal separator, dot for thousands.
    static RegionalSettings brazilian();

    bool operator==(const RegionalSettings&) const = default;
};

// The settings in force for the whole process (the Brazilian preset until something
// installs others; the plug-in installs the system's settings when it opens).
const RegionalSettings& regionalSettings();
void installRegionalSettings(const RegionalSettings& settings);

} // namespace sorvane

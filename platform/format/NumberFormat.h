#pragma once
// Numbers as texts under the regional settings: display patterns such as "#,###,##0.00",
// "##,##0.00" and "###,###.00 ", the default float form, and parsing of decimal texts.
#include <optional>
#include <string>
#include <string_view>

#include "platform/format/RegionalSettings.h"

namespace sorvane {

// Pattern rules: "0" an always-shown digit, "#" a digit shown when significant; the
// placeholders after "." give the decimals ('0' required, '#' dropped when zero); a ","
// among the integer placeholders turns on thousands grouping; other characters before or
// after the placeholders are copied as they stand. Separators come from the settings.
// Rounding is half away from zero on the exact value of the double (0.125 -> "0,13",
// 2.675 -> "2,67"). A value that rounds to zero never gets a minus sign.
std::string formatPattern(std::string_view pattern, double value,
                          const RegionalSettings& rs = regionalSettings());

// The dashboard's figure pattern, "#,###,##0.00".
inline constexpr std::string_view kFigurePattern = "#,###,##0.00";

// Default text of a float: up to 15 significant digits, regional decimal separator,
// exponent form ("1E20", "1E-7") only for very large or very small magnitudes.
std::string formatFloat(double value, const RegionalSettings& rs = regionalSettings());

// A decimal number with the regional decimal separator; optional sign and exponent;
// no thousands separators; surrounding blanks ignored. nullopt when not a number.
std::optional<double> parseDecimal(std::string_view text, const RegionalSettings& rs = regionalSettings());
// The same reading with the decimal separator taken once, for reading many numbers under one
// set of settings.
class DecimalReader {
public:
    explicit DecimalReader(const RegionalSettings& rs = regionalSettings());
    std::optional<double> read(std::string_view text) const;
    // Only the plain form (sign, digits, the separator, digits; at most 15 digits; no blanks),
    // as read reads it; nullopt for any other text.
    std::optional<double> readPlain(std::string_view text) const;

private:
    std::string separator_;
    char plainSeparator_ = 0; // the separator when it is one byte and no digit; else 0
};

// A 32-bit signed decimal integer (optional sign, surrounding blanks ignored).
std::optional<int> parseInteger(std::string_view text);

} // namespace sorvane

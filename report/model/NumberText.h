#pragma once
// Numbers in the file formats the report writes (HTML lengths, spreadsheet XML values): a
// "." decimal point and no grouping whatever the regional settings.
#include <string>

namespace sorvane::report {

// decimals places, rounded half away from zero on the exact value ("29.40", "0.13"); no minus
// sign on a value that rounds to zero.
std::string fixedText(double value, int decimals);

// The shortest text that reads back as value, in fixed or exponent form, whichever is
// shorter (fixed on a tie): "1234567.89", "-0.5", "1e+05", "1500000", "1.2e-05".
std::string shortestText(double value);

// At most four significant digits, as printf's "%.4g": "8", "10", "7.5".
std::string fourDigitsText(double value);

} // namespace sorvane::report

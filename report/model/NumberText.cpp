#include "report/model/NumberText.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/format/NumberFormat.h"

namespace sorvane::report {

std::string fixedText(double value, int decimals) {
    static const RegionalSettings plain = [] {
        RegionalSettings rs = RegionalSettings::brazilian();
        rs.decimalSeparator = ".";
        rs.thousandSeparator = "";
        return rs;
    }();
    const std::string pattern = decimals > 0 ? "0." + std::string(std::size_t(decimals), '0') : "0";
    return formatPattern(pattern, value, plain);
}

std::string shortestText(double value) {
    if (value == 0) return "0";
    char buffer[64];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    if (ec != std::errc()) return "0";
    const std::string_view sci(buffer, std::size_t(end - buffer));
    const bool negative = sci.front() == '-';
    const std::size_t e = sci.find('e');
    std::string digits;
    for (char c : sci.substr(negative ? 1 : 0, e - (negative ? 1 : 0)))
        if (c != '.') digits += c;
    const int exponent = std::atoi(std::string(sci.substr(e + 1)).c_str());
    const int count = int(digits.size());
    const int point = exponent + 1; // digits before the decimal point

    std::string fixed;
    if (point <= 0)
        fixed = "0." + std::string(std::size_t(-point), '0') + digits;
    else if (point >= count)
        fixed = digits + std::string(std::size_t(point - count), '0');
    else
        fixed = digits.substr(0, std::size_t(point)) + "." + digits.substr(std::size_t(point));

    std::string scientific = digits.substr(0, 1);
    if (count > 1) scientific += "." + digits.substr(1);
    const int magnitude = exponent < 0 ? -exponent : exponent;
    scientific += exponent < 0 ? "e-" : "e+";
    if (magnitude < 10) scientific += '0';
    scientific += std::to_string(magnitude);

    const std::string& chosen = scientific.size() < fixed.size() ? scientific : fixed;
    return negative ? "-" + chosen : chosen;
}

std::string fourDigitsText(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4g", value);
    return buffer;
}

} // namespace sorvane::report

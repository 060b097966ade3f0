#include "report/model/NumberText.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace sorvane::report {

// Whether value lies exactly halfway between two texts of decimals places: its exact decimal
// expansion (at most 1074 fraction digits for a double) ends in a 5 one place further.
bool exactTie(double value, int decimals) {
    static constexpr int kAllDigits = 1074;
    char buffer[1500];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, kAllDigits);
    if (ec != std::errc()) return false;
    const std::string_view text(buffer, std::size_t(end - buffer));
    const std::size_t digit = text.find('.') + std::size_t(decimals) + 1;
    return text[digit] == '5' && text.find_first_not_of('0', digit + 1) == std::string_view::npos;
}

std::string fixedText(double value, int decimals) {
    // to_chars rounds to nearest and an exact tie to even; only an exact tie needs the other rule.
    char buffer[400];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals + 1);
    if (ec != std::errc()) return std::to_string(value);
    std::string longer(buffer, end);
    if (longer.back() != '5' || !exactTie(value, decimals)) {
        const auto rounded =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
        std::string text(buffer, rounded.ptr);
        if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
        return text;
    }
    // Half away from zero: drop the 5 and carry one into the last kept digit.
    longer.pop_back();
    if (decimals == 0) longer.pop_back(); // the decimal point
    std::size_t i = longer.size();
    while (i > 0) {
        --i;
        if (longer[i] == '.') continue;
        if (longer[i] == '-') {
            longer.insert(i + 1, "1");
            return longer;
        }
        if (longer[i] < '9') {
            ++longer[i];
            return longer;
        }
        longer[i] = '0';
    }
    return "1" + longer;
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

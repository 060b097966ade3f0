#include "detail/model/FilterNumber.h"

#include "platform/format/NumberFormat.h"
#include "platform/format/Text.h"

namespace sorvane {

namespace {

bool isDigitChar(char c) {
    return c >= '0' && c <= '9';
}

// The text without its thousands separators when they stand between groups of three digits
// of the whole part (the first group one to three digits); nullopt when one stands elsewhere.
std::optional<std::string> withoutGrouping(std::string_view t, const RegionalSettings& rs) {
    const std::string_view group = rs.thousandSeparator;
    if (group.empty() || t.find(group) == std::string_view::npos) return std::string(t);
    std::string out;
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) out += t[i++];
    int run = 0; // digits since the last separator
    bool grouped = false;
    for (; i < t.size(); ++i) {
        if (isDigitChar(t[i])) {
            out += t[i];
            ++run;
        } else if (t.substr(i, group.size()) == group) {
            if (run == 0 || run > 3 || (grouped && run != 3)) return std::nullopt;
            grouped = true;
            run = 0;
            i += group.size() - 1;
        } else {
            break;
        }
    }
    if (grouped && run != 3) return std::nullopt;
    const std::string_view rest = t.substr(i);
    if (rest.find(group) != std::string_view::npos) return std::nullopt;
    out += rest;
    return out;
}

// A number text with `from` as decimal separator rewritten with ".".
std::string withPoint(std::string_view t, std::string_view from) {
    const std::size_t at = from.empty() ? std::string_view::npos : t.find(from);
    if (at == std::string_view::npos) return std::string(t);
    std::string out(t.substr(0, at));
    out += '.';
    out += t.substr(at + from.size());
    return out;
}

} // namespace

std::optional<std::string> plainFilterNumber(std::string_view typed, const RegionalSettings& rs) {
    const std::string_view t = trimBlanks(typed);
    if (const std::optional<std::string> ungrouped = withoutGrouping(t, rs))
        if (parseDecimal(*ungrouped, rs)) return withPoint(*ungrouped, rs.decimalSeparator);
    RegionalSettings point = rs;
    point.decimalSeparator = ".";
    point.thousandSeparator.clear();
    if (parseDecimal(t, point)) return std::string(t);
    return std::nullopt;
}

} // namespace sorvane

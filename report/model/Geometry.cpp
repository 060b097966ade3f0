/*
 * Joins rectangles and converts colours to and from their hexadecimal text.
 */
#include "report/model/Geometry.h"

#include <algorithm>
#include <cstdio>

namespace sorvane::report {

RectMm RectMm::united(const RectMm& other) const {
    const double l = std::min(left, other.left), t = std::min(top, other.top);
    return {l, t, std::max(right(), other.right()) - l, std::max(bottom(), other.bottom()) - t};
}

std::string Colour::name() const {
    if (!valid_) return {};
    // Holds "#", six digits and the closing zero.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", r_, g_, b_);
    return buffer;
}

std::optional<Colour> Colour::fromName(std::string_view text) {
    // Checking the length first makes text[0] valid and limits the digits to 3 or 6.
    if (text.size() != 7 && text.size() != 4) return std::nullopt;
    if (text[0] != '#') return std::nullopt;
    int digits[6] = {};
    const std::size_t n = text.size() - 1;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i + 1];
        if (c >= '0' && c <= '9')
            digits[i] = c - '0';
        else if (c >= 'a' && c <= 'f')
            digits[i] = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digits[i] = c - 'A' + 10;
        else
            return std::nullopt;
    }
    // A short digit stands for itself twice: "f" gives 15 * 17 = 255, the same as "ff" with 15 *
    // 16 + 15.
    if (n == 3) return Colour(digits[0] * 17, digits[1] * 17, digits[2] * 17);
    return Colour(digits[0] * 16 + digits[1], digits[2] * 16 + digits[3], digits[4] * 16 + digits[5]);
}

} // namespace sorvane::report

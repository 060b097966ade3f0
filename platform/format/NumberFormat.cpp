/*
 * Writes numbers by pattern or in a general form, and reads decimals and integers back. Pattern
 * output rounds on the exact binary value, then trims, pads and groups the digits as text, so no
 * further floating-point step can change them. Decimal reading tries a fast exact path for short
 * plain numbers and falls back to a rewritten copy parsed by from_chars. Regional separators enter
 * as text is written, and are replaced by a point or skipped as it is read.
 */
#include "platform/format/NumberFormat.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/format/Text.h"

namespace sorvane {

namespace {

std::string fixedDigits(double v, int precision) {
    // Room for the sign, 309 integer digits, the point and the fraction asked for, so that
    // the conversion always succeeds.
    static thread_local std::string buf;
    const std::size_t need = static_cast<std::size_t>(precision) + 320;
    if (buf.size() < need) buf.resize(need);
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed, precision);
    return std::string(buf.data(), r.ptr);
}

bool allOf(std::string_view s, char c) {
    for (const char x : s)
        if (x != c) return false;
    return true;
}

// |v| rounded half away from zero to `decimals` places, judged on the exact binary value.
// Returns the digits without the point; the last `decimals` digits are the fraction.
std::string roundedDigits(double v, int decimals) {
    // Thirty extra digits settle nearly every case. They are themselves rounded, so a tail of 5
    // and zeros may stand for a value just under the tie, and such tails are worked out again in
    // full.
    constexpr int guard = 30;
    std::string s = fixedDigits(v, decimals + guard);
    auto point = s.find('.');
    std::string_view tail = std::string_view(s).substr(point + 1 + decimals);
    const bool nearTie =
        (tail[0] == '5' && allOf(tail.substr(1), '0')) || (tail[0] == '4' && allOf(tail.substr(1), '9'));
    if (nearTie) {
        // 1100 fractional digits hold the exact value of any double.
        s = fixedDigits(v, std::max(1100, decimals + guard));
        // tail is a view into s, so replacing s makes it invalid; both the point and the tail must
        // be taken again.
        point = s.find('.');
        tail = std::string_view(s).substr(point + 1 + decimals);
    }
    // The first dropped digit now decides alone. 0.125 to two places has the tail 5000... and
    // gives "013"; 1.005 is stored slightly below its decimal form, has the tail 49999... and
    // gives "100".
    const bool up = tail[0] >= '5';
    std::string digits = s.substr(0, point);
    digits.append(s, point + 1, static_cast<std::size_t>(decimals));
    if (up) {
        // Adds one to the last kept digit and carries leftwards through nines. For 9.99 to one
        // place, "99" turns into "00" and then gets a leading 1, "100", which the caller splits as
        // 10 and 0.
        std::size_t i = digits.size();
        while (i > 0) {
            --i;
            if (digits[i] == '9') {
                digits[i] = '0';
            } else {
                ++digits[i];
                break;
            }
            if (i == 0) digits.insert(std::size_t{0}, 1, '1');
        }
    }
    return digits;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The common plain form of a decimal (sign, digits, a one-byte decimal separator, digits; at
// most 15 digits) read exactly: the digits as an exact integer divided by an exact power of
// ten round as the full conversion does. nullopt: not that form, the full reading decides.
std::optional<double> plainDecimal(std::string_view t, char separator) {
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    // Without a usable separator even a plain integer is left to the full reading. The empty test
    // also protects the read of *p below.
    if (!separator || t.empty()) return std::nullopt;
    const char* p = t.data();
    const char* const end = p + t.size();
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    std::uint64_t mantissa = 0;
    const auto readDigits = [&] {
        const char* const start = p;
        // A very long run of digits may wrap the unsigned mantissa; that is harmless because the
        // digit count below refuses it before the value is used.
        for (; p != end && static_cast<unsigned char>(*p - '0') <= 9; ++p)
            mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
        return p - start;
    };
    const auto whole = readDigits();
    if (whole == 0) return std::nullopt;
    std::ptrdiff_t fraction = 0;
    if (p != end && *p == separator) {
        ++p;
        fraction = readDigits();
    }
    if (p != end || whole + fraction > 15) return std::nullopt;
    // Fifteen digits stay below 2^53 and these powers are exact doubles, so the division is the
    // single rounding. "12,5" with a comma gives 125 / 10.
    const double v = static_cast<double>(mantissa) / kPowers[fraction];
    // Negating the double instead of the integer keeps the sign of "-0".
    return negative ? -v : v;
}

// Any decimal form (exponent, a separator of several bytes, many digits), through from_chars.
std::optional<double> fullDecimal(std::string_view text, std::string_view sep) {
    // The text rewritten with "." as the point, for from_chars; longer texts are no number
    // anyone writes, and are refused rather than copied to the heap.
    std::array<char, 128> normal;
    std::size_t n = 0;
    const auto put = [&](char c) {
        if (n == normal.size()) return false;
        normal[n++] = c;
        return true;
    };
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        // from_chars accepts a leading minus but no leading plus, so a plus is skipped. The buffer
        // is still empty here, so this put cannot fail.
        if (negative) put('-');
        ++i;
    }
    int mantissaDigits = 0;
    while (i < text.size() && isDigit(text[i])) {
        if (!put(text[i++])) return std::nullopt;
        ++mantissaDigits;
    }
    if (!sep.empty() && text.substr(i, sep.size()) == sep) {
        i += sep.size();
        if (!put('.')) return std::nullopt;
        while (i < text.size() && isDigit(text[i])) {
            if (!put(text[i++])) return std::nullopt;
            ++mantissaDigits;
        }
    }
    // Digits may stand on either side of the separator, so "5," and ",5" pass while a separator
    // alone is refused. This also keeps out words such as "inf", which from_chars would accept.
    if (mantissaDigits == 0) return std::nullopt;
    bool tinyExponent = false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        if (!put('e')) return std::nullopt;
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            tinyExponent = text[i] == '-';
            if (!put(text[i++])) return std::nullopt;
        }
        int expDigits = 0;
        while (i < text.size() && isDigit(text[i])) {
            if (!put(text[i++])) return std::nullopt;
            ++expDigits;
        }
        if (expDigits == 0) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;
    double v = 0;
    const auto r = std::from_chars(normal.data(), normal.data() + n, v);
    if (r.ec == std::errc::result_out_of_range) {
        // Overflow gives an infinity of the right sign; underflow gives zero.
        constexpr double inf = std::numeric_limits<double>::infinity();
        // The exponent's sign is enough to tell the cases apart, because 128 characters of digits
        // cannot outweigh an exponent of the opposite direction. "1e999" gives infinity and
        // "-1e-999" gives negative zero.
        return tinyExponent ? (negative ? -0.0 : 0.0) : (negative ? -inf : inf);
    }
    if (r.ec != std::errc{} || r.ptr != normal.data() + n) return std::nullopt;
    return v;
}

} // namespace

// Splits the pattern into literal prefix, number body and literal suffix, then fits the rounded
// digits to the body. With "#,##0.00" and Brazilian separators, 1234.5 rounds to "123450", splits
// into "1234" and "50", and comes out as "1.234,50".
std::string formatPattern(std::string_view pattern, double value, const RegionalSettings& rs) {
    const auto first = pattern.find_first_of("#0.");
    // A pattern with no placeholder is returned as it stands, and the value does not appear.
    if (first == std::string_view::npos) return std::string(pattern);
    const auto lastDigit = pattern.find_last_of("#0");
    std::size_t last = lastDigit == std::string_view::npos || lastDigit < first ? first : lastDigit;
    const std::string_view prefix = pattern.substr(0, first);
    const std::string_view body = pattern.substr(first, last - first + 1);
    const std::string_view suffix = pattern.substr(last + 1);

    const auto point = body.find('.');
    const std::string_view intPart = body.substr(0, point);
    const std::string_view decPart =
        point == std::string_view::npos ? std::string_view{} : body.substr(point + 1);
    // A comma anywhere in the integer part turns on grouping by threes; its position does not
    // matter.
    const bool grouping = intPart.find(',') != std::string_view::npos;
    int minInt = 0, minDec = 0, maxDec = 0;
    for (const char c : intPart)
        if (c == '0') ++minInt;
    for (const char c : decPart) {
        if (c == '0')
            ++minDec, ++maxDec;
        else if (c == '#')
            ++maxDec;
    }

    // These cases must leave before roundedDigits, which expects a decimal point in the converted
    // text.
    if (std::isnan(value)) return std::string(prefix) + "NAN" + std::string(suffix);
    if (std::isinf(value))
        return std::string(value < 0 ? "-" : "") + std::string(prefix) + "INF" + std::string(suffix);

    const std::string digits = roundedDigits(std::fabs(value), maxDec);
    std::string intDigits = digits.substr(0, digits.size() - static_cast<std::size_t>(maxDec));
    std::string decDigits = digits.substr(digits.size() - static_cast<std::size_t>(maxDec));
    // The sign is judged after rounding, so -0.001 under "0.00" gives "0,00" without a minus.
    const bool negative = std::signbit(value) && digits.find_first_not_of('0') != std::string::npos;

    // Zeros are removed just as far as the '0' places allow: 1.5 under "0.##" gives "1,5", under
    // "0.00" it gives "1,50".
    while (static_cast<int>(decDigits.size()) > minDec && decDigits.back() == '0')
        decDigits.pop_back();
    const auto nz = intDigits.find_first_not_of('0');
    intDigits = nz == std::string::npos ? std::string{} : intDigits.substr(nz);
    // Leading zeros were all stripped above, so padding restores what the pattern demands; under
    // "#" a zero value leaves no integer digits.
    if (static_cast<int>(intDigits.size()) < minInt)
        intDigits.insert(0, static_cast<std::size_t>(minInt) - intDigits.size(), '0');

    std::string out;
    if (negative) out += '-';
    // The minus goes before the prefix, so -12.5 under "R$ 0.00" gives "-R$ 12,50".
    out += prefix;
    if (grouping) {
        const std::size_t n = intDigits.size();
        for (std::size_t i = 0; i < n; ++i) {
            // A separator goes in wherever a multiple of three digits remains: with four digits
            // that is before index 1.
            if (i > 0 && (n - i) % 3 == 0) out += rs.thousandSeparator;
            out += intDigits[i];
        }
    } else {
        out += intDigits;
    }
    if (!decDigits.empty()) out += rs.decimalSeparator + decDigits;
    out += suffix;
    return out;
}

std::string formatFloat(double value, const RegionalSettings& rs) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    std::array<char, 64> buf;
    // Fifteen significant digits hide binary noise, so 0.1 + 0.2 is written as 0.3; a value that
    // needs 17 digits does not survive a round trip through this text.
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::general, 15);
    std::string s(buf.data(), r.ptr);
    std::string out;
    const auto e = s.find('e');
    const std::string mantissa = s.substr(0, e);
    for (const char c : mantissa) {
        if (c == '.')
            out += rs.decimalSeparator;
        else
            out += c;
    }
    if (e != std::string::npos) {
        // Rewrites the exponent without a plus or leading zeros: "1.5e-07" becomes "1,5E-7" with a
        // decimal comma, and "1e+20" becomes "1E20".
        std::string_view exp = std::string_view(s).substr(e + 1);
        out += 'E';
        if (exp.front() == '-') out += '-';
        if (exp.front() == '+' || exp.front() == '-') exp.remove_prefix(1);
        while (exp.size() > 1 && exp.front() == '0')
            exp.remove_prefix(1);
        out += exp;
    }
    return out;
}

std::optional<double> parseDecimal(std::string_view text, const RegionalSettings& rs) {
    return DecimalReader(rs).read(text);
}

DecimalReader::DecimalReader(const RegionalSettings& rs) : separator_(rs.decimalSeparator) {
    // A digit as separator is left out because the fast path would read it as part of the number.
    if (separator_.size() == 1 && !isDigit(separator_[0])) plainSeparator_ = separator_[0];
}

std::optional<double> DecimalReader::read(std::string_view text) const {
    // A plain text has no blanks at its ends: it is tried before trimming.
    if (const auto plain = plainDecimal(text, plainSeparator_)) return plain;
    text = trimBlanks(text);
    if (const auto plain = plainDecimal(text, plainSeparator_)) return plain;
    return fullDecimal(text, separator_);
}

// Runs the fast path alone, without trimming. nullopt here does not mean the text is no number;
// read may still accept it.
std::optional<double> DecimalReader::readPlain(std::string_view text) const {
    return plainDecimal(text, plainSeparator_);
}

std::optional<int> parseInteger(std::string_view text) {
    text = trimBlanks(text);
    // from_chars refuses a leading plus, so it is removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    int v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // Both tests are needed: the error code catches overflow such as "99999999999", and the end
    // pointer catches trailing text such as "12a".
    if (r.ec != std::errc{} || r.ptr != text.data() + text.size()) return std::nullopt;
    return v;
}

} // namespace sorvane

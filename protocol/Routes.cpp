/*
 * Builds the route text of requests and undoes percent-encoding. balanceRoute() and detailRoute()
 * join fixed segments with values passed through encodeRouteValue(); decodeRouteValue() checks a
 * segment and then leaves the decoding to percentDecoded(). Both decoders recognise an escape
 * through escapeAt(), so they agree on what counts as one.
 */
#include "protocol/Routes.h"

#include "platform/format/Text.h"

namespace sorvane::protocol {

std::string routeDate(Date d) {
    return formatRouteDate(d);
}

// The day is fixed text, so 17 September 2019 gives "2019-9-01".
std::string firstOfMonthRouteDate(Date d) {
    return std::to_string(static_cast<int>(d.year())) + "-" +
           std::to_string(static_cast<unsigned>(d.month())) + "-01";
}

std::string balanceRoute(std::string_view date) {
    return std::string(kBalanceSegment) + "/" + encodeRouteValue(date);
}

std::string detailRoute(std::string_view kind, std::string_view storeKey, std::string_view first,
                        std::string_view last) {
    std::string route(kBalanceSegment);
    route += '/';
    route += kDetailSegment;
    // Just the kind is lowered here; the store key keeps the caller's case.
    for (const std::string& value :
         {asciiLower(kind), std::string(storeKey), std::string(first), std::string(last)}) {
        route += '/';
        route += encodeRouteValue(value);
    }
    return route;
}

std::string encodeRouteValue(std::string_view value) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (const char ch : value) {
        // Without the cast, a byte above 7F could be negative and index outside hex. The byte C3
        // becomes %C3.
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}

namespace {
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The byte of an escape at `at`, or -1 when no escape starts there.
int escapeAt(std::string_view text, std::size_t at) {
    // Both digits must lie inside the text: for "%4" at 0, 0 + 2 >= 2 ends the test before text[2]
    // is read.
    if (text[at] != '%' || at + 2 >= text.size()) return -1;
    const int hi = hexValue(text[at + 1]), lo = hexValue(text[at + 2]);
    return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}
} // namespace

std::string percentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int byte = escapeAt(text, i);
        if (byte < 0) {
            out += text[i];
        } else {
            out += char(byte);
            i += 2;
        }
    }
    return out;
}

std::optional<std::string> decodeRouteValue(std::string_view segment) {
    // The whole segment is checked first, as percentDecoded() would keep a broken escape as plain
    // text.
    for (std::size_t i = 0; i < segment.size(); ++i) {
        if (segment[i] != '%') continue;
        if (escapeAt(segment, i) < 0) return std::nullopt;
        i += 2;
    }
    return percentDecoded(segment);
}

} // namespace sorvane::protocol

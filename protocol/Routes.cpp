#include "protocol/Routes.h"

#include "platform/format/Text.h"

namespace sorvane::protocol {

std::string routeDate(Date d) {
    return formatRouteDate(d);
}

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

std::optional<std::string> decodeRouteValue(std::string_view segment) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(segment.size());
    for (std::size_t i = 0; i < segment.size(); ++i) {
        if (segment[i] != '%') {
            out += segment[i];
            continue;
        }
        if (i + 2 >= segment.size()) return std::nullopt;
        const int hi = hex(segment[i + 1]), lo = hex(segment[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += char(hi * 16 + lo);
        i += 2;
    }
    return out;
}

} // namespace sorvane::protocol

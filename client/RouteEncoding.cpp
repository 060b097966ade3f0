/*
 * Percent-encodes a value byte by byte, so a multi-byte UTF-8 character becomes one %XX group for
 * each of its bytes.
 */
#include "client/RouteEncoding.h"

namespace sorvane {

std::string encodeRouteValue(std::string_view value) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (const char ch : value) {
        // A negative char would make c >> 4 a negative index into hex.
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += ch;
        } else {
            out += '%';
            // High four bits first: '/' is 0x2F and becomes %2F.
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}

} // namespace sorvane

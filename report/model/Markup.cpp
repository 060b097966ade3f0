/*
 * Copies UTF-8 text byte by byte into markup, replacing the four special characters with entities
 * in each mode and, in the XML modes, dropping what XML cannot hold. escaped wraps appendEscaped
 * for callers that want a new string.
 */
#include "report/model/Markup.h"

namespace sorvane::report {

void appendEscaped(std::string& out, std::string_view utf8, Escape mode) {
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        switch (c) {
        case '&':
            out += "&amp;";
            continue;
        case '<':
            out += "&lt;";
            continue;
        case '>':
            out += "&gt;";
            continue;
        case '"':
            out += "&quot;";
            continue;
        default:
            break;
        }
        if (mode == Escape::Html) {
            out += c;
            continue;
        }
        if (c == '\t' || c == '\n' || c == '\r') {
            if (mode == Escape::XmlAttribute)
                out += c == '\t' ? "&#9;" : c == '\n' ? "&#10;" : "&#13;";
            else
                out += c;
            continue;
        }
        // The cast matters where char is signed: the bytes of accented letters would be negative
        // there and be dropped as controls.
        if (static_cast<unsigned char>(c) < 0x20) continue;
        // U+FFFE and U+FFFF are not characters of XML either.
        if (c == '\xEF' && i + 2 < utf8.size() && utf8[i + 1] == '\xBF' &&
            (utf8[i + 2] == '\xBE' || utf8[i + 2] == '\xBF')) {
            // Together with the loop's own step this passes over the three bytes.
            i += 2;
            continue;
        }
        out += c;
    }
}

std::string escaped(std::string_view utf8, Escape mode) {
    std::string out;
    out.reserve(utf8.size());
    appendEscaped(out, utf8, mode);
    return out;
}

} // namespace sorvane::report

/*
 * Writes the opening members of an answer's JSON envelope for a caller to complete, closes one
 * around an empty data object, and escapes request bytes for display.
 */
#include "service/Envelope.h"

#include <cstdint>

namespace sorvane::service {

json::Writer envelopeHead(bool success, int status, std::size_t count, std::string_view message,
                          std::size_t dataBytes) {
    json::Writer w;
    w.reserve(dataBytes + message.size() * 6 + 128);
    w.beginObject();
    w.key("success").value(success);
    w.key("status").value(std::int64_t(status));
    w.key("count").value(std::int64_t(count));
    w.key("message").value(message);
    w.key("data");
    return w;
}

std::string envelope(bool success, int status, std::size_t count, std::string_view message) {
    json::Writer w = envelopeHead(success, status, count, message, 2);
    w.beginObject().endObject();
    w.endObject();
    return w.take();
}

std::string printable(std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(s.size());
    for (unsigned char c : s) {
        // The byte is unsigned, so both shifted halves index kHex within 0 to 15; "é" in UTF-8 (C3
        // A9) becomes \xc3\xa9.
        if (c < 0x20 || c >= 0x7f) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        } else {
            out += char(c);
        }
    }
    return out;
}

} // namespace sorvane::service

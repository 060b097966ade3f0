/*
 * Converts between UTF-16 and UTF-8 one code point at a time, in a single pass over the input.
 * Malformed input never stops a conversion: a replacement character goes out and reading resumes
 * at the next unit or byte.
 */
#include "platform/win/Utf16.h"

#include "platform/format/Text.h"

namespace sorvane::win {

std::string utf16ToUtf8(std::u16string_view in) {
    std::string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        char32_t c = in[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(in[i + 1]) - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        appendUtf8(out, c);
    }
    return out;
}

std::u16string utf8ToUtf16(std::string_view in) {
    std::u16string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size();) {
        const std::size_t n = utf8SequenceLength(in, i);
        // Zero means no valid sequence starts here; advancing a single byte keeps the loop moving.
        if (n == 0) {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        const auto byte = [&](std::size_t k) { return char32_t(static_cast<unsigned char>(in[i + k])); };
        char32_t c = 0;
        switch (n) {
        case 1:
            c = byte(0);
            break;
        case 2:
            c = ((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
            break;
        case 3:
            c = ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
            break;
        default:
            c = ((byte(0) & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) |
                (byte(3) & 0x3F);
            break;
        }
        if (c >= 0x10000) {
            // The reverse split: 0x1F600 leaves 0xF600, giving 0xD800 + 0x3D and 0xDC00 + 0x200.
            c -= 0x10000;
            out += char16_t(0xD800 + (c >> 10));
            out += char16_t(0xDC00 + (c & 0x3FF));
        } else {
            out += char16_t(c);
        }
        i += n;
    }
    return out;
}

} // namespace sorvane::win

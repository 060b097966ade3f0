// Base64 (RFC 4648, standard alphabet, padded, no line breaks).
#include "platform/crypto/Crypto.h"

#include <array>
#include <stdexcept>

namespace sorvane {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value of each alphabet character; -1 for every other byte.
constexpr std::array<signed char, 256> kValues = [] {
    // Filling with -1 first makes '=' invalid as well, so padding in the wrong place is rejected
    // by the same lookup as any foreign byte.
    std::array<signed char, 256> values{};
    values.fill(-1);
    for (int i = 0; i < 64; ++i)
        values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<signed char>(i);
    return values;
}();

[[noreturn]] void notBase64() {
    throw std::invalid_argument("not Base64 text");
}

} // namespace

std::string base64Encode(std::string_view data) {
    std::string out;
    // Each started group of three bytes gives four characters: 5 bytes give 4 * (7 / 3) = 8.
    out.reserve(4 * ((data.size() + 2) / 3));
    std::size_t i = 0;
    for (; i + 3 <= data.size(); i += 3) {
        // Three bytes form one 24-bit number that is cut into four 6-bit indexes: "Man" gives 19,
        // 22, 5, 46, hence "TWFu".
        const unsigned v = static_cast<unsigned char>(data[i]) << 16 |
                           static_cast<unsigned char>(data[i + 1]) << 8 |
                           static_cast<unsigned char>(data[i + 2]);
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    const std::size_t rest = data.size() - i;
    if (rest > 0) {
        // The missing bytes count as zero bits and '=' marks them: "M" becomes "TQ==" and "Ma"
        // becomes "TWE=".
        unsigned v = static_cast<unsigned char>(data[i]) << 16;
        if (rest == 2) v |= static_cast<unsigned char>(data[i + 1]) << 8;
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) notBase64();
    // Padding only at the end: one or two '=' in the last group.
    std::size_t padding = 0;
    // Reading the last but one character is within bounds, since a non-empty text has at least
    // four here.
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        const std::size_t digits = last ? 4 - padding : 4;
        unsigned v = 0;
        // Padding positions add six zero bits, so v holds 24 bits in each group and the shifts
        // below stay the same.
        for (std::size_t k = 0; k < 4; ++k) {
            int value = 0;
            if (k < digits) {
                value = kValues[static_cast<unsigned char>(text[i + k])];
                if (value < 0) notBase64();
            }
            v = v << 6 | static_cast<unsigned>(value);
        }
        out += static_cast<char>(v >> 16);
        // Two digits carry one byte, three carry two and four carry three: "TWE=" has three digits
        // and gives "Ma".
        if (digits > 2) out += static_cast<char>((v >> 8) & 0xFF);
        if (digits > 3) out += static_cast<char>(v & 0xFF);
    }
    return out;
}

} // namespace sorvane

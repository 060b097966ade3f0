/*
 * Works on UTF-8 as plain bytes: ASCII case folding, validation and repair, encoding of code
 * points, and counting or cutting by code point. Validation and repair both rest on the lead byte
 * table, which gives a sequence's length and the range of its second byte. Repair copies valid
 * sequences and puts one U+FFFD for each broken run, while the Windows-1252 conversion encodes
 * through the same appendUtf8 that other callers use. Counting and cutting look only at which
 * bytes are continuation bytes, so they expect text that is already valid. No state is kept
 * between calls.
 */
#include "platform/format/Text.h"

#include <array>
#include <cstdint>

namespace sorvane {

// Bytes of multi-byte sequences are all 0x80 or above, so they fall outside A-Z and accented
// letters pass through whole.
std::string asciiLower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string asciiUpper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    // ASCII folding never changes a length, so texts of different sizes cannot match.
    if (a.size() != b.size()) return false;
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

namespace {

// What a lead byte announces: the length of its sequence (1 for ASCII, 0 for a byte that
// cannot lead one) and the range its second byte must lie in. The narrower ranges after
// E0, ED, F0 and F4 exclude overlong forms, surrogates and values above U+10FFFF.
struct LeadByte {
    // The second byte's range has meaning only for lengths of 2 and more.
    std::size_t length;
    unsigned char secondMin, secondMax;
};

LeadByte leadByte(unsigned char c) {
    if (c < 0x80) return {1, 0, 0};
    // C0 and C1 are left out because they could only lead overlong forms of ASCII.
    if (c >= 0xC2 && c <= 0xDF) return {2, 0x80, 0xBF};
    if (c == 0xE0) return {3, 0xA0, 0xBF};
    // Must come before the E1..EF test, which also covers ED and would let surrogates through.
    if (c == 0xED) return {3, 0x80, 0x9F};
    if (c >= 0xE1 && c <= 0xEF) return {3, 0x80, 0xBF};
    if (c == 0xF0) return {4, 0x90, 0xBF};
    if (c == 0xF4) return {4, 0x80, 0x8F};
    if (c >= 0xF1 && c <= 0xF3) return {4, 0x80, 0xBF};
    return {0, 0, 0};
}

bool inRange(unsigned char b, unsigned char lo, unsigned char hi) {
    return b >= lo && b <= hi;
}

// Length of the longest prefix of an invalid sequence that could start a valid one
// (the "maximal subpart"), at least 1: each such run becomes one U+FFFD.
std::size_t invalidRunAt(std::string_view s, std::size_t i) {
    const LeadByte lead = leadByte(static_cast<unsigned char>(s[i]));
    if (lead.length < 2) return 1;
    std::size_t k = 1;
    for (; k < lead.length && i + k < s.size(); ++k) {
        const auto n = static_cast<unsigned char>(s[i + k]);
        if (!(k == 1 ? inRange(n, lead.secondMin, lead.secondMax) : inRange(n, 0x80, 0xBF))) break;
    }
    return k;
}

} // namespace

bool isBlank(std::string_view s) {
    return s.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos;
}

// The caller must pass i below s.size(); the lead byte is read without a check.
std::size_t utf8SequenceLength(std::string_view s, std::size_t i) {
    const LeadByte lead = leadByte(static_cast<unsigned char>(s[i]));
    if (lead.length <= 1) return lead.length;
    if (i + lead.length > s.size()) return 0;
    if (!inRange(static_cast<unsigned char>(s[i + 1]), lead.secondMin, lead.secondMax)) return 0;
    for (std::size_t k = 2; k < lead.length; ++k)
        if (!inRange(static_cast<unsigned char>(s[i + k]), 0x80, 0xBF)) return 0;
    return lead.length;
}

bool isValidUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = utf8SequenceLength(bytes, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string toValidUtf8(std::string_view bytes) {
    if (isValidUtf8(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + 16);
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = utf8SequenceLength(bytes, i);
        if (n > 0) {
            out.append(bytes.substr(i, n));
            i += n;
        } else {
            out.append("\xEF\xBF\xBD");
            // The run is at least 1 byte, so the loop moves on even at a stray continuation byte.
            i += invalidRunAt(bytes, i);
        }
    }
    return out;
}

// Each continuation byte carries six bits, the lead byte the rest: 0x20AC gives E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string windows1252ToUtf8(std::string_view bytes) {
    // Code points of 0x80..0x9F in Windows-1252; 0 marks the five unassigned bytes.
    static constexpr std::array<std::uint16_t, 32> high = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        char32_t cp = c;
        // From 0xA0 up, a Windows-1252 byte equals its code point and needs no table. 0x80 maps to
        // 0x20AC; 0x81 is unassigned and becomes U+FFFD.
        if (c >= 0x80 && c <= 0x9F) cp = high[c - 0x80] ? high[c - 0x80] : 0xFFFD;
        appendUtf8(out, cp);
    }
    return out;
}

std::size_t utf8Length(std::string_view s) {
    std::size_t n = 0;
    for (const char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

// Cuts just before the lead byte of code point n + 1, so no sequence is split: "ação" with n = 2
// stops at byte 3 and gives "aç". The view shares the storage of s.
std::string_view utf8Prefix(std::string_view s, std::size_t n) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (count == n) return s.substr(0, i);
            ++count;
        }
    }
    return s;
}

std::string utf8Left(std::string_view s, std::size_t n) {
    return std::string(utf8Prefix(s, n));
}

} // namespace sorvane

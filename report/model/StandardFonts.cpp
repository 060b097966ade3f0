/*
 * Maps font requests to four Helvetica faces, converts UTF-8 text to WinAnsi bytes and measures
 * such bytes. winAnsiBytes reads code points with readCodePoint and maps them through winAnsiCode;
 * its result, not the UTF-8 text, is what textWidthPoints expects, together with the face from
 * standardFace. The face index ties the parts together: it picks the name and, by its low bit, the
 * width table.
 */
#include "report/model/StandardFonts.h"

#include <array>
#include <cstdint>

#include "platform/format/Text.h"

namespace sorvane::report {

namespace {

// Advance widths in thousandths of the font size of WinAnsi codes 32 to 255, from the
// published metrics of Helvetica and Helvetica-Bold (the oblique faces share them); 0 marks
// a code the encoding leaves undefined.
constexpr std::array<std::uint16_t, 224> kHelvetica = {
    // 32-63
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278, //
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556, //
    // 64-95
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778, //
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,  //
    // 96-127
    333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556, //
    556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584, 0,   //
    // 128-159
    556, 0, 222, 556, 333, 1000, 556, 556, 333, 1000, 667, 333, 1000, 0, 611, 0,  //
    0, 222, 222, 333, 333, 350, 556, 1000, 333, 1000, 500, 333, 944, 0, 500, 667, //
    // 160-191
    278, 333, 556, 556, 556, 556, 260, 556, 333, 737, 370, 556, 584, 333, 737, 333, //
    400, 584, 333, 333, 333, 556, 537, 278, 333, 333, 365, 556, 834, 834, 834, 611, //
    // 192-223
    667, 667, 667, 667, 667, 667, 1000, 722, 667, 667, 667, 667, 278, 278, 278, 278, //
    722, 722, 778, 778, 778, 778, 778, 584, 778, 722, 722, 722, 722, 667, 667, 611,  //
    // 224-255
    556, 556, 556, 556, 556, 556, 889, 500, 556, 556, 556, 556, 278, 278, 278, 278, //
    556, 556, 556, 556, 556, 556, 556, 584, 611, 556, 556, 556, 556, 500, 556, 500, //
};

constexpr std::array<std::uint16_t, 224> kHelveticaBold = {
    // 32-63
    278, 333, 474, 556, 556, 889, 722, 238, 333, 333, 389, 584, 278, 333, 278, 278, //
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 333, 333, 584, 584, 584, 611, //
    // 64-95
    975, 722, 722, 722, 722, 667, 611, 778, 722, 278, 556, 722, 611, 833, 722, 778, //
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 333, 278, 333, 584, 556, //
    // 96-127
    333, 556, 611, 556, 611, 556, 333, 611, 611, 278, 278, 556, 278, 889, 611, 611, //
    611, 611, 389, 556, 333, 611, 556, 778, 556, 556, 500, 389, 280, 389, 584, 0,   //
    // 128-159
    556, 0, 278, 556, 500, 1000, 556, 556, 333, 1000, 667, 333, 1000, 0, 611, 0,  //
    0, 278, 278, 500, 500, 350, 556, 1000, 333, 1000, 556, 333, 944, 0, 500, 667, //
    // 160-191
    278, 333, 556, 556, 556, 556, 280, 556, 333, 737, 370, 556, 584, 333, 737, 333, //
    400, 584, 333, 333, 333, 611, 556, 278, 333, 333, 365, 556, 834, 834, 834, 611, //
    // 192-223
    722, 722, 722, 722, 722, 722, 1000, 722, 667, 667, 667, 667, 278, 278, 278, 278, //
    722, 722, 778, 778, 778, 778, 778, 584, 778, 722, 722, 722, 722, 667, 667, 611,  //
    // 224-255
    556, 556, 556, 556, 556, 556, 889, 556, 556, 556, 556, 556, 278, 278, 278, 278, //
    611, 611, 611, 611, 611, 611, 611, 584, 611, 611, 611, 611, 611, 556, 611, 556, //
};

// Code points of WinAnsi codes 128 to 159 (0: undefined).
constexpr std::array<char32_t, 32> kWinAnsiHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Ordered by bold + 2 * italic; the order must agree with standardFace and with the low-bit test
// in textWidthPoints.
constexpr const char* kFaceNames[4] = {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique",
                                       "Helvetica-BoldOblique"};

// Arial Narrow's letters are about 82 % as wide as Arial's.
constexpr double kNarrowScale = 0.82;

// Codes 0x20 to 0x7E and 0xA0 to 0xFF equal their code points. The rest is searched in the table,
// so U+20AC, at position 0, gives 0x80. Control characters, line breaks included, end up as '?'.
char winAnsiCode(char32_t c) {
    if ((c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF)) return char(c);
    // Undefined slots hold 0 and are skipped, otherwise U+0000 would match one of them.
    for (std::size_t i = 0; i < kWinAnsiHigh.size(); ++i)
        if (kWinAnsiHigh[i] != 0 && kWinAnsiHigh[i] == c) return char(0x80 + i);
    return '?';
}

} // namespace

// Bold italic gives 1 + 2 = 3. The family decides the scale alone: a name containing "narrow", in
// upper or lower case, gets 0.82, and other families get Helvetica at full width.
StandardFace standardFace(const FontSpec& font) {
    const int index = (font.bold ? 1 : 0) + (font.italic ? 2 : 0);
    const bool narrow = asciiLower(font.family).find("narrow") != std::string::npos;
    return {kFaceNames[index], index, narrow ? kNarrowScale : 1.0};
}

// index must lie in 0 to 3, as standardFace produces it.
const char* standardFaceName(int index) {
    return kFaceNames[index];
}

// Joins the payload bits of a sequence whose length comes from utf8SequenceLength: the bytes C3 A7
// give 3 << 6 | 0x27 = 0xE7, the letter "ç". i must be inside the text on entry.
char32_t readCodePoint(std::string_view utf8, std::size_t& i) {
    const std::size_t n = utf8SequenceLength(utf8, i);
    const auto b = [&](std::size_t k) { return char32_t(static_cast<unsigned char>(utf8[i + k])); };
    char32_t c = 0xFFFD;
    if (n == 1) c = b(0);
    if (n == 2) c = (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
    if (n == 3) c = (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
    if (n == 4) c = (b(0) & 0x07) << 18 | (b(1) & 0x3F) << 12 | (b(2) & 0x3F) << 6 | (b(3) & 0x3F);
    // A length of 0 still moves one byte, so a loop such as the one in winAnsiBytes reaches the
    // end on broken input.
    i += n == 0 ? 1 : n;
    return c;
}

std::string winAnsiBytes(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();)
        out += winAnsiCode(readCodePoint(utf8, i));
    return out;
}

// Sums whole thousandths and scales once at the end: "10" in the regular face at 9 points is 1112
// units, so 10.008 points, or about 8.21 with the narrow scale of 0.82.
double textWidthPoints(std::string_view winAnsi, const StandardFace& face, double pointSize) {
    // Indexes 1 and 3 are the bold faces; the oblique ones share the widths of their upright
    // partners.
    const auto& widths = (face.index & 1) ? kHelveticaBold : kHelvetica;
    long units = 0;
    for (const char ch : winAnsi) {
        // char may be signed, so without the cast an accented byte such as 0xE7 could become a
        // huge index. Codes below 32 have no table entry and add no width.
        const unsigned code = static_cast<unsigned char>(ch);
        if (code >= 32) units += widths[code - 32];
    }
    return double(units) * pointSize / 1000.0 * face.horizontalScale;
}

} // namespace sorvane::report

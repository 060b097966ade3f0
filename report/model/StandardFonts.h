#pragma once
// The PDF standard fonts the report's pages use instead of embedding the designed ones:
// Helvetica and its bold and oblique faces for Arial, horizontally condensed for Arial
// Narrow. Texts are written in WinAnsi (Windows-1252) encoding, which every PDF reader
// knows for these fonts, so Portuguese accents print and extract as they are.
#include <string>
#include <string_view>

#include "report/model/DisplayList.h"

namespace sorvane::report {

// One face of a standard font as the page uses it.
struct StandardFace {
    const char* baseFont;   // the PDF name: "Helvetica-BoldOblique"
    int index;              // 0 regular, 1 bold, 2 oblique, 3 bold oblique
    double horizontalScale; // 1 for Arial, below 1 for its narrow match
};

StandardFace standardFace(const FontSpec& font);
const char* standardFaceName(int index);

// The code point of UTF-8 text at i, moving i past it; an invalid byte reads as U+FFFD.
char32_t readCodePoint(std::string_view utf8, std::size_t& i);

// UTF-8 text in WinAnsi bytes; a character the encoding lacks becomes '?'.
std::string winAnsiBytes(std::string_view utf8);

// Width of WinAnsi bytes in the face at pointSize, in points (horizontal scale included).
double textWidthPoints(std::string_view winAnsi, const StandardFace& face, double pointSize);

// Line box of the face, as parts of the font size: the distance from the top of the line to
// the baseline and from the baseline to the bottom, as the designed font lays a line out.
inline constexpr double kAscent = 0.905;
inline constexpr double kDescent = 0.212;

} // namespace sorvane::report

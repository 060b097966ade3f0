#pragma once
// The prepared page as drawing operations that every back end carries out in order: the
// painter of the screen, printer and image, the PDF writer, and the Windows drawing code.
// Coordinates are millimetres from the sheet's top-left corner (margins included); font
// sizes are points.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "report/model/Report.h"

namespace sorvane::report {

// A solid rectangle.
struct FillItem {
    RectMm box;
    Colour colour;
};

// A straight line of the given width, ends cut flat.
struct LineItem {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double width = 0; // mm
    Colour colour;
};

struct FontSpec {
    std::string family; // as designed ("Arial", "Arial Narrow"); back ends pick a metric match
    double pointSize = 8.0;
    bool bold = false;
    bool italic = false;
};

// One line of text placed inside box by alignment; no word wrap. With clip set, nothing of
// it shows outside clipBox.
struct TextItem {
    RectMm box;     // where the text is aligned (the cell without its inner gap)
    RectMm clipBox; // the cell
    bool clip = true;
    std::string text;
    FontSpec font;
    Colour colour;
    Alignment alignment;
};

using DisplayItem = std::variant<FillItem, LineItem, TextItem>;

struct DisplayList {
    SizeMm sheet;                   // the paper
    std::vector<DisplayItem> items; // in drawing order
};

struct DisplayOptions {
    std::string highlight;  // name of an object to mark (the preview's find), empty for none
    bool paintPaper = true; // white sheet first
};

// Inner gap between a cell's edge and its text, in mm.
inline constexpr double kGapX = 0.53;
inline constexpr double kGapY = 0.26;
// Width of the report's lines (one pixel of the designer's screen), in mm.
inline constexpr double kLineWidth = 0.26;
// Colour of the object marked by the preview's find.
inline constexpr Colour kHighlightColour{255, 235, 59};

// The families to try for a designed font, best first: the family itself, then its metric
// match where one is known (Arial -> Liberation Sans, Arial Narrow -> Liberation Sans Narrow).
std::vector<std::string> fontFamiliesFor(std::string_view family);

// Where a rectangle of the page's content (mm from the printable area's corner) lands on the
// sheet: moved by the margins and shrunk by the page setup's content scale.
RectMm placedOnSheet(const Report& report, const RectMm& rect);

// The page as it is drawn: the paper, the band's fill, then object by object its fill (or
// the highlight) and its text; lines as lines. Empty texts draw nothing.
DisplayList buildDisplayList(const Report& report, const DisplayOptions& options = {});

} // namespace sorvane::report

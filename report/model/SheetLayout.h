#pragma once
// The page as one spreadsheet: the grid's cells with their content (figures as numbers, other
// texts as strings) and the distinct looks the cells use, in order of first use. The XML
// writer and every XLSX back end write this; only the file syntax is theirs.
#include <string>
#include <string_view>
#include <vector>

#include "platform/format/RegionalSettings.h"
#include "report/model/GridLayout.h"

namespace sorvane::report {

// The name of the report's sheet in workbooks.
inline constexpr const char* kSheetName = "Balancete";

// The number pattern of figure cells.
inline constexpr const char* kFigureNumberFormat = "#,##0.00";

// One distinct look of a cell (font, colours, alignment, number or text).
struct CellLook {
    std::string fontFamily;
    double fontSize = 0;
    bool bold = false;
    bool italic = false;
    Colour colour;
    Colour fill; // invalid: no fill
    Alignment alignment;
    bool number = false; // carries the figure pattern
    friend bool operator==(const CellLook&, const CellLook&) = default;
};

struct SheetCell {
    GridCell place;
    bool isNumber = false;
    double number = 0;     // when isNumber
    std::string_view text; // the object's text otherwise (may be empty)
    int look = 0;          // index into SheetLayout::looks
};

struct SheetLayout {
    GridLayout grid;
    std::vector<SheetCell> cells; // by row then column
    std::vector<CellLook> looks;  // in order of first use
    std::string sheetName;
    MarginsMm margins;
    bool landscape = true;
    int paperCode = 9; // the page setup's paper as workbooks number it (A4 = 9)
    double columnWidthMm(int c) const { return grid.columnEdges[c + 1] - grid.columnEdges[c]; }
    double rowHeightMm(int r) const { return grid.rowEdges[r + 1] - grid.rowEdges[r]; }
    // A column's width as workbooks count it: characters of the default font, about 7 pixels
    // at 96 dpi each after 5 pixels of padding (at least 0.1).
    double columnWidthCharacters(int c) const;
};

// Valid while report lives.
SheetLayout layoutSheet(const Report& report, const RegionalSettings& settings);

// A figure text ("1.234,56", "-0,50") as a number under settings; false when it is not one.
bool figureNumber(std::string_view text, const RegionalSettings& settings, double& value);

inline double mmToPoints(double mm) {
    return mm * 72.0 / 25.4;
}

} // namespace sorvane::report

/*
 * Turns a report into spreadsheet terms: layoutSheet takes the grid from layoutGrid and walks its
 * cells once, reading figure texts into numbers through figureNumber and giving each cell the
 * index of its look in a shared list. Sheet name, margins, orientation and paper code travel
 * alongside for the writers.
 */
#include "report/model/SheetLayout.h"

#include <algorithm>

#include "platform/format/NumberFormat.h"
#include "report/model/PageSetup.h"

namespace sorvane::report {

namespace {

bool isFigure(const ReportObject& o) {
    return o.role == CellRole::Value || o.role == CellRole::Percent;
}

std::string_view trimmed(std::string_view s) {
    constexpr std::string_view kBlanks = " \t\r\n\f\v";
    const std::size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

} // namespace

// Leaves value untouched on false. Thousand separators go first, wherever they stand, so with "."
// and "," the text "1.234,56" becomes "1234,56" and gives 1234.56.
bool figureNumber(std::string_view text, const RegionalSettings& settings, double& value) {
    std::string t(trimmed(text));
    if (t.empty()) return false;
    const std::string& thousands = settings.thousandSeparator;
    const std::string& decimal = settings.decimalSeparator;
    // Equal separators would cost the text its decimal one, and an empty separator would be found
    // again and again without end.
    if (!thousands.empty() && thousands != decimal)
        for (std::size_t at = t.find(thousands); at != std::string::npos; at = t.find(thousands, at))
            t.erase(at, thousands.size());
    // Only plain figures: digits, one decimal separator, a leading minus.
    for (char c : t)
        if (!(c >= '0' && c <= '9') && c != '-' && decimal.find(c) == std::string::npos) return false;
    const auto parsed = parseDecimal(t, settings);
    if (!parsed) return false;
    value = *parsed;
    return true;
}

// A column of 25.4 mm is 96 pixels, so (96 - 5) / 7 = 13 characters; below 5 pixels the formula
// turns negative and the floor applies.
double SheetLayout::columnWidthCharacters(int c) const {
    const double px = columnWidthMm(c) / 25.4 * 96.0;
    return std::max(0.1, (px - 5.0) / 7.0);
}

SheetLayout layoutSheet(const Report& report, const RegionalSettings& settings) {
    SheetLayout sheet;
    sheet.grid = layoutGrid(report);
    sheet.sheetName = kSheetName;
    sheet.margins = report.margins;
    sheet.landscape = report.landscape();
    if (const PaperSize* paper = paperOf(report.paperSize)) sheet.paperCode = paper->code;
    sheet.cells.reserve(sheet.grid.cells.size());
    for (const GridCell& place : sheet.grid.cells) {
        const ReportObject& o = *place.object;
        SheetCell cell;
        cell.place = place;
        cell.isNumber = isFigure(o) && figureNumber(o.text, settings, cell.number);
        cell.text = o.text;
        const CellLook look{o.fontFamily, o.fontSize, o.bold,      o.italic,
                            o.colour,     o.fill,     o.alignment, cell.isNumber};
        const auto it = std::find(sheet.looks.begin(), sheet.looks.end(), look);
        // Taken before push_back, which can invalidate the iterator; for a new look the distance
        // is the old size, the index it is about to get.
        cell.look = int(it - sheet.looks.begin());
        if (it == sheet.looks.end()) sheet.looks.push_back(look);
        sheet.cells.push_back(cell);
    }
    return sheet;
}

} // namespace sorvane::report

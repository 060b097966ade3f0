/*
 * Turns the all-stores grid into a worksheet and saves it as an XLSX file. allStoresSheet lays the
 * heading, the column titles and the grid's lines out on a fixed lattice of rows and columns, and
 * SheetBuilder appends the cells and shares their looks. The cells refer to texts held by the grid
 * and by the sheet's own caption list, so both must outlive any use of the layout. exportAllStores
 * settles and checks the path first, then builds the whole workbook in memory, then writes it.
 */
#include "dashboard/model/AllStoresExport.h"

#include <algorithm>

#include "detail/model/DetailExport.h"
#include "report/model/PrintCommand.h"
#include "report/model/SafeWrite.h"
#include "report/model/XlsxWriter.h"

namespace sorvane {

namespace {

using report::CellLook;
using report::SheetCell;

constexpr double kCaptionWidthMm = 58;
constexpr double kNumberWidthMm = 27;
constexpr double kRowHeightMm = 5.2;
constexpr int kHeadingRow = 0;
constexpr int kTitleRow = 1;
constexpr int kFirstLineRow = 2;
// A caption's indentation: the panel indents each level; a sheet cell holds it as spaces.
constexpr std::string_view kIndent = "   ";

report::Colour colourOf(Rgb c) {
    return report::Colour(c.r, c.g, c.b);
}

// Adds cells to a sheet, with each distinct look once.
class SheetBuilder {
public:
    explicit SheetBuilder(report::SheetLayout& sheet) : sheet_(sheet) {}

    // Keeps only a reference to the text's characters, so the caller must pass a string that lives
    // as long as the layout. A span above 1 stretches the one cell over the columns to its right.
    void text(int row, int column, std::string_view text, const CellLook& look, int columnSpan = 1) {
        SheetCell c;
        c.place = report::GridCell{nullptr, row, column, 1, columnSpan};
        c.text = text;
        c.look = lookIndex(look);
        sheet_.cells.push_back(c);
    }
    void number(int row, int column, double value, const CellLook& look) {
        SheetCell c;
        c.place = report::GridCell{nullptr, row, column, 1, 1};
        c.isNumber = true;
        c.number = value;
        c.look = lookIndex(look);
        sheet_.cells.push_back(c);
    }

private:
    // Returns the position of an equal look, or appends this one and returns its new position.
    // With an empty list the heading takes 0, the left-aligned title 1 and the first right-aligned
    // title 2, which the remaining titles then reuse.
    int lookIndex(const CellLook& look) {
        auto it = std::find(sheet_.looks.begin(), sheet_.looks.end(), look);
        if (it == sheet_.looks.end()) it = sheet_.looks.insert(sheet_.looks.end(), look);
        return int(it - sheet_.looks.begin());
    }
    report::SheetLayout& sheet_;
};

// The look that each cell starts from; callers change only what differs, so a font change here
// reaches the whole sheet.
CellLook baseLook() {
    CellLook look;
    look.fontFamily = "Calibri";
    look.fontSize = 10;
    look.colour = report::kBlack;
    look.alignment = {report::HAlign::Left, report::VAlign::Center};
    return look;
}

} // namespace

// The group's choice text stands where a single store's code would go, so the shared naming
// routine builds the name.
std::string allStoresExportName(const AllStoresGrid& grid) {
    report::PrintInput input;
    input.storeCode = std::string(kAllStoresChoice);
    input.calculationDate = grid.calculation;
    input.comparisonDate = grid.comparison;
    input.comparative = grid.comparing;
    return report::exportFileName(input) + ".xlsx";
}

AllStoresSheet allStoresSheet(const AllStoresGrid& grid) {
    AllStoresSheet out;
    report::SheetLayout& sheet = out.layout;
    sheet.sheetName = std::string(kAllStoresChoice);
    sheet.margins = {10, 10, 10, 10};
    sheet.landscape = true;
    const int columns = kAllStoresColumns + 1;
    const int rows = kFirstLineRow + int(grid.lines.size());
    sheet.grid.columnEdges.push_back(0);
    for (int c = 0; c < columns; ++c)
        sheet.grid.columnEdges.push_back(sheet.grid.columnEdges.back() +
                                         (c == 0 ? kCaptionWidthMm : kNumberWidthMm));
    // Edges bound the rows, so there is one more edge than rows: three grid lines give 5 rows and
    // 6 edges, the last at 26 mm.
    for (int r = 0; r <= rows; ++r)
        sheet.grid.rowEdges.push_back(r * kRowHeightMm);

    SheetBuilder add(sheet);
    CellLook heading = baseLook();
    heading.bold = true;
    heading.fontSize = 12;
    add.text(kHeadingRow, 0, grid.heading, heading, columns);

    CellLook title = baseLook();
    title.bold = true;
    title.fill = colourOf(kBandGrey);
    for (int c = 0; c < columns; ++c) {
        // One look is altered in turn, the caption column's title to the left and the others to
        // the right, above their numbers.
        title.alignment.horizontal = c == 0 ? report::HAlign::Left : report::HAlign::Right;
        add.text(kTitleRow, c, grid.columnTitles[std::size_t(c)], title);
    }

    // Section lines add no caption, so the line count is an upper bound and emplace_back never
    // reallocates. A reallocation would move the strings, and with them the characters of short
    // ones.
    out.captions.reserve(grid.lines.size());
    for (std::size_t i = 0; i < grid.lines.size(); ++i) {
        const AllStoresLine& line = grid.lines[i];
        const int row = kFirstLineRow + int(i);
        CellLook caption = baseLook();
        caption.bold = line.bold;
        caption.colour = colourOf(line.captionColour);
        if (line.fill) caption.fill = colourOf(*line.fill);
        if (line.kind == AllStoresLineKind::Section) {
            caption.alignment.horizontal = report::HAlign::Center;
            add.text(row, 0, line.caption, caption, columns);
            // A section is one cell across all columns; its store cells are not written.
            continue;
        }
        std::string indented;
        for (int l = 0; l < line.indent; ++l)
            indented += kIndent;
        indented += line.caption;
        // The cell must refer to the stored caption, not to the local string, which ends with this
        // pass of the loop.
        add.text(row, 0, out.captions.emplace_back(std::move(indented)), caption);
        for (int c = 0; c < kAllStoresColumns; ++c) {
            const AllStoresCell& cell = line.cells[std::size_t(c)];
            // An empty cell is left out rather than written as 0, so a missing figure stays
            // distinct from a true zero.
            if (!cell.value) continue;
            CellLook number = baseLook();
            number.number = true;
            // Bold marks the group's column alone; a line's own bold flag affects just its
            // caption.
            number.bold = c == kConsolidatedColumn;
            number.colour = colourOf(cell.colour);
            number.alignment.horizontal = report::HAlign::Right;
            // Column 0 holds the captions, so grid cell 0 lands in sheet column 1.
            add.number(row, c + 1, *cell.value, number);
        }
    }
    return out;
}

std::string allStoresWorkbook(const AllStoresGrid& grid) {
    // The temporary sheet lives until the full expression ends, so its captions are still there
    // while the document is made.
    return report::xlsxDocument(allStoresSheet(grid).layout);
}

std::string exportAllStores(const AllStoresGrid& grid, std::string utf8Path) {
    // The completed path is the one checked, written and returned, and it can differ from the
    // argument.
    std::string path = detailExportTarget(std::move(utf8Path)).path;
    report::checkTarget(path);
    report::writeWholeFile(path, allStoresWorkbook(grid));
    return path;
}

} // namespace sorvane

/*
 * Turns a report into one Excel 2003 XML document. spreadsheetXml lays the sheet out once, then
 * passes that layout and one XmlWriter over a single string to writeStyles and writeTable, and
 * adds the page setup itself. Styles and cells meet through styleId, which names a look by its
 * index in the layout. The writer streams, so an element's attributes have to be written before
 * any child or text, and each start needs its end. exportXml puts the finished string on disk.
 */
#include "report/model/XmlExport.h"

#include <vector>

#include "report/model/Markup.h"
#include "report/model/NumberText.h"
#include "report/model/SafeWrite.h"
#include "report/model/SheetLayout.h"
#include "report/model/XmlWriter.h"

namespace sorvane::report {

namespace {

const char* horizontal(HAlign a) {
    return a == HAlign::Right ? "Right" : a == HAlign::Center ? "Center" : "Left";
}

const char* vertical(VAlign a) {
    return a == VAlign::Center ? "Center" : a == VAlign::Bottom ? "Bottom" : "Top";
}

// Changes only the letters a to z ('f' - 'a' + 'A' gives 'F'), whatever the locale; digits and
// signs pass through.
std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

// A look's index as a style ID: look 0 is "s1". The definition in writeStyles and the reference in
// writeTable both come from here, so they can't drift apart.
std::string styleId(int look) {
    return "s" + std::to_string(look + 1);
}

// Writes one Style per look, in index order. Alignment, Font, Interior and NumberFormat are opened
// with empty(), which leaves the tag open for attributes; the next start() or end() closes it, so
// they have no end() of their own.
void writeStyles(XmlWriter& xml, const SheetLayout& sheet) {
    xml.start("Styles");
    for (std::size_t i = 0; i < sheet.looks.size(); ++i) {
        const CellLook& look = sheet.looks[i];
        xml.start("Style");
        xml.attribute("ss:ID", styleId(int(i)));
        xml.empty("Alignment");
        xml.attribute("ss:Horizontal", horizontal(look.alignment.horizontal));
        xml.attribute("ss:Vertical", vertical(look.alignment.vertical));
        xml.empty("Font");
        xml.attribute("ss:FontName", look.fontFamily);
        xml.attribute("ss:Size", shortestText(look.fontSize));
        if (look.bold) xml.attribute("ss:Bold", "1");
        if (look.italic) xml.attribute("ss:Italic", "1");
        xml.attribute("ss:Color", upper(look.colour.name()));
        // An invalid fill colour means no fill: the Interior element is left out altogether.
        if (look.fill.isValid()) {
            xml.empty("Interior");
            xml.attribute("ss:Color", upper(look.fill.name()));
            xml.attribute("ss:Pattern", "Solid");
        }
        if (look.number) {
            xml.empty("NumberFormat");
            xml.attribute("ss:Format", kFigureNumberFormat);
        }
        // Closes the pending empty element first, Interior or Font for example, and then the
        // Style.
        xml.end();
    }
    xml.end();
}

// Walks the rows with one index into sheet.cells, so the cells must be sorted by row and, within a
// row, by column. A cell whose row lies before the current one would stop the walk there, and the
// cells after it would not be written.
void writeTable(XmlWriter& xml, const SheetLayout& sheet) {
    const GridLayout& grid = sheet.grid;
    xml.start("Table");
    xml.attribute("ss:ExpandedColumnCount", std::to_string(grid.columns()));
    xml.attribute("ss:ExpandedRowCount", std::to_string(grid.rows()));
    xml.attribute("x:FullColumns", "1");
    xml.attribute("x:FullRows", "1");
    for (int c = 0; c < grid.columns(); ++c) {
        xml.empty("Column");
        // Column widths and row heights go out in points: 25.4 mm is 72 points.
        xml.attribute("ss:Width", fixedText(mmToPoints(sheet.columnWidthMm(c)), 2));
    }
    std::size_t next = 0;
    for (int r = 0; r < grid.rows(); ++r) {
        // A row is written even when no cell starts in it: rows carry no index, so leaving one out
        // would move the rows below it up.
        xml.start("Row");
        xml.attribute("ss:Height", fixedText(mmToPoints(sheet.rowHeightMm(r)), 2));
        int column = 0; // next column written without an index
        for (; next < sheet.cells.size() && sheet.cells[next].place.row == r; ++next) {
            const SheetCell& cell = sheet.cells[next];
            const GridCell& at = cell.place;
            xml.start("Cell");
            // A cell without ss:Index follows the one before it. After a cell at column 0 spanning
            // 2, column is 2: a cell at 2 needs no index, while one at 3 gets ss:Index="4",
            // counted from 1. This also steps over columns covered by a merge from the row above.
            if (at.column != column) xml.attribute("ss:Index", std::to_string(at.column + 1));
            // The merge attributes count the cells added to the first one: a span of 3 columns is
            // written as 2.
            if (at.columnSpan > 1) xml.attribute("ss:MergeAcross", std::to_string(at.columnSpan - 1));
            if (at.rowSpan > 1) xml.attribute("ss:MergeDown", std::to_string(at.rowSpan - 1));
            xml.attribute("ss:StyleID", styleId(cell.look));
            // A cell with neither number nor text still gets its Cell element, without Data, so
            // that its style and merge are kept.
            if (cell.isNumber) {
                xml.start("Data");
                xml.attribute("ss:Type", "Number");
                xml.text(shortestText(cell.number));
                xml.end();
            } else if (!cell.text.empty()) {
                xml.start("Data");
                xml.attribute("ss:Type", "String");
                xml.text(cell.text);
                xml.end();
            }
            xml.end(); // Cell
            column = at.column + at.columnSpan;
        }
        xml.end(); // Row
    }
    xml.end(); // Table
}

} // namespace

std::string spreadsheetXml(const Report& report, const RegionalSettings& settings) {
    const SheetLayout sheet = layoutSheet(report, settings);
    std::string out;
    out.reserve(64 * 1024);
    XmlWriter xml(out);
    xml.declaration();
    // Lets Windows hand the .xml file to Excel instead of the program registered for plain XML.
    xml.instruction("mso-application", "progid=\"Excel.Sheet\"");
    xml.start("Workbook");
    xml.attribute("xmlns:ss", "urn:schemas-microsoft-com:office:spreadsheet");
    xml.attribute("xmlns:x", "urn:schemas-microsoft-com:office:excel");
    // The default namespace covers unprefixed elements such as Table, but XML never applies it to
    // attributes. That is why the same address is also bound to ss: and the attributes carry the
    // prefix.
    xml.attribute("xmlns", "urn:schemas-microsoft-com:office:spreadsheet");
    writeStyles(xml, sheet);

    xml.start("Worksheet");
    xml.attribute("ss:Name", sheet.sheetName);
    writeTable(xml, sheet);
    xml.start("x:WorksheetOptions");
    xml.start("x:PageSetup");
    xml.empty("x:Layout");
    xml.attribute("x:Orientation", sheet.landscape ? "Landscape" : "Portrait");
    xml.empty("x:PageMargins");
    // Page margins are in inches: 12.7 mm / 25.4 gives 0.5.
    const double inch = 25.4;
    xml.attribute("x:Left", fixedText(sheet.margins.left / inch, 3));
    xml.attribute("x:Right", fixedText(sheet.margins.right / inch, 3));
    xml.attribute("x:Top", fixedText(sheet.margins.top / inch, 3));
    xml.attribute("x:Bottom", fixedText(sheet.margins.bottom / inch, 3));
    xml.end(); // PageSetup
    xml.start("x:Print");
    xml.empty("x:ValidPrinterInfo");
    xml.start("x:PaperSizeIndex");
    xml.text(std::to_string(sheet.paperCode));
    xml.end();
    xml.end(); // Print
    xml.end(); // WorksheetOptions
    xml.end(); // Worksheet
    xml.end(); // Workbook
    xml.finish();
    return out;
}

// The document is complete in memory before writeWholeFile gets the path, so an exception while
// building it leaves a file already there untouched.
void exportXml(const Report& report, const std::string& path, const RegionalSettings& settings) {
    writeWholeFile(path, spreadsheetXml(report, settings));
}

} // namespace sorvane::report

/*
 * Builds an XLSX workbook with one sheet from a report. writeXlsx checks the target, lays the
 * report out and hands the finished bytes to writeWholeFile; xlsxDocument produces the XML parts
 * from the same SheetLayout and packs them into a zip. The parts refer to one another by number:
 * cells name styles by look index + 1 and texts by their position in the shared strings. The
 * functions that write and use such numbers must therefore change together.
 */
#include "report/model/XlsxWriter.h"

#include <algorithm>
#include <map>

#include "platform/format/Text.h"
#include "report/model/NumberText.h"
#include "report/model/SafeWrite.h"
#include "report/model/XmlWriter.h"
#include "report/model/ZipArchive.h"

namespace sorvane::report {

namespace {

constexpr const char* kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* kRelationNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kPackageRelationNs = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr int kFigureFormatId = 164; // the first id for a workbook's own number formats

// Wraps one part's body between the XML declaration and finish. The writer appends to out, so
// finish has to run before out is returned.
std::string document(void (*body)(XmlWriter&, const SheetLayout&), const SheetLayout& layout) {
    std::string out;
    XmlWriter xml(out);
    xml.declaration();
    body(xml, layout);
    xml.finish();
    return out;
}

void contentTypes(XmlWriter& xml, const SheetLayout&) {
    const std::string office = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
    xml.start("Types");
    xml.attribute("xmlns", "http://schemas.openxmlformats.org/package/2006/content-types");
    xml.empty("Default");
    xml.attribute("Extension", "rels");
    xml.attribute("ContentType", "application/vnd.openxmlformats-package.relationships+xml");
    xml.empty("Default");
    xml.attribute("Extension", "xml");
    xml.attribute("ContentType", "application/xml");
    // These names must match the paths xlsxDocument gives the zip entries, with a leading slash; a
    // part added there needs its type here.
    const std::pair<const char*, const char*> parts[] = {
        {"/xl/workbook.xml", "sheet.main+xml"},
        {"/xl/worksheets/sheet1.xml", "worksheet+xml"},
        {"/xl/styles.xml", "styles+xml"},
        {"/xl/sharedStrings.xml", "sharedStrings+xml"},
    };
    for (const auto& [part, type] : parts) {
        xml.empty("Override");
        xml.attribute("PartName", part);
        xml.attribute("ContentType", office + type);
    }
    xml.end();
}

// Ids follow the array order, starting at rId1, and the first member of a pair is the last segment
// of the relationship type.
void relationships(XmlWriter& xml, const std::pair<const char*, const char*>* targets, std::size_t count) {
    xml.start("Relationships");
    xml.attribute("xmlns", kPackageRelationNs);
    for (std::size_t i = 0; i < count; ++i) {
        xml.empty("Relationship");
        xml.attribute("Id", "rId" + std::to_string(i + 1));
        xml.attribute("Type", std::string(kRelationNs) + "/" + targets[i].first);
        xml.attribute("Target", targets[i].second);
    }
    xml.end();
}

void packageRelationships(XmlWriter& xml, const SheetLayout&) {
    const std::pair<const char*, const char*> targets[] = {{"officeDocument", "xl/workbook.xml"}};
    relationships(xml, targets, 1);
}

void workbookRelationships(XmlWriter& xml, const SheetLayout&) {
    // The worksheet must stay first: workbook refers to it as rId1.
    const std::pair<const char*, const char*> targets[] = {{"worksheet", "worksheets/sheet1.xml"},
                                                           {"styles", "styles.xml"},
                                                           {"sharedStrings", "sharedStrings.xml"}};
    relationships(xml, targets, 3);
}

void workbook(XmlWriter& xml, const SheetLayout& layout) {
    xml.start("workbook");
    xml.attribute("xmlns", kMainNs);
    xml.attribute("xmlns:r", kRelationNs);
    xml.start("sheets");
    xml.empty("sheet");
    xml.attribute("name", sheetName(layout.sheetName));
    xml.attribute("sheetId", "1");
    xml.attribute("r:id", "rId1");
    xml.end();
    xml.end();
}

// Opaque ARGB in hexadecimal, two digits per channel: 200 gives 200 >> 4 = 12 and 200 & 15 = 8, so
// "C8". Channels must lie in 0 to 255, or the digit lookup leaves the string.
std::string argb(const Colour& c) {
    static const char* hex = "0123456789ABCDEF";
    std::string out = "FF";
    for (const int v : {c.red(), c.green(), c.blue()}) {
        out += hex[v >> 4];
        out += hex[v & 15];
    }
    return out;
}

const char* horizontal(HAlign a) {
    return a == HAlign::Right ? "right" : a == HAlign::Center ? "center" : "left";
}

const char* vertical(VAlign a) {
    return a == VAlign::Center ? "center" : a == VAlign::Bottom ? "bottom" : "top";
}

// Style 0 is the workbook's default; look i is cell style i + 1 with font i + 1. Fills 0 and
// 1 are the two every workbook has; filled looks add theirs in order.
void styles(XmlWriter& xml, const SheetLayout& layout) {
    // The schema fixes the order of the sections: number formats, fonts, fills, borders, then the
    // style tables that refer to them by position.
    xml.start("styleSheet");
    xml.attribute("xmlns", kMainNs);
    xml.start("numFmts");
    xml.attribute("count", "1");
    xml.empty("numFmt");
    xml.attribute("numFmtId", std::to_string(kFigureFormatId));
    xml.attribute("formatCode", kFigureNumberFormat);
    xml.end();

    xml.start("fonts");
    // One more than the looks, for the default font written first; this is what shifts look i to
    // font i + 1.
    xml.attribute("count", std::to_string(layout.looks.size() + 1));
    xml.start("font");
    xml.empty("sz");
    xml.attribute("val", "10");
    xml.empty("name");
    xml.attribute("val", "Arial");
    xml.end();
    for (const CellLook& look : layout.looks) {
        xml.start("font");
        if (look.bold) xml.empty("b");
        if (look.italic) xml.empty("i");
        xml.empty("sz");
        xml.attribute("val", fourDigitsText(look.fontSize));
        xml.empty("color");
        // A look without a valid colour is written in black.
        xml.attribute("rgb", argb(look.colour.isValid() ? look.colour : kBlack));
        xml.empty("name");
        xml.attribute("val", look.fontFamily);
        xml.end();
    }
    xml.end();

    // Looks without a fill keep 0, the "none" pattern. With fills on the second and fourth of four
    // looks, fillOf becomes 0, 2, 0, 3 and the count 4.
    std::vector<int> fillOf(layout.looks.size(), 0);
    int fills = 2;
    for (std::size_t i = 0; i < layout.looks.size(); ++i)
        if (layout.looks[i].fill.isValid()) fillOf[i] = fills++;
    xml.start("fills");
    xml.attribute("count", std::to_string(fills));
    for (const char* pattern : {"none", "gray125"}) {
        xml.start("fill");
        xml.empty("patternFill");
        xml.attribute("patternType", pattern);
        xml.end();
    }
    // Must visit the looks in the same order and with the same test as the numbering above, or
    // cells would pick up another look's fill.
    for (const CellLook& look : layout.looks) {
        if (!look.fill.isValid()) continue;
        xml.start("fill");
        xml.start("patternFill");
        xml.attribute("patternType", "solid");
        // In a solid pattern the foreground colour is the one that fills the cell.
        xml.empty("fgColor");
        xml.attribute("rgb", argb(look.fill));
        xml.empty("bgColor");
        xml.attribute("indexed", "64");
        xml.end();
        xml.end();
    }
    xml.end();

    xml.start("borders");
    xml.attribute("count", "1");
    xml.start("border");
    for (const char* side : {"left", "right", "top", "bottom", "diagonal"})
        xml.empty(side);
    xml.end();
    xml.end();

    xml.start("cellStyleXfs");
    xml.attribute("count", "1");
    xml.empty("xf");
    for (const char* a : {"numFmtId", "fontId", "fillId", "borderId"})
        xml.attribute(a, "0");
    xml.end();

    xml.start("cellXfs");
    xml.attribute("count", std::to_string(layout.looks.size() + 1));
    // Cell style 0, the default for cells that name no style; the looks follow it from 1.
    xml.empty("xf");
    for (const char* a : {"numFmtId", "fontId", "fillId", "borderId", "xfId"})
        xml.attribute(a, "0");
    for (std::size_t i = 0; i < layout.looks.size(); ++i) {
        const CellLook& look = layout.looks[i];
        xml.start("xf");
        xml.attribute("numFmtId", look.number ? std::to_string(kFigureFormatId) : "0");
        xml.attribute("fontId", std::to_string(i + 1));
        xml.attribute("fillId", std::to_string(fillOf[i]));
        xml.attribute("borderId", "0");
        xml.attribute("xfId", "0");
        // The apply flags tell the spreadsheet program to take the property from this entry rather
        // than from the base style.
        if (look.number) xml.attribute("applyNumberFormat", "1");
        xml.attribute("applyFont", "1");
        if (look.fill.isValid()) xml.attribute("applyFill", "1");
        xml.attribute("applyAlignment", "1");
        xml.empty("alignment");
        xml.attribute("horizontal", horizontal(look.alignment.horizontal));
        xml.attribute("vertical", vertical(look.alignment.vertical));
        xml.end();
    }
    xml.end();

    xml.start("cellStyles");
    xml.attribute("count", "1");
    xml.empty("cellStyle");
    xml.attribute("name", "Normal");
    xml.attribute("xfId", "0");
    xml.attribute("builtinId", "0");
    xml.end();
    xml.end();
}

// Column letters for a zero-based column. There is no zero digit, hence the n - 1 in both steps:
// column 25 gives "Z", and column 26 starts with n = 27, yields "A", goes on with n = 1 and gives
// "AA".
std::string columnName(int column) {
    std::string name;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        name.insert(name.begin(), char('A' + (n - 1) % 26));
    return name;
}

// What one cell of the sheet holds: a layout cell's content at its top-left corner, its
// look alone on the rest of a merged range.
struct SheetEntry {
    // Points into SheetLayout::cells, so the layout must stay alive and unchanged while entries
    // are used.
    const SheetCell* cell;
    bool origin;
};

// The texts of the string cells in order of first use, and each string cell's index.
struct SharedStrings {
    std::vector<std::string_view> texts;
    // Keyed by the cell's address, so lookups work only with cells of the very layout the table
    // was built from.
    std::map<const SheetCell*, std::size_t> indexOf;
};

// Equal texts share one index: "A", "B", "A" gives two texts and the indexes 0, 1, 0. Called once
// for the strings part and once for the worksheet; both calls walk the cells in the same order,
// which is why the indexes agree across the two parts.
SharedStrings sharedStrings(const SheetLayout& layout) {
    SharedStrings out;
    std::map<std::string_view, std::size_t> seen;
    for (const SheetCell& cell : layout.cells) {
        // worksheet writes a string reference under the opposite of this test; the two must stay
        // in step, or its lookup with at() throws.
        if (cell.isNumber || cell.text.empty()) continue;
        const auto [it, added] = seen.emplace(cell.text, out.texts.size());
        if (added) out.texts.push_back(cell.text);
        out.indexOf[&cell] = it->second;
    }
    return out;
}

void sheetStrings(XmlWriter& xml, const SheetLayout& layout) {
    const SharedStrings strings = sharedStrings(layout);
    xml.start("sst");
    xml.attribute("xmlns", kMainNs);
    // count is the number of cells that use a string, uniqueCount the number of different texts.
    xml.attribute("count", std::to_string(strings.indexOf.size()));
    xml.attribute("uniqueCount", std::to_string(strings.texts.size()));
    for (const std::string_view text : strings.texts) {
        xml.start("si");
        xml.start("t");
        // Keeps leading and trailing blanks, which spreadsheet programs may otherwise drop.
        xml.attribute("xml:space", "preserve");
        xml.text(text);
        xml.end();
        xml.end();
    }
    xml.end();
}

double inches(double mm) {
    return mm / 25.4;
}

// Spreads the layout cells over the positions they cover, then writes rows, merges and page setup.
// The order of the elements is fixed by the schema, so a new one has to go in its proper place.
void worksheet(XmlWriter& xml, const SheetLayout& layout) {
    const int rows = layout.grid.rows(), columns = layout.grid.columns();
    // The map keeps each row sorted by column, the order in which the cells of a row have to be
    // written.
    std::vector<std::map<int, SheetEntry>> byRow(std::size_t(rows > 0 ? rows : 0));
    for (const SheetCell& cell : layout.cells) {
        const GridCell& at = cell.place;
        // Rows beyond the grid are cut off so that byRow is not overrun. emplace keeps an existing
        // entry, so where two cells cover one position the earlier one in the layout wins.
        for (int r = at.row; r < at.row + at.rowSpan && r < rows; ++r)
            for (int c = at.column; c < at.column + at.columnSpan; ++c)
                byRow[std::size_t(r)].emplace(c, SheetEntry{&cell, r == at.row && c == at.column});
    }
    const SharedStrings strings = sharedStrings(layout);

    xml.start("worksheet");
    xml.attribute("xmlns", kMainNs);
    xml.attribute("xmlns:r", kRelationNs);
    xml.start("sheetPr");
    xml.empty("pageSetUpPr");
    // Turns on fitting to pages; without it the fitToWidth and fitToHeight values at the end have
    // no effect.
    xml.attribute("fitToPage", "1");
    xml.end();
    if (rows > 0 && columns > 0) {
        xml.empty("dimension");
        xml.attribute("ref", "A1:" + cellReference(rows - 1, columns - 1));
    }
    xml.start("sheetViews");
    xml.empty("sheetView");
    xml.attribute("showGridLines", "0");
    xml.attribute("workbookViewId", "0");
    xml.end();
    xml.empty("sheetFormatPr");
    xml.attribute("defaultRowHeight", "12.75");
    // An empty cols element is not valid, so a grid without columns leaves it out; mergeCells
    // below is handled the same way.
    if (columns > 0) {
        xml.start("cols");
        // Columns count from 1 in the file and from 0 in the grid; min and max are equal because
        // each entry describes a single column.
        for (int c = 0; c < columns; ++c) {
            xml.empty("col");
            xml.attribute("min", std::to_string(c + 1));
            xml.attribute("max", std::to_string(c + 1));
            xml.attribute("width", fixedText(layout.columnWidthCharacters(c), 2));
            xml.attribute("customWidth", "1");
        }
        xml.end();
    }
    xml.start("sheetData");
    for (int r = 0; r < rows; ++r) {
        xml.start("row");
        xml.attribute("r", std::to_string(r + 1));
        // Heights are in points, so a row of 25.4 mm gets 72. customHeight keeps the program from
        // fitting the row to its text.
        xml.attribute("ht", fixedText(mmToPoints(layout.rowHeightMm(r)), 2));
        xml.attribute("customHeight", "1");
        for (const auto& [c, entry] : byRow[std::size_t(r)]) {
            const SheetCell& cell = *entry.cell;
            // Content belongs to the top-left position alone. The other positions of a merged
            // range, and cells with empty text, become empty elements that carry just the style,
            // so fills cover the whole range.
            const bool number = entry.origin && cell.isNumber;
            const bool text = entry.origin && !cell.isNumber && !cell.text.empty();
            if (number || text) {
                xml.start("c");
            } else {
                xml.empty("c");
            }
            xml.attribute("r", cellReference(r, c));
            xml.attribute("s", std::to_string(cell.look + 1));
            // Type "s" makes the value an index into the shared strings; without it the index
            // would show up as a number.
            if (text) xml.attribute("t", "s");
            if (number || text) {
                xml.start("v");
                xml.text(number ? figureValueText(cell.number) : std::to_string(strings.indexOf.at(&cell)));
                xml.end();
                // Closes the cell opened with start; the branch that used empty has nothing left
                // to close.
                xml.end();
            }
        }
        xml.end();
    }
    xml.end();

    std::vector<const GridCell*> merges;
    for (const SheetCell& cell : layout.cells)
        if (cell.place.rowSpan > 1 || cell.place.columnSpan > 1) merges.push_back(&cell.place);
    if (!merges.empty()) {
        xml.start("mergeCells");
        xml.attribute("count", std::to_string(merges.size()));
        for (const GridCell* at : merges) {
            xml.empty("mergeCell");
            // Both corners are inclusive, hence the - 1: a cell at row 0, column 0 spanning one
            // row and three columns gives "A1:C1".
            xml.attribute("ref",
                          cellReference(at->row, at->column) + ":" +
                              cellReference(at->row + at->rowSpan - 1, at->column + at->columnSpan - 1));
        }
        xml.end();
    }
    // Margins are stored in inches: 12.7 mm becomes 0.5.
    xml.empty("pageMargins");
    xml.attribute("left", fixedText(inches(layout.margins.left), 4));
    xml.attribute("right", fixedText(inches(layout.margins.right), 4));
    xml.attribute("top", fixedText(inches(layout.margins.top), 4));
    xml.attribute("bottom", fixedText(inches(layout.margins.bottom), 4));
    xml.attribute("header", "0");
    xml.attribute("footer", "0");
    xml.empty("pageSetup");
    xml.attribute("paperSize", std::to_string(layout.paperCode));
    xml.attribute("orientation", layout.landscape ? "landscape" : "portrait");
    // One page wide and one page high: the sheet prints on a single page.
    xml.attribute("fitToWidth", "1");
    xml.attribute("fitToHeight", "1");
    xml.end();
}

} // namespace

// Fits a name to the rules for sheet names: the forbidden characters become '_', so "A/B" gives
// "A_B", and an empty name falls back to "Planilha1".
std::string sheetName(const std::string& name) {
    constexpr std::string_view forbidden = "[]:*?/\\";
    std::string out;
    // count runs over characters and i over bytes, so the cut after 31 characters does not split
    // an accented letter.
    for (std::size_t i = 0, count = 0; i < name.size() && count < 31; ++count) {
        // A length of 0, from a byte that starts no valid sequence, counts as 1, so the loop moves
        // on.
        const std::size_t n = std::max<std::size_t>(utf8SequenceLength(name, i), 1);
        if (n == 1 && forbidden.find(name[i]) != std::string_view::npos)
            out += '_';
        else
            out.append(name, i, n);
        i += n;
    }
    return out.empty() ? "Planilha1" : out;
}

// Takes zero-based positions, so row 0, column 0 is "A1".
std::string cellReference(int row, int column) {
    return columnName(column) + std::to_string(row + 1);
}

// The paths must agree with contentTypes and the two relationship parts, and all bodies must get
// the same layout, since style and string numbers are worked out separately in each part.
std::string xlsxDocument(const SheetLayout& layout) {
    ZipArchive zip;
    zip.add("[Content_Types].xml", document(contentTypes, layout));
    zip.add("_rels/.rels", document(packageRelationships, layout));
    zip.add("xl/workbook.xml", document(workbook, layout));
    zip.add("xl/_rels/workbook.xml.rels", document(workbookRelationships, layout));
    zip.add("xl/worksheets/sheet1.xml", document(worksheet, layout));
    zip.add("xl/styles.xml", document(styles, layout));
    zip.add("xl/sharedStrings.xml", document(sheetStrings, layout));
    return zip.finish();
}

void writeXlsx(const Report& report, const std::string& utf8Path, const RegionalSettings& settings) {
    // Comes first so that an unusable target is reported before the layout and the archive are
    // built.
    checkTarget(utf8Path);
    writeWholeFile(utf8Path, xlsxDocument(layoutSheet(report, settings)));
}

} // namespace sorvane::report

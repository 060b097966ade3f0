/*
 * Turns a bound detail table into a spreadsheet workbook or a semicolon-separated text, and
 * proposes the file's name. For a workbook, the column types first fix the cell styles, then the
 * sheet's XML is written in one pass that also collects the shared strings, and the parts are
 * zipped in memory. The string table can only be written after the sheet, because writing the
 * sheet is what fills it. Both formats walk the rows by visible position, but only the workbook
 * carries the filter and total lines. The finished bytes reach the disk in a single write at the
 * end.
 */
#include "detail/model/DetailExport.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <map>
#include <optional>
#include <unordered_map>

#include "detail/model/DetailModel.h"
#include "protocol/Stores.h"
#include "report/model/Markup.h"
#include "report/model/NumberText.h"
#include "report/model/PrintCommand.h"
#include "report/model/SafeWrite.h"
#include "report/model/XlsxWriter.h"
#include "report/model/ZipArchive.h"

namespace sorvane {

namespace {

using report::Escape;

constexpr const char* kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* kRelationNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr int kFirstOwnFormat = 164; // the first id for a workbook's own number formats
// A detail holds up to some hundred thousand rows: deflate at its fastest keeps the export
// quick for a somewhat larger file.
constexpr int kPackingLevel = 1;

// ---- Proposed name ---------------------------------------------------------------------

// A route day "2019-9-01" as "01-09-2019"; any other text is kept as it is.
std::string nameDay(std::string_view routeDay) {
    // Filled in route order: year, month, day. from_chars reads "01" as 1, so the zero padding is
    // put back when the name is built.
    int parts[3] = {};
    const char* p = routeDay.data();
    const char* end = p + routeDay.size();
    for (int i = 0; i < 3; ++i) {
        const auto [next, ec] = std::from_chars(p, end, parts[i]);
        // The first two numbers must be followed by a dash and the third by the end of the text.
        // The numbers are not checked against the calendar: "2019-13-40" comes out as
        // "40-13-2019". An empty text fails at the first number and is returned empty.
        if (ec != std::errc() || (i < 2 && (next == end || *next != '-')) || (i == 2 && next != end))
            return std::string(routeDay);
        p = next + (i < 2 ? 1 : 0);
    }
    const auto two = [](int n) { return (n < 10 ? "0" : "") + std::to_string(n); };
    return two(parts[2]) + '-' + two(parts[1]) + '-' + std::to_string(parts[0]);
}

// Gives the code listed for a store key, or the key itself in capitals when the list doesn't have
// it. Only a to z are raised, so the bytes of accented letters stay intact.
std::string storeCodeOf(std::string_view key) {
    for (const protocol::Store& s : protocol::kStores)
        if (s.key == key) return std::string(s.code);
    std::string code(key);
    std::transform(code.begin(), code.end(), code.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; });
    return code;
}

// ---- Workbook --------------------------------------------------------------------------

// A date as a workbook counts days: from 1899-12-30, the day before the first serial.
long long serialDay(Date d) {
    using namespace std::chrono;
    // 1900-01-01 gives 2 and 2019-09-01 gives 43709. Spreadsheet programs count a 29 February 1900
    // that never existed, so their serials agree with this count from 1900-03-01 (61) onwards.
    return (sys_days(d) - sys_days(year(1899) / December / 30)).count();
}

double serialDateTime(DateTime dt) {
    using namespace std::chrono;
    // floor, not a plain cast, which would round towards zero: for moments before 1970 the day
    // must still be the one that has begun, so that the fraction stays between 0 and 1. 18:00 is
    // 64,800,000 ms of 86,400,000, hence 0.75.
    const auto day = floor<days>(dt);
    const double fraction = double((dt - day).count()) / 86'400'000.0;
    return double(serialDay(year_month_day(day))) + fraction;
}

// A regional date or time pattern ("dd/MM/yyyy", "hh:mm:ss") as a workbook number format.
std::string workbookPattern(std::string_view pattern) {
    // "dd/MM/yyyy" becomes "dd/mm/yyyy". Months and minutes can share the small m, since a
    // workbook reads it as minutes when it stands next to hours or seconds.
    std::string out;
    for (const char c : pattern)
        out += c == 'M' || c == 'D' || c == 'Y' ? char(c - 'A' + 'a') : c == 'H' ? 'h' : c;
    return out;
}

// The number format a column's cells carry; empty for the workbook's general format.
std::string columnFormat(const TFieldDef& def, const RegionalSettings& rs) {
    switch (def.type) {
    case TFieldType::Integer:
        // Without a display format an integer column still gets "0", and so a style of its own,
        // while a float column without one falls back to the general format.
        return def.displayFormat.empty() ? "0" : def.displayFormat;
    case TFieldType::Float:
        return def.displayFormat;
    case TFieldType::Date:
        return workbookPattern(rs.shortDateFormat);
    case TFieldType::Time:
        return workbookPattern(rs.longTimeFormat);
    case TFieldType::DateTime:
        return workbookPattern(rs.shortDateFormat) + ' ' + workbookPattern(rs.longTimeFormat);
    case TFieldType::String:
        break;
    }
    return {};
}

// A column's width in characters: its title or its values' usual length, within bounds.
double columnWidth(const TFieldDef& def) {
    // size() counts bytes, so a title with accented letters comes out slightly wider than its
    // characters need.
    double width = double(def.displayTitle().size());
    switch (def.type) {
    case TFieldType::Integer:
    case TFieldType::Float:
        width = std::max(width, 14.0);
        break;
    case TFieldType::Date:
    case TFieldType::Time:
        width = std::max(width, 11.0);
        break;
    case TFieldType::DateTime:
        width = std::max(width, 19.0);
        break;
    case TFieldType::String:
        // A field without a size counts as 30 characters and a long one is cut to 40, but a longer
        // title still wins. Size 60 under an 8-letter title gives 40, plus the 2 of padding.
        width = std::max(width, std::min(double(def.size > 0 ? def.size : 30), 40.0));
        break;
    }
    return width + 2;
}

// The texts of the string cells, each once, in order of first use.
class SharedStrings {
public:
    // Returns the position a string cell refers to. The texts A, B, A give 0, 1, 0, with three
    // uses and two distinct texts.
    std::size_t indexOf(std::string_view text) {
        ++uses_;
        // The next free position is offered with the text; if the text is already known,
        // try_emplace ignores it and the earlier position is returned.
        const auto [it, added] = index_.try_emplace(std::string(text), texts_.size());
        if (added) texts_.push_back(&it->first);
        return it->second;
    }
    std::string document() const {
        std::string out = kXmlDeclaration;
        out += "<sst xmlns=\"";
        out += kMainNs;
        out += "\" count=\"" + std::to_string(uses_) + "\" uniqueCount=\"" + std::to_string(texts_.size()) +
               "\">";
        for (const std::string* text : texts_) {
            // Without the preserve attribute, a reader may drop blanks at the start or end of a
            // text.
            out += "<si><t xml:space=\"preserve\">";
            report::appendEscaped(out, *text, Escape::XmlText);
            out += "</t></si>";
        }
        out += "</sst>";
        return out;
    }

private:
    std::unordered_map<std::string, std::size_t> index_;
    // Points at the keys inside index_, which keep their addresses when the map rehashes. A copy
    // of this object would still point into the original's map.
    std::vector<const std::string*> texts_;
    std::size_t uses_ = 0;
};

// Cell styles: 0 the default, 1 the bold titles, then one per distinct number format.
struct Styles {
    std::vector<std::string> formats; // formats[i] is style i + 2, number format 164 + i
    std::vector<int> ofColumn;        // each column's style

    // Walks the columns in field order, so ofColumn can be indexed by column number. Columns with
    // the formats "0", "dd/mm/yyyy", "0" get the styles 2, 3, 2.
    Styles(const TMemTable& table, const RegionalSettings& rs) {
        for (const TFieldDef& def : table.fieldDefs()) {
            const std::string format = columnFormat(def, rs);
            if (format.empty()) {
                ofColumn.push_back(0);
                continue;
            }
            auto it = std::find(formats.begin(), formats.end(), format);
            // insert may move the vector's storage, so the iterator is taken anew from its result
            // before the position is computed.
            if (it == formats.end()) it = formats.insert(formats.end(), format);
            ofColumn.push_back(int(it - formats.begin()) + 2);
        }
    }

    std::string document() const {
        std::string out = kXmlDeclaration;
        out += "<styleSheet xmlns=\"";
        out += kMainNs;
        out += "\">";
        // The element is left out when there are no formats. When present it has to come before
        // the fonts, as the style sheet's schema fixes the order of its children.
        if (!formats.empty()) {
            out += "<numFmts count=\"" + std::to_string(formats.size()) + "\">";
            for (std::size_t i = 0; i < formats.size(); ++i) {
                out += "<numFmt numFmtId=\"" + std::to_string(kFirstOwnFormat + int(i)) + "\" formatCode=\"";
                report::appendEscaped(out, formats[i], Escape::XmlAttribute);
                out += "\"/>";
            }
            out += "</numFmts>";
        }
        // Font 0 is the plain one and font 1 the bold one of the titles. The first two fills are
        // reserved by spreadsheet programs, so both are written although the cells use only fill
        // 0.
        out += "<fonts count=\"2\"><font><sz val=\"10\"/><name val=\"Arial\"/></font>"
               "<font><b/><sz val=\"10\"/><name val=\"Arial\"/></font></fonts>"
               "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
               "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
               "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
               "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
               "borderId=\"0\"/></cellStyleXfs>";
        out += "<cellXfs count=\"" + std::to_string(formats.size() + 2) + "\">";
        out += "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
               "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>";
        // A cell names its style by position in this list. The two fixed entries above come first,
        // which puts format i at style i + 2, as ofColumn expects.
        for (std::size_t i = 0; i < formats.size(); ++i)
            out += "<xf numFmtId=\"" + std::to_string(kFirstOwnFormat + int(i)) +
                   "\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>";
        out += "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"
               "</cellStyles></styleSheet>";
        return out;
    }
};

// The worksheet's XML, written straight into one string: a detail can hold a hundred thousand
// rows, so no per-element bookkeeping.
class SheetWriter {
public:
    // Keeps references only: the output string and the string table must outlive the writer.
    SheetWriter(std::string& out, SharedStrings& strings) : out_(out), strings_(strings) {}

    // row_ counts from 1, as the sheet's row numbers do, and column_ from 0.
    void startRow() {
        ++row_;
        column_ = 0;
        out_ += "<row r=\"";
        out_ += std::to_string(row_);
        out_ += "\">";
    }
    void endRow() { out_ += "</row>"; }
    // Writes no cell but moves on a column. The gap is harmless because each written cell carries
    // its own reference.
    void skip() { ++column_; }
    // An empty text leaves no cell, just like a null, and takes no place in the shared strings.
    void text(std::string_view value, int style = 0) {
        if (value.empty()) return skip();
        open(style, true);
        out_ += std::to_string(strings_.indexOf(value));
        close();
    }
    // The literal goes in unescaped, so it must already be a plain number with a point as decimal
    // sign.
    void number(std::string_view literal, int style) {
        open(style, false);
        out_ += literal;
        close();
    }
    int row() const { return row_; }

private:
    void open(int style, bool shared) {
        out_ += "<c r=\"";
        // cellReference counts both from 0, hence row_ - 1: with row_ 3 and column_ 1 the cell is
        // B3.
        out_ += report::cellReference(row_ - 1, column_);
        out_ += '"';
        if (style != 0) {
            out_ += " s=\"";
            out_ += std::to_string(style);
            out_ += '"';
        }
        out_ += shared ? " t=\"s\"><v>" : "><v>";
        ++column_;
    }
    void close() { out_ += "</v></c>"; }

    std::string& out_;
    SharedStrings& strings_;
    int row_ = 0;
    int column_ = 0;
};

// Writes, from the top, the lines above, a blank row, the titles, the data rows, a blank row and
// the lines below. Each blank row appears only if its group of lines does. The string cells are
// entered in strings along the way.
std::string worksheet(const TMemTable& table, const DetailSheetTexts& texts, const Styles& styles,
                      SharedStrings& strings) {
    const int fields = table.fieldCount();
    std::string out = kXmlDeclaration;
    // An estimate of 28 bytes a cell, to avoid repeated growth: 100,000 rows of 10 fields reserve
    // about 28 MB. The casts come before the product so that it can't overflow an int.
    out.reserve(std::size_t(table.recordCount()) * std::size_t(fields) * 28 + 4096);
    out += "<worksheet xmlns=\"";
    out += kMainNs;
    out += "\" xmlns:r=\"";
    out += kRelationNs;
    out += "\">";
    // The sheet row of the column titles, counted from 1. With no lines above it is 1; with two
    // lines it is 4, after the lines in rows 1 and 2 and the blank row 3. It must match the rows
    // written below, or the frozen pane would split in the wrong place.
    const int titleRow = int(texts.above.size()) + (texts.above.empty() ? 1 : 2);
    // The titles stay in view while the rows scroll.
    out += "<sheetViews><sheetView workbookViewId=\"0\"><pane ySplit=\"" + std::to_string(titleRow) +
           "\" topLeftCell=\"" + report::cellReference(titleRow, 0) +
           "\" activePane=\"bottomLeft\" state=\"frozen\"/></sheetView></sheetViews>";
    // A cols element without any col is not valid, so a table without fields gets none.
    if (fields > 0) {
        out += "<cols>";
        for (int c = 0; c < fields; ++c)
            out += "<col min=\"" + std::to_string(c + 1) + "\" max=\"" + std::to_string(c + 1) +
                   "\" width=\"" + report::fixedText(columnWidth(table.fieldDef(c)), 2) +
                   "\" customWidth=\"1\"/>";
        out += "</cols>";
    }
    out += "<sheetData>";
    // Appends to the same string as the code around it, so the order of the statements is the
    // order of the XML.
    SheetWriter sheet(out, strings);
    for (const std::string& line : texts.above) {
        sheet.startRow();
        sheet.text(line, 1);
        sheet.endRow();
    }
    if (!texts.above.empty()) {
        sheet.startRow();
        sheet.endRow();
    }
    sheet.startRow();
    for (int c = 0; c < fields; ++c)
        sheet.text(table.fieldDef(c).displayTitle(), 1);
    sheet.endRow();

    // One buffer serves all integer cells: the view from integerText holds only until the next
    // call, and number() copies it at once. 32 characters are enough for any long long.
    char literal[32];
    const auto integerText = [&](long long v) {
        const auto [end, ec] = std::to_chars(literal, literal + sizeof literal, v);
        return std::string_view(literal, std::size_t(end - literal));
    };
    for (int p = 0; p < table.recordCount(); ++p) {
        // p is a position among the visible rows, while the cell readers take a row id. Going
        // through visibleRowId keeps the sheet in the table's visible order.
        const int row = table.visibleRowId(p);
        sheet.startRow();
        for (int c = 0; c < fields; ++c) {
            // Nulls are sorted out before the typed reads, so a missing value becomes a gap in the
            // row and not a zero.
            if (table.isNullAt(row, c)) {
                sheet.skip();
                continue;
            }
            const int style = styles.ofColumn[std::size_t(c)];
            switch (table.fieldDef(c).type) {
            case TFieldType::Integer:
                sheet.number(integerText(table.integerAt(row, c)), style);
                break;
            case TFieldType::Float:
                sheet.number(report::shortestText(table.floatAt(row, c)), style);
                break;
            case TFieldType::Date:
                sheet.number(integerText(serialDay(table.dateAt(row, c))), style);
                break;
            case TFieldType::Time:
                // A time is the part of the day that has passed: 06:00 is 21,600,000 ms, written
                // as 0.25.
                sheet.number(report::shortestText(double(table.timeAt(row, c).count()) / 86'400'000.0),
                             style);
                break;
            case TFieldType::DateTime:
                sheet.number(report::shortestText(serialDateTime(table.dateTimeAt(row, c))), style);
                break;
            case TFieldType::String:
                // No style is passed, as columnFormat gives string columns no format and their
                // style is 0 anyway.
                sheet.text(table.textViewAt(row, c));
                break;
            }
        }
        sheet.endRow();
    }
    if (!texts.below.empty()) {
        sheet.startRow();
        sheet.endRow();
    }
    for (const std::string& line : texts.below) {
        sheet.startRow();
        sheet.text(line, 1);
        sheet.endRow();
    }
    out += "</sheetData><pageMargins left=\"0.5\" right=\"0.5\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
           "footer=\"0.3\"/><pageSetup paperSize=\"9\" orientation=\"landscape\"/></worksheet>";
    return out;
}

// For parts given as a bare body. The sheet, the styles and the shared strings begin with the
// declaration already and are added without this.
std::string packagePart(std::string_view body) {
    return kXmlDeclaration + std::string(body);
}

} // namespace

// Empty lines are dropped here, so worksheet() can take a non-empty list as the sign that a
// separating blank row is needed.
DetailSheetTexts detailSheetTexts(const DetailModel& model) {
    DetailSheetTexts texts;
    texts.sheetName = model.title();
    if (!model.filterLine().empty()) texts.above.push_back(model.filterLine());
    for (const std::string* line : {&model.totalLine(), &model.subtotalLine(), &model.reconcileLine()})
        if (!line->empty()) texts.below.push_back(*line);
    return texts;
}

std::string detailExportName(std::string_view title, std::string_view storeKey, std::string_view firstDay,
                             std::string_view lastDay, DetailFileType type) {
    // The panel section before " - " is left out: the store and the period say the rest.
    const std::size_t dash = title.find(" - ");
    // Cuts at the first " - " only: "A - B - C" gives "B - C", and a title without it is used
    // whole.
    const std::string_view kind = dash == std::string_view::npos ? title : title.substr(dash + 3);
    std::string name(kind);
    if (!storeKey.empty()) name += " - " + storeCodeOf(storeKey);
    // The days "2019-9-01" and "2019-9-30" add " 01-09-2019 a 30-09-2019".
    if (!firstDay.empty() || !lastDay.empty()) name += ' ' + nameDay(firstDay) + " a " + nameDay(lastDay);
    return report::fileNameSafe(name) + (type == DetailFileType::Xlsx ? ".xlsx" : ".csv");
}

std::string detailWorkbook(const TMemTable& table, const DetailSheetTexts& texts,
                           const RegionalSettings& settings) {
    // The styles come first because worksheet() looks up each column's style in them.
    const Styles styles(table, settings);
    SharedStrings strings;
    const std::string sheet = worksheet(table, texts, styles, strings);

    report::ZipArchive zip(kPackingLevel);
    // The part names listed here must match the paths added below, or a reader won't find the
    // parts' types.
    zip.add(
        "[Content_Types].xml",
        packagePart("<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package."
                    "relationships+xml\"/><Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                    "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-"
                    "officedocument.spreadsheetml.sheet.main+xml\"/>"
                    "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/"
                    "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
                    "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-"
                    "officedocument.spreadsheetml.styles+xml\"/>"
                    "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/"
                    "vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/></Types>"));
    zip.add("_rels/.rels",
            packagePart(
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" Type=\"" +
                std::string(kRelationNs) + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"));
    std::string book = "<workbook xmlns=\"" + std::string(kMainNs) + "\" xmlns:r=\"" + kRelationNs +
                       "\"><sheets><sheet name=\"";
    // The name is first made fit for a sheet and then escaped, so that the escapes don't count as
    // part of the name.
    report::appendEscaped(book, report::sheetName(texts.sheetName), Escape::XmlAttribute);
    book += "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    zip.add("xl/workbook.xml", packagePart(book));
    // rId1 is the id the sheet element in the workbook part refers to; the two must stay equal.
    zip.add(
        "xl/_rels/workbook.xml.rels",
        packagePart("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                    "<Relationship Id=\"rId1\" Type=\"" +
                    std::string(kRelationNs) +
                    "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" +
                    kRelationNs + "/styles\" Target=\"styles.xml\"/><Relationship Id=\"rId3\" Type=\"" +
                    kRelationNs + "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"));
    zip.add("xl/worksheets/sheet1.xml", sheet);
    zip.add("xl/styles.xml", styles.document());
    // Must come after worksheet() has run, as the texts and both counts are only complete then.
    zip.add("xl/sharedStrings.xml", strings.document());
    return zip.finish();
}

// Quotes a value only if it holds a semicolon, a quote or a line break, and doubles the quotes
// inside: a;"b" becomes "a;""b""". A comma needs no quoting, since the separator is the semicolon.
void appendCsvField(std::string& out, std::string_view value) {
    if (value.find_first_of(";\"\r\n") == std::string_view::npos) {
        out += value;
        return;
    }
    out += '"';
    for (const char c : value) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

std::string detailCsv(const TMemTable& table) {
    const int fields = table.fieldCount();
    std::string out = "\xEF\xBB\xBF"; // UTF-8, so that a spreadsheet program reads accents right
    for (int c = 0; c < fields; ++c) {
        if (c) out += ';';
        appendCsvField(out, table.fieldDef(c).displayTitle());
    }
    out += "\r\n";
    for (int p = 0; p < table.recordCount(); ++p) {
        const int row = table.visibleRowId(p);
        for (int c = 0; c < fields; ++c) {
            if (c) out += ';';
            // Strings are written as stored and other types as their display text, whereas the
            // workbook gets the bare numbers with a format.
            if (table.fieldDef(c).type == TFieldType::String)
                appendCsvField(out, table.textViewAt(row, c));
            else
                appendCsvField(out, table.displayTextAt(row, c));
        }
        out += "\r\n";
    }
    return out;
}

// Decides the file type from the path's suffix. "list.CSV" is kept and gives a text file, "list"
// becomes "list.xlsx", and "list.txt" keeps its name but gets a workbook.
DetailExportTarget detailExportTarget(std::string path) {
    // Searching for separators as well as dots tells a suffix from a dot in a folder name: in
    // "a.b/list" the last hit is the slash, so ".xlsx" is added.
    const std::size_t dot = path.find_last_of("./\\");
    if (dot == std::string::npos || path[dot] != '.') return {path + ".xlsx", DetailFileType::Xlsx};
    std::string suffix = path.substr(dot + 1);
    // Setting this bit turns capitals into small letters. It alters some other characters too,
    // which does no harm because the suffix is only compared with "csv" and the path itself stays
    // as given.
    for (char& c : suffix)
        c = static_cast<char>(c | 0x20);
    return {std::move(path), suffix == "csv" ? DetailFileType::Csv : DetailFileType::Xlsx};
}

// Raises ExportError when no table is bound. The target is checked before the content is built, so
// a path refused there doesn't cost the building of a large document.
void exportDetail(const DetailModel& model, const std::string& utf8Path, DetailFileType type) {
    const TMemTable* table = model.boundTable();
    if (!table) throw report::ExportError("Não há linhas carregadas para exportar.");
    report::checkTarget(utf8Path);
    report::writeWholeFile(utf8Path, type == DetailFileType::Xlsx
                                         ? detailWorkbook(*table, detailSheetTexts(model))
                                         : detailCsv(*table));
}

} // namespace sorvane

// The XLSX export through libxlsxwriter: the model's sheet layout (cells, merges, sizes,
// looks) written as a workbook. Only this file talks to libxlsxwriter.
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>
#include <xlsxwriter.h>

#include "report/model/SheetLayout.h"
#include "report/model/XlsxWriter.h"
#include "report/model/ZipArchive.h"
#include "report/qt/Exports.h"
#include "report/qt/QtTypes.h"
#include "report/qt/WorkbookCheck.h"

namespace sorvane::report {

namespace {

// Lays a report out as a sheet, has libxlsxwriter write it to a scratch file, then corrects the
// figures in that file's XML before the finished bytes go to the target. exportXlsx drives the
// steps: page setup and sizes, one library format per layout look, writeCells for the contents,
// workbook_close to produce the file, workbookParts to take it apart and withExactFigures to
// repack it. Formats are found by position, so they must be made in the order of the layout's
// looks. This struct closes the workbook on the paths where an exception leaves before the
// explicit close.
struct WorkbookCloser {
    lxw_workbook* book = nullptr;
    ~WorkbookCloser() {
        if (book) workbook_close(book);
    }
};

// libxlsxwriter takes colours as 0xRRGGBB, so red goes into the high byte: red 255, green 128,
// blue 0 gives 0xFF8000.
lxw_color_t lxwColour(Colour c) {
    return lxw_color_t((c.red() << 16) | (c.green() << 8) | c.blue());
}

// Turns one look into a format that belongs to the workbook: workbook_close frees it, so the
// pointer must not be used after that.
lxw_format* addFormat(lxw_workbook* book, const CellLook& look) {
    lxw_format* f = workbook_add_format(book);
    format_set_font_name(f, look.fontFamily.c_str());
    format_set_font_size(f, look.fontSize);
    if (look.bold) format_set_bold(f);
    if (look.italic) format_set_italic(f);
    format_set_font_color(f, lxwColour(look.colour));
    // A look without a valid fill colour gets no pattern at all, which leaves the cell unfilled
    // instead of painting it in some default colour.
    if (look.fill.isValid()) {
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_bg_color(f, lxwColour(look.fill));
    }
    // The library keeps horizontal and vertical alignment apart, so the second format_set_align
    // call adds to the first and does not replace it.
    format_set_align(f, look.alignment.horizontal == HAlign::Right    ? LXW_ALIGN_RIGHT
                        : look.alignment.horizontal == HAlign::Center ? LXW_ALIGN_CENTER
                                                                      : LXW_ALIGN_LEFT);
    format_set_align(f, look.alignment.vertical == VAlign::Center   ? LXW_ALIGN_VERTICAL_CENTER
                        : look.alignment.vertical == VAlign::Bottom ? LXW_ALIGN_VERTICAL_BOTTOM
                                                                    : LXW_ALIGN_VERTICAL_TOP);
    if (look.number) format_set_num_format(f, kFigureNumberFormat);
    return f;
}

// Writes each layout cell at its own row and column, as a merged range, a number, a string or a
// formatted blank. Writing goes on after an error, and the caller looks at the returned code once
// the workbook is closed.
lxw_error writeCells(lxw_worksheet* sheet, const SheetLayout& layout,
                     const std::vector<lxw_format*>& formats) {
    lxw_error err = LXW_NO_ERROR;
    for (const SheetCell& cell : layout.cells) {
        const GridCell& at = cell.place;
        // cell.look is an index into layout.looks, and formats holds one entry per look in the
        // same order.
        lxw_format* f = formats[std::size_t(cell.look)];
        const lxw_row_t r = lxw_row_t(at.row);
        const lxw_col_t c = lxw_col_t(at.column);
        const std::string text(cell.text);
        if (at.rowSpan > 1 || at.columnSpan > 1) {
            // The library wants the last row and column included, hence the minus one: column 1
            // with a span of 3 covers columns 1 to 3.
            const lxw_error e = worksheet_merge_range(sheet, r, c, lxw_row_t(at.row + at.rowSpan - 1),
                                                      lxw_col_t(at.column + at.columnSpan - 1),
                                                      cell.isNumber ? "" : text.c_str(), f);
            if (e != LXW_NO_ERROR) err = e;
            // worksheet_merge_range can only place text, so a merged figure is merged with an
            // empty string first and its top-left cell is then overwritten with the number. The
            // other order would lose the figure.
            if (cell.isNumber) worksheet_write_number(sheet, r, c, cell.number, f);
        } else if (cell.isNumber) {
            err = std::max(err, worksheet_write_number(sheet, r, c, cell.number, f));
        } else if (!text.empty()) {
            err = std::max(err, worksheet_write_string(sheet, r, c, text.c_str(), f));
        } else {
            // An empty cell is still written, because its format carries the fill and the other
            // looks of the cell.
            err = std::max(err, worksheet_write_blank(sheet, r, c, f));
        }
    }
    return err;
}

// libxlsxwriter writes a number with sixteen significant digits, so the figure 89.497,10 lands
// in the sheet as 89497.10000000001. Each figure cell's value is written again as the
// shortest text that reads back as the same number, and the parts are packed anew. Cells are
// found by reference in libxlsxwriter's "<c r=\"B2\" ...><v>...</v></c>", in row order as both
// it and the layout keep them. nullopt when the sheet is not as expected.
std::optional<std::string> withExactFigures(const std::vector<WorkbookPart>& parts,
                                            const SheetLayout& layout) {
    const QByteArray sheetName = QByteArrayLiteral("xl/worksheets/sheet1.xml");
    const auto sheetPart =
        std::find_if(parts.begin(), parts.end(), [&](const WorkbookPart& p) { return p.name == sheetName; });
    if (sheetPart == parts.end()) return std::nullopt;
    std::string xml = sheetPart->content.toStdString();
    // Where the next search starts. Cells come in row order, so each search normally goes on from
    // the previous figure instead of rescanning the whole sheet.
    std::size_t from = 0;
    for (const SheetCell& cell : layout.cells) {
        if (!cell.isNumber) continue;
        // The closing quote is part of the search text, so that looking for B2 does not stop at
        // B20.
        const std::string open = "<c r=\"" + cellReference(cell.place.row, cell.place.column) + "\"";
        std::size_t at = xml.find(open, from);
        // A cell that lies before the last one found is searched for once more from the top before
        // the sheet is given up as unexpected.
        if (at == std::string::npos) at = xml.find(open);
        if (at == std::string::npos) return std::nullopt;
        const std::size_t end = xml.find("</c>", at), value = xml.find("<v>", at);
        // A value that starts after the next closing tag belongs to another cell, and replacing it
        // would put this figure in the wrong place.
        if (end == std::string::npos || value == std::string::npos || value > end) return std::nullopt;
        const std::size_t first = value + 3, last = xml.find("</v>", first);
        if (last == std::string::npos || last > end) return std::nullopt;
        // Replaces just the text between the tags, three characters after the start of "<v>":
        // 89497.10000000001 becomes 89497.1. The new text may be shorter, which shifts what
        // follows but not first, so first is a valid start for the next search.
        xml.replace(first, last - first, figureValueText(cell.number));
        from = first;
    }
    ZipArchive zip;
    // The parts keep their order and names, and all but the sheet keep their bytes. Contents are
    // passed with their size, so a zero byte would not cut them short.
    for (const WorkbookPart& part : parts) {
        const std::string name = part.name.toStdString();
        if (part.name == sheetName)
            zip.add(name, xml);
        else
            zip.add(name, std::string_view(part.content.constData(), std::size_t(part.content.size())));
    }
    return zip.finish();
}

} // namespace

void exportXlsx(const Report& report, const QString& path, const RegionalSettings& settings) {
    const std::string target = toUtf8(path);
    checkTarget(target);
    // Throws every time it is called. The code further down relies on this when it dereferences
    // parts and exact right after their checks.
    const auto fail = [&](const std::string& why) {
        throw ExportError("Não foi possível gravar \"" + nativePath(target) + "\": " + why);
    };
    // libxlsxwriter writes the archive to a private scratch file; it is read back, checked
    // whole and then written to the target like every other export (libxlsxwriter does not
    // notice when the disk cuts its last write short).
    const QTemporaryDir scratch;
    if (!scratch.isValid())
        throw ExportError("Não foi possível preparar a planilha: a pasta temporária não está disponível (" +
                          toUtf8(scratch.errorString()) + ").");
    const QString tempPath = scratch.filePath(QStringLiteral("book.xlsx"));

    const SheetLayout layout = layoutSheet(report, settings);
    const QByteArray tempName = QFile::encodeName(tempPath);
    // Declared after scratch and therefore destroyed before it: if an exception leaves early, the
    // workbook is closed while its folder still exists.
    WorkbookCloser closer;
    closer.book = workbook_new(tempName.constData());
    if (!closer.book) throw ExportError(writeFailureMessage(target, EIO, true, "planilha"));
    lxw_workbook* book = closer.book;
    lxw_worksheet* sheet = workbook_add_worksheet(book, layout.sheetName.c_str());
    if (layout.landscape)
        worksheet_set_landscape(sheet);
    else
        worksheet_set_portrait(sheet);
    worksheet_set_paper(sheet, std::uint8_t(layout.paperCode));
    // The layout's margins are in millimetres and the library's in inches, so 12.7 mm becomes 0.5.
    // The library's order is left, right, top, bottom.
    worksheet_set_margins(sheet, layout.margins.left / 25.4, layout.margins.right / 25.4,
                          layout.margins.top / 25.4, layout.margins.bottom / 25.4);
    worksheet_fit_to_pages(sheet, 1, 1);
    worksheet_gridlines(sheet, LXW_HIDE_ALL_GRIDLINES);

    // Column widths are given in characters and row heights in points, the units the library
    // expects for each.
    for (int c = 0; c < layout.grid.columns(); ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), layout.columnWidthCharacters(c), nullptr);
    for (int r = 0; r < layout.grid.rows(); ++r)
        worksheet_set_row(sheet, lxw_row_t(r), mmToPoints(layout.rowHeightMm(r)), nullptr);

    std::vector<lxw_format*> formats;
    formats.reserve(layout.looks.size());
    for (const CellLook& look : layout.looks)
        formats.push_back(addFormat(book, look));
    const lxw_error err = writeCells(sheet, layout, formats);

    // This call writes the file and frees the workbook with its sheet and formats. The closer must
    // forget the pointer straight afterwards, or its destructor would close the workbook a second
    // time.
    const lxw_error closed = workbook_close(book);
    closer.book = nullptr;
    // When both writing the cells and closing have failed, the message gives the closing error.
    if (err != LXW_NO_ERROR || closed != LXW_NO_ERROR)
        fail(std::string("a planilha não foi gerada (") +
             lxw_strerror(closed != LXW_NO_ERROR ? closed : err) + ").");
    QFile made(tempPath);
    // A file that cannot be opened is handed on as empty bytes, which leaves the decision whether
    // the workbook is whole to workbookParts.
    const QByteArray bytes = made.open(QIODevice::ReadOnly) ? made.readAll() : QByteArray();
    const std::optional<std::vector<WorkbookPart>> parts = workbookParts(bytes);
    if (!parts) fail("a planilha ficou incompleta (disco cheio?).");
    const std::optional<std::string> exact = withExactFigures(*parts, layout);
    if (!exact) fail("a planilha não foi gerada (planilha em forma inesperada).");
    writeWholeFile(target, *exact);
}

} // namespace sorvane::report

#pragma once
// The report's page as an XLSX workbook written by the project itself: the sheet layout
// (cells, numbers with the figure pattern, merges, column widths and row heights, fonts,
// colours, fills and alignment) in the minimal parts a spreadsheet program needs, zipped.
// No system calls: both builds use it.
#include <string>

#include "platform/format/RegionalSettings.h"
#include "report/model/NumberText.h"
#include "report/model/Report.h"
#include "report/model/SheetLayout.h"

namespace sorvane::report {

// A cell's reference in a worksheet, "A1" for row 0 and column 0.
std::string cellReference(int row, int column);

// The text a figure cell's value is written as: the shortest that reads back as the number,
// so that 89497.1 is written "89497.1" and not with the noise of sixteen digits.
inline std::string figureValueText(double number) {
    return shortestText(number);
}

// A sheet name spreadsheet programs accept: the name with none of []:*?/\ and at most 31
// characters; "Planilha1" for an empty one.
std::string sheetName(const std::string& name);

// The whole workbook file of a sheet layout.
std::string xlsxDocument(const SheetLayout& layout);

// Writes the report's workbook to utf8Path through the safe whole-file write; settings tell
// how figure texts read as numbers. Throws ExportError.
void writeXlsx(const Report& report, const std::string& utf8Path,
               const RegionalSettings& settings = regionalSettings());

} // namespace sorvane::report

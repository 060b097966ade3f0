#pragma once
// The detail window's rows to a file a spreadsheet program opens: the visible rows in their
// current sort and filter, with the column titles, as an XLSX workbook (numbers as numbers
// with the column's pattern, dates as dates, the filter description above the table and the
// total lines below it, the sheet named after the kind) or as CSV (";" between fields, values
// as the grid shows them, UTF-8 with a byte-order mark). Files are written whole through the
// reports' safe write, so a failure leaves no half-written file. No widgets: both builds use it.
#include <string>
#include <string_view>
#include <vector>

#include "platform/format/RegionalSettings.h"
#include "platform/memtable/TMemTable.h"

namespace sorvane {

class DetailModel;

enum class DetailFileType { Xlsx, Csv };

// The texts a workbook carries around the table.
struct DetailSheetTexts {
    std::string sheetName;          // the kind's title
    std::vector<std::string> above; // the filter description, when a filter is on
    std::vector<std::string> below; // the total line, the filtered total, the check against the panel
};

// What the window shows around its grid, as the workbook carries it.
DetailSheetTexts detailSheetTexts(const DetailModel& model);

// "Vendas - CORVELO 01-09-2019 a 19-09-2019.xlsx": the kind's title without its panel section
// ("Estoque - "), the store's code and the period's first and last day. storeKey and the days
// are as the detail request carries them ("corvelo", "2019-9-01"); characters a file name
// cannot hold are replaced by "_". Without a store or period (rows loaded
// from an answer at hand) the name is the title alone.
std::string detailExportName(std::string_view title, std::string_view storeKey, std::string_view firstDay,
                             std::string_view lastDay, DetailFileType type);

// The file's bytes for the table's visible rows.
std::string detailWorkbook(const TMemTable& table, const DetailSheetTexts& texts,
                           const RegionalSettings& settings = regionalSettings());
std::string detailCsv(const TMemTable& table);
// One CSV field: as it is, or in double quotes (quotes inside doubled) when it holds ";", a
// quote or a line end. Every CSV the product writes quotes its fields so.
void appendCsvField(std::string& out, std::string_view value);

// What a name chosen in the save dialog means: one ending in ".csv" (any case) is CSV; any
// other is a workbook, and ".xlsx" is added when the name has no suffix.
struct DetailExportTarget {
    std::string path;
    DetailFileType type;
};
DetailExportTarget detailExportTarget(std::string path);

// Writes the model's bound rows to utf8Path; throws report::ExportError with the reason in
// Portuguese (also when no rows are loaded).
void exportDetail(const DetailModel& model, const std::string& utf8Path, DetailFileType type);

} // namespace sorvane

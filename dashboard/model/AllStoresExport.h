#pragma once
// The all-stores grid as an XLSX workbook: a heading line, the column titles, then every line
// of the grid (section lines across the sheet in their heading colour, figures and percentages
// as numbers with the pattern "#,##0.00", red where the grid shows them red), in a sheet named
// "Todas as lojas". Written whole through the reports' safe write, as the other exports are.
#include <string>
#include <vector>

#include "dashboard/model/AllStores.h"
#include "report/model/SheetLayout.h"

namespace sorvane {

inline constexpr std::string_view kAllStoresExportCaption = "Exportar";
inline constexpr std::string_view kAllStoresExportHint = "Exportar as lojas lado a lado para planilha";
inline constexpr std::string_view kAllStoresFileTypes = "Pasta de trabalho do Excel (*.xlsx)";

// "Balancete - Todas as lojas 19-9-2019.xlsx" ("Balancete Comparativo - ..." when comparing),
// named as the report's exports are.
std::string allStoresExportName(const AllStoresGrid& grid);

// The sheet of the grid, with the indented captions its cells show. Valid while the grid
// lives (the other cells point into the grid's texts).
struct AllStoresSheet {
    std::vector<std::string> captions; // reserved whole before use: the cells point into it
    report::SheetLayout layout;
};
AllStoresSheet allStoresSheet(const AllStoresGrid& grid);

// The workbook file's bytes.
std::string allStoresWorkbook(const AllStoresGrid& grid);

// Writes the workbook to utf8Path (".xlsx" added to a name without a suffix); throws
// report::ExportError with the reason in Portuguese. Returns the path written.
std::string exportAllStores(const AllStoresGrid& grid, std::string utf8Path);

} // namespace sorvane

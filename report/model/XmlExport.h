#pragma once
// The page as a spreadsheet in the XML format of Excel 2003: the sheet layout's cells, merges,
// column widths, row heights and one style per distinct look.
#include <string>

#include "platform/format/RegionalSettings.h"
#include "report/model/Report.h"

namespace sorvane::report {

// settings: how figure texts are read back as numbers.
std::string spreadsheetXml(const Report& report, const RegionalSettings& settings);
// Writes spreadsheetXml through the safe whole-file write; throws ExportError.
void exportXml(const Report& report, const std::string& path,
               const RegionalSettings& settings = regionalSettings());

} // namespace sorvane::report

#pragma once
// Our prepared-report file: the filled page in the report's JSON form, saved from the
// preview and opened there again.
#include <string>

#include "report/model/Report.h"

namespace sorvane::report {

// Through the safe whole-file write; throws ExportError.
void saveReport(const Report& report, const std::string& path);
// Throws ReportError saying why a file cannot be opened or is not a prepared report.
Report openReport(const std::string& path);

} // namespace sorvane::report

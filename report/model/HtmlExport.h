#pragma once
// The page as one HTML document: every object an absolutely placed box at its place in
// millimetres, with its font, colours and alignment; every text escaped.
#include <string>

#include "report/model/Report.h"

namespace sorvane::report {

std::string htmlDocument(const Report& report);
// Writes htmlDocument through the safe whole-file write; throws ExportError.
void exportHtml(const Report& report, const std::string& path);

} // namespace sorvane::report

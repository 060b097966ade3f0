#pragma once
// The report's page as a PDF document written by the project itself: one page of the
// sheet's size (A4 landscape for the balance), the display list drawn with the standard
// fonts, colours, fills and lines, every text clipped to its cell. The text stays
// selectable and extracts in drawing order. No system calls: both builds use it.
#include <string>
#include <string_view>

#include "report/model/DisplayList.h"
#include "report/model/Report.h"

namespace sorvane::report {

// The whole PDF file of a display list; title goes to the document's information.
std::string pdfDocument(const DisplayList& list, std::string_view title);

// Writes the report's page to utf8Path through the safe whole-file write; throws ExportError.
void writePdf(const Report& report, const std::string& utf8Path);

} // namespace sorvane::report

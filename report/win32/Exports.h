#pragma once
// Writing a prepared report to files in the Windows build: PDF and XLSX through the project's
// own writers, JPEG through the Windows Imaging Component, HTML and spreadsheet XML from the
// shared writers. Every file goes through the safe whole-file write, so a failure never leaves
// a half-written file under the chosen name. Paths are UTF-8.
#include <string>

#include "platform/format/RegionalSettings.h"
#include "report/model/ExportFormats.h"
#include "report/model/Report.h"

namespace sorvane::report {

// All throw ExportError with the user's message. settings: how figure texts read as numbers
// (XLSX, XML).
void exportReport(const Report& report, ExportFormat format, const std::string& path,
                  const RegionalSettings& settings = regionalSettings());

// The page as a JPEG file's bytes, at the export's resolution and quality.
std::string jpegDocument(const Report& report);
void exportJpeg(const Report& report, const std::string& path);

} // namespace sorvane::report

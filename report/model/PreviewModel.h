#pragma once
// What the report preview decides, whichever window shows it: the zoom steps, the file names
// its dialogs propose, and the find that marks one object after another.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "report/model/ExportFormats.h"
#include "report/model/Report.h"

namespace sorvane::report {

// The zoom box's steps in percent, smallest first.
std::span<const int> zoomSteps();
// The next step above percent (the largest when none), and below it (the smallest when none).
int zoomInFrom(int percent);
int zoomOutFrom(int percent);
// A zoom typed in the box ("150%", " 80 "): 10..800 percent, nullopt otherwise.
std::optional<int> zoomFromText(std::string_view text);

// The file name (without folder) the export dialog proposes, "<export file name>.<suffix>";
// empty when the format proposes none or the report has no export file name.
std::string proposedExportName(const Report& report, ExportFormat format);
// The prepared report's proposed file name, "<export file name or Balancete>.balrep".
std::string proposedPreparedReportName(const Report& report);

struct FindResult {
    std::string object; // the object to mark, empty when no text object holds the text
    std::string status; // what the status line says
};
// The next text object after current (an object name, or empty to start at the first) whose
// text contains text, ignoring letter case (accented letters too) and surrounding blanks,
// wrapping at the end. nullopt when text is blank: nothing to look for.
std::optional<FindResult> findNextText(const Report& report, std::string_view text, std::string_view current);

} // namespace sorvane::report

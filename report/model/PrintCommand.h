#pragma once
// The print command's fill: copies the figures on screen into a fresh copy of the balance
// report's template and composes its heading, stamps and proposed file name.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/format/DateTime.h"
#include "platform/format/RegionalSettings.h"
#include "report/model/Report.h"

namespace sorvane::report {

// One figure of the dashboard panel, copied into the report object of its row.
struct FigureFill {
    std::string object;            // report object: "Memo27", "L1", "PF1", ...
    std::string text;              // the figure's text as the panel shows it
    Colour colour;                 // its font colour; an invalid colour keeps the design colour
    bool keepDesignColour = false; // the object keeps the template's colour whatever the panel shows
};

// Everything the print command reads, taken from the dashboard when the button is clicked.
struct PrintInput {
    // The panel's figures and percentages. A figure object not listed prints an empty cell.
    std::vector<FigureFill> figures;
    std::string calculationStamp; // caption of Label141
    std::string storeCode;        // field cd of the current balance row (may be empty)
    Date calculationDate{};       // Dt1
    Date comparisonDate{};        // Dt2
    bool comparative = false;     // Dt2's check box
    RegionalSettings settings = regionalSettings();
    std::optional<DateTime> printedAt; // the clock; now() when unset
};

// "Janeiro" .. "Dezembro" for 1..12, empty for any other number.
std::string MonthName(int month);

// Characters a file name cannot hold (and control characters, C0 and C1) replaced by "_", so
// a store code such as "A/B" cannot point a proposed name into another folder.
std::string fileNameSafe(std::string_view text);

// "Balancete - CORVELO 19-9-2019" / "Balancete Comparativo - ..."; characters not allowed
// in file names that come from the store code are replaced by "_".
std::string exportFileName(const PrintInput& input);

// Fills a fresh copy of the template: heading, stamps, export file name and the figures.
Report prepareReport(const PrintInput& input);

// Copies the figures into report: every figure and percentage object is emptied first, then
// each listed one takes its text and, unless it keeps its design colour, its colour.
// Throws ReportError for an object the report does not have.
void fillFigures(Report& report, std::span<const FigureFill> figures);

} // namespace sorvane::report

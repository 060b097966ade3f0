#pragma once
// The page setup of a prepared report: paper, orientation, margins and printer, the papers
// offered, what makes a setup unusable, and how the page's content fits the printable area
// of a paper it was not designed for.
#include <span>
#include <string>

#include "report/model/Report.h"

namespace sorvane::report {

// A paper the page setup offers.
struct PaperSize {
    const char* name; // as the paper box shows it
    SizeMm portrait;  // width <= height
    int code;         // its number in Windows' printer settings (DMPAPER_*) and in workbooks
};
std::span<const PaperSize> paperSizes();
// The offered paper of a sheet in either orientation (within 0.5 mm); nullptr for another size.
const PaperSize* paperOf(const SizeMm& sheet);

struct PageSetup {
    SizeMm paper{210.0, 297.0}; // portrait: width <= height
    bool landscape = true;
    MarginsMm margins{10.0, 10.0, 10.0, 10.0};
    std::string printer; // UTF-8; empty: the system's default printer
    // The sheet as it prints (paper turned when landscape).
    SizeMm sheet() const;
    friend bool operator==(const PageSetup&, const PageSetup&) = default;
};

// The least printable width and height a setup must leave, in mm.
inline constexpr double kMinPrintableMm = 50.0;

// The report's paper, orientation and margins (no printer).
PageSetup pageSetupOf(const Report& report);
// Why setup cannot be used, for the user; empty when it can.
std::string pageSetupProblem(const PageSetup& setup);
// Puts setup's sheet and margins on the report (setup must be usable).
void applyPageSetup(Report& report, const PageSetup& setup);

// The extent of the page's content from the top-left corner of the printable area: the band
// and every object (the footer reaches below the band).
SizeMm contentSize(const Report& report);
// How much the content is scaled so that it fits the printable area: 1 when it fits (it is
// never enlarged), less on a smaller paper or with wider margins.
double contentScale(const Report& report);

} // namespace sorvane::report

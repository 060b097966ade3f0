/*
 * Converts between a report's sheet and a page setup, checks a setup, and measures how the content
 * fits the printable area. PageSetup holds the paper and its orientation apart; sheet() joins the
 * two, for the check as well as for applyPageSetup. Call pageSetupProblem before applyPageSetup,
 * which checks nothing itself.
 */
#include "report/model/PageSetup.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace sorvane::report {

namespace {

// The papers a Brazilian office prints on, A4 first; codes as Windows and workbooks number them.
constexpr PaperSize kPapers[] = {
    {"A4", {210.0, 297.0}, 9},
    {"A3", {297.0, 420.0}, 8},
    {"A5", {148.0, 210.0}, 11},
    {"Carta", {215.9, 279.4}, 1},
    {"Ofício (Legal)", {215.9, 355.6}, 5},
};

constexpr double kSameSize = 0.5; // mm

bool near(double a, double b) {
    return std::abs(a - b) <= kSameSize;
}

} // namespace

std::span<const PaperSize> paperSizes() {
    return kPapers;
}

const PaperSize* paperOf(const SizeMm& sheet) {
    for (const PaperSize& p : kPapers) {
        // A 297.2 x 209.8 sheet fails upright against A4 but passes turned, each side being 0.2 mm
        // off.
        const bool upright = near(sheet.width, p.portrait.width) && near(sheet.height, p.portrait.height);
        const bool turned = near(sheet.width, p.portrait.height) && near(sheet.height, p.portrait.width);
        if (upright || turned) return &p;
    }
    return nullptr;
}

SizeMm PageSetup::sheet() const {
    const double shorter = std::min(paper.width, paper.height), longer = std::max(paper.width, paper.height);
    return landscape ? SizeMm{longer, shorter} : SizeMm{shorter, longer};
}

PageSetup pageSetupOf(const Report& report) {
    PageSetup setup;
    const SizeMm s = report.paperSize;
    // Sorted so that the flag alone holds the orientation: a 297 x 210 sheet gives the paper 210 x
    // 297.
    setup.paper = {std::min(s.width, s.height), std::max(s.width, s.height)};
    setup.landscape = report.landscape();
    setup.margins = report.margins;
    return setup;
}

std::string pageSetupProblem(const PageSetup& setup) {
    const MarginsMm& m = setup.margins;
    const double margins[] = {m.left, m.top, m.right, m.bottom};
    if (setup.paper.width <= 0 || setup.paper.height <= 0) return "O tamanho do papel não é válido.";
    for (double v : margins)
        if (!std::isfinite(v) || v < 0) return "As margens não podem ser negativas.";
    const SizeMm sheet = setup.sheet();
    // Exactly 50 mm is accepted: a height of 210 with margins of 80 and 80 just passes.
    if (sheet.width - m.left - m.right < kMinPrintableMm || sheet.height - m.top - m.bottom < kMinPrintableMm)
        return "As margens são grandes demais para o papel: a área de impressão precisa de pelo menos " +
               std::to_string(int(kMinPrintableMm)) + " mm de largura e de altura.";
    return {};
}

void applyPageSetup(Report& report, const PageSetup& setup) {
    report.paperSize = setup.sheet();
    report.margins = setup.margins;
}

SizeMm contentSize(const Report& report) {
    // The rectangles united here start at the corner (0, 0), so the gap before an object counts as
    // content too.
    RectMm extent{0, 0, report.band.right(), report.band.bottom()};
    for (const ReportObject& o : report.objects)
        extent = extent.united({0, 0, o.rect.right(), o.rect.bottom()});
    return {extent.width, extent.height};
}

// The smaller ratio serves both directions, which keeps the proportions: content of 250 x 180 on
// an area of 200 x 171 gives 0.8 and 0.95, hence 0.8.
double contentScale(const Report& report) {
    const SizeMm content = contentSize(report);
    const RectMm area = report.printableArea();
    double scale = 1.0;
    if (content.width > area.width && content.width > 0) scale = std::min(scale, area.width / content.width);
    if (content.height > area.height && content.height > 0)
        scale = std::min(scale, area.height / content.height);
    // Margins larger than the paper can make the area negative; the scale then stops at 0.
    return std::max(scale, 0.0);
}

} // namespace sorvane::report

/*
 * Works out what a report preview shows and proposes. Free functions derive zoom steps, file
 * names, search results and the outline from their arguments alone, and PreviewModel keeps the
 * report, page, zoom, marked object, printer and last export and passes them in. The outline is
 * built from the report, so the constructor and replaceReport both rebuild it. Searching and
 * choosing an outline entry share the marked object's name, so a search continues after a heading
 * chosen in the outline. move and showOutlineEntry change the page through goToPage, which refuses
 * a page outside the report.
 */
#include "report/model/PreviewModel.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace sorvane::report {

namespace {

// Must stay in ascending order: zoomInFrom takes the first step above the current zoom and
// zoomOutFrom the last one below it.
constexpr int kZoomSteps[] = {25, 50, 75, 100, 150, 200, 300, 400};
constexpr int kMinZoom = 10, kMaxZoom = 800;

std::string_view trimmed(std::string_view s) {
    constexpr std::string_view kBlanks = " \t\r\n\f\v";
    const std::size_t first = s.find_first_not_of(kBlanks);
    // An all-blank text has to leave here, since substr throws when its start is npos.
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

// Lower case for searching: ASCII and the Latin-1 letters (À..Þ but ×), which covers the
// report's Portuguese texts.
std::string folded(std::string_view utf8) {
    std::string out(utf8);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (c >= 'A' && c <= 'Z') {
            out[i] = char(c + 32);
        } else if (c == 0xC3 && i + 1 < out.size()) {
            const auto next = static_cast<unsigned char>(out[i + 1]);
            // In UTF-8 these letters are 0xC3 and a second byte, the small letter 0x20 above the
            // capital: "Ç" is C3 87 and becomes C3 A7, "ç". The length stays the same, so the
            // change is made in place.
            if (next >= 0x80 && next <= 0x9E && next != 0x97) out[i + 1] = char(next + 0x20);
            ++i;
        }
    }
    return out;
}

} // namespace

std::span<const int> zoomSteps() {
    return kZoomSteps;
}

int zoomInFrom(int percent) {
    for (int s : kZoomSteps)
        if (s > percent) return s;
    return kZoomSteps[std::size(kZoomSteps) - 1];
}

int zoomOutFrom(int percent) {
    // The scan overwrites next with each smaller step and so ends on the nearest one: 120 passes
    // 25, 50 and 75 and gives 100. At 25 or below nothing is smaller and the first step stays.
    int next = kZoomSteps[0];
    for (int s : kZoomSteps)
        if (s < percent) next = s;
    return next;
}

std::optional<int> zoomFromText(std::string_view text) {
    std::string digits;
    // Percent signs go first and blanks second, so "150 %" becomes "150 " and then "150".
    for (char c : text)
        if (c != '%') digits += c;
    std::string_view t = trimmed(digits);
    // from_chars accepts a minus sign but no plus sign.
    if (t.starts_with('+')) t.remove_prefix(1);
    int value = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    // A number too large for int arrives as an error in ec; the end check refuses text left after
    // the digits, as in "80x" or "12.5".
    if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    if (value < kMinZoom || value > kMaxZoom) return std::nullopt;
    return value;
}

std::string proposedExportName(const Report& report, ExportFormat format) {
    const ExportFormatInfo& info = exportFormatInfo(format);
    if (report.exportFileName.empty()) return {};
    return report.exportFileName + "." + info.suffix;
}

std::string proposedPreparedReportName(const Report& report) {
    return (report.exportFileName.empty() ? std::string("Balancete") : report.exportFileName) + "." +
           kPreparedReportSuffix;
}

std::optional<FindResult> findNextText(const Report& report, std::string_view text,
                                       std::string_view current) {
    const std::string_view needle = trimmed(text);
    if (needle.empty()) return std::nullopt;
    const std::string wanted = folded(needle);
    const auto& objs = report.objects;
    std::size_t start = 0;
    for (std::size_t i = 0; i < objs.size(); ++i)
        if (!current.empty() && objs[i].name == current) start = i + 1;
    // Visits each object once, beginning after the marked one and ending with it, so a sole match
    // is found again. With three objects and the second marked, the indexes run 2, 0, 1; with the
    // last marked, start equals the size and the remainder brings it back to 0.
    for (std::size_t k = 0; k < objs.size(); ++k) {
        const ReportObject& o = objs[(start + k) % objs.size()];
        if (o.kind == ObjectKind::Text && folded(o.text).find(wanted) != std::string::npos)
            return FindResult{o.name, "Encontrado: \"" + o.text + "\""};
    }
    return FindResult{{}, "Texto não encontrado: \"" + std::string(needle) + "\""};
}

std::vector<OutlineNode> reportOutline(const Report& report) {
    std::vector<const ReportObject*> headings;
    for (const ReportObject& o : report.objects)
        if (o.kind == ObjectKind::Text && o.role == CellRole::Heading && !o.text.empty())
            headings.push_back(&o);
    // A column group's headings share their left edge (to a fraction of a millimetre).
    std::stable_sort(headings.begin(), headings.end(), [](const ReportObject* a, const ReportObject* b) {
        // Rounding gives each heading one fixed column (9.8 and 10.2 both become 10). Comparing
        // the edges with a tolerance instead would not be transitive, which the sort requires.
        const double ax = std::round(a->rect.left), bx = std::round(b->rect.left);
        return ax != bx ? ax < bx : a->rect.top < b->rect.top;
    });
    std::vector<OutlineNode> pages;
    for (int page = 1; page <= report.pageCount(); ++page) {
        OutlineNode node{"Página " + std::to_string(page), {}, page, {}};
        // Each page's node gets all the headings, which fits a report whose pageCount is 1.
        for (const ReportObject* h : headings)
            node.children.push_back({h->text, h->name, page, {}});
        pages.push_back(std::move(node));
    }
    return pages;
}

// outline_ is built from the member report_, as the parameter has been moved from by then; report_
// must therefore stay declared before outline_.
PreviewModel::PreviewModel(Report report, ExportChoice lastExport)
    : report_(std::move(report)), lastExport_(std::move(lastExport)), outline_(reportOutline(report_)) {}

void PreviewModel::replaceReport(Report report) {
    report_ = std::move(report);
    outline_ = reportOutline(report_);
    // The marked name belongs to the former report's objects. Zoom, printer and last export are
    // kept.
    marked_.clear();
    page_ = 1;
}

void PreviewModel::setZoom(int percent) {
    zoom_ = std::clamp(percent, kMinZoom, kMaxZoom);
}

bool PreviewModel::canMove(PageMove move) const {
    return move == PageMove::First || move == PageMove::Previous ? page_ > 1 : page_ < pageCount();
}

bool PreviewModel::move(PageMove move) {
    switch (move) {
    case PageMove::First:
        return goToPage(1);
    case PageMove::Previous:
        return goToPage(page_ - 1);
    case PageMove::Next:
        return goToPage(page_ + 1);
    case PageMove::Last:
        return goToPage(pageCount());
    }
    return false;
}

bool PreviewModel::goToPage(int page) {
    // Moves rely on this check: Previous on page 1 asks for page 0 and is refused.
    if (page < 1 || page > pageCount() || page == page_) return false;
    page_ = page;
    return true;
}

std::string PreviewModel::pageText() const {
    return "Página " + std::to_string(page_) + " de " + std::to_string(pageCount());
}

std::optional<std::string> PreviewModel::findNext(std::string_view text) {
    std::optional<FindResult> found = findNextText(report_, text, marked_);
    if (!found) return std::nullopt;
    // Without a match the name is empty, which clears the mark and lets the next search start at
    // the first object.
    marked_ = found->object; // every object lies on the one page
    return std::move(found->status);
}

std::string PreviewModel::showOutlineEntry(const OutlineNode& node) {
    // The result is ignored, because an entry on the current page still has to be marked.
    goToPage(node.page);
    marked_ = node.object;
    return node.object.empty() ? pageText() : "Seção: " + node.text;
}

PageSetup PreviewModel::pageSetup() const {
    PageSetup setup = pageSetupOf(report_);
    setup.printer = printer_;
    return setup;
}

std::string PreviewModel::applyPageSetup(const PageSetup& setup) {
    std::string problem = pageSetupProblem(setup);
    if (!problem.empty()) return problem;
    // The qualification is needed: a plain applyPageSetup would name this member function. The
    // setup has been checked above, so a refused one leaves both report and printer as they were.
    report::applyPageSetup(report_, setup);
    printer_ = setup.printer;
    return {};
}

std::string PreviewModel::quickExportText() const {
    return std::string("Exportar ") + exportFormatInfo(lastExport_.format).shortName;
}

void PreviewModel::exported(ExportFormat format, std::string folder) {
    lastExport_ = {format, std::move(folder)};
}

} // namespace sorvane::report

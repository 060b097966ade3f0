#pragma once
// What the report preview decides, whichever window shows it: the zoom steps, the file names
// its dialogs propose, the find that marks one object after another, the page navigator, the
// outline of the report's sections, the page setup the printed page follows and the quick
// export. PreviewModel keeps the state of one open preview; the windows only bind to it.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "report/model/ExportFormats.h"
#include "report/model/PageSetup.h"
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
// empty when the report has no export file name.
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

// One entry of the outline tree.
struct OutlineNode {
    std::string text;   // what the tree shows
    std::string object; // the object it points at; empty for a page's node
    int page = 1;       // counted from 1
    std::vector<OutlineNode> children;
};
// The report's outline: one node per page ("Página 1"), under it the section headings in
// reading order (column groups left to right, each top to bottom).
std::vector<OutlineNode> reportOutline(const Report& report);

enum class PageMove { First, Previous, Next, Last };

// The last export of this process: the quick export's format and the dialogs' folder.
struct ExportChoice {
    ExportFormat format = ExportFormat::Pdf; // nothing exported yet: PDF
    std::string folder;                      // UTF-8; empty: the front end's default folder
};

class PreviewModel {
public:
    explicit PreviewModel(Report report, ExportChoice lastExport = {});

    const Report& report() const { return report_; }
    // A prepared report opened from a file takes the place of the shown one: first page,
    // nothing marked, its own outline and page setup (the chosen printer stays).
    void replaceReport(Report report);

    // Zoom in percent (10..800; outside values are brought inside).
    int zoom() const { return zoom_; }
    void setZoom(int percent);
    void zoomIn() { setZoom(zoomInFrom(zoom_)); }
    void zoomOut() { setZoom(zoomOutFrom(zoom_)); }

    // The page navigator. Pages are counted from 1.
    int pageCount() const { return report_.pageCount(); }
    int currentPage() const { return page_; }
    // Whether the move leads to another page (the buttons' enabled state).
    bool canMove(PageMove move) const;
    // Goes there; false when it stays on the same page.
    bool move(PageMove move);
    // False, staying where it is, for a page outside 1..pageCount().
    bool goToPage(int page);
    // "Página 1 de 1".
    std::string pageText() const;

    // The object the preview marks (the last find or outline entry), empty for none.
    const std::string& marked() const { return marked_; }
    // Finds the next match after the marked object (see findNextText) and marks it (unmarks
    // when there is none); returns the status line, nullopt for blank text.
    std::optional<std::string> findNext(std::string_view text);
    // The report's outline and what choosing an entry does: goes to its page and marks its
    // object (a page's node unmarks); returns the status line.
    const std::vector<OutlineNode>& outline() const { return outline_; }
    std::string showOutlineEntry(const OutlineNode& node);

    // The page setup in force: the report's paper, orientation and margins and the printer.
    PageSetup pageSetup() const;
    // Applies setup when it is usable and returns an empty text; otherwise changes nothing
    // and returns why, for the user (see pageSetupProblem).
    std::string applyPageSetup(const PageSetup& setup);

    // Exports. The quick export writes the last export's format (PDF at first) under its
    // proposed name into the last export's folder, without asking for a name.
    const ExportChoice& lastExport() const { return lastExport_; }
    std::string proposedName(ExportFormat format) const { return proposedExportName(report_, format); }
    // Empty when the report has no export file name: the quick export then asks for one.
    std::string quickExportName() const { return proposedName(lastExport_.format); }
    // "Exportar PDF", "Exportar XLSX": the quick export button's text.
    std::string quickExportText() const;
    // Remembers a successful export for the next quick export (and the next preview).
    void exported(ExportFormat format, std::string folder);

private:
    Report report_;
    ExportChoice lastExport_;
    std::vector<OutlineNode> outline_;
    std::string printer_;
    std::string marked_;
    int zoom_ = 100;
    int page_ = 1;
};

} // namespace sorvane::report

/*
 * Flattens a report into fills, lines and texts placed on the sheet in millimetres.
 * buildDisplayList takes the content scale once and applies it to positions, gaps, line widths and
 * font sizes alike, so the content shrinks as a whole. Later items cover earlier ones, so the
 * order of appending is part of the result.
 */
#include "report/model/DisplayList.h"

#include "platform/format/Text.h"
#include "report/model/PageSetup.h"

namespace sorvane::report {

namespace {

// The content sits at the printable area's top-left corner, shrunk when a page setup left it
// less room than the design.
RectMm placedOnSheet(const Report& report, const RectMm& r, double scale) {
    // The margins are not scaled: with a 10 mm margin and scale 0.5, a rectangle at left 20 and
    // width 40 lands at 10 + 10 = 20 with width 20.
    const double ox = report.margins.left, oy = report.margins.top;
    return {ox + r.left * scale, oy + r.top * scale, r.width * scale, r.height * scale};
}

} // namespace

// Compares whole names, so "Arial Black" gets no substitute.
std::vector<std::string> fontFamiliesFor(std::string_view family) {
    std::vector<std::string> list{std::string(family)};
    if (equalsIgnoringAsciiCase(family, "Arial Narrow"))
        list.emplace_back("Liberation Sans Narrow");
    else if (equalsIgnoringAsciiCase(family, "Arial"))
        list.emplace_back("Liberation Sans");
    return list;
}

RectMm placedOnSheet(const Report& report, const RectMm& r) {
    return placedOnSheet(report, r, contentScale(report));
}

DisplayList buildDisplayList(const Report& report, const DisplayOptions& options) {
    DisplayList list;
    list.sheet = report.paperSize;
    const double scale = contentScale(report);
    const auto onSheet = [&](const RectMm& r) { return placedOnSheet(report, r, scale); };

    // Comes first, or it would cover the content; the paper keeps its full size whatever the
    // scale.
    if (options.paintPaper)
        list.items.emplace_back(FillItem{{0, 0, list.sheet.width, list.sheet.height}, kWhite});
    if (report.bandFill.isValid()) list.items.emplace_back(FillItem{onSheet(report.band), report.bandFill});

    for (const ReportObject& obj : report.objects) {
        if (obj.kind == ObjectKind::Line) {
            const RectMm r = onSheet(obj.rect);
            list.items.emplace_back(
                LineItem{r.left, r.top, r.right(), r.top, kLineWidth * scale, obj.colour});
            continue;
        }
        const RectMm cell = onSheet(obj.rect);
        const bool marked =
            !options.highlight.empty() && equalsIgnoringAsciiCase(obj.name, options.highlight);
        // The highlight replaces the object's own fill.
        if (marked)
            list.items.emplace_back(FillItem{cell, kHighlightColour});
        else if (obj.fill.isValid())
            list.items.emplace_back(FillItem{cell, obj.fill});
        // Checked after the fill, so an empty cell still shows its background.
        if (obj.text.empty()) continue;
        TextItem text;
        const double gapX = kGapX * scale, gapY = kGapY * scale;
        // At scale 1 a cell 20 mm wide leaves 20 - 1.06 = 18.94 mm for text.
        text.box = {cell.left + gapX, cell.top + gapY, cell.width - 2 * gapX, cell.height - 2 * gapY};
        text.clipBox = cell;
        text.text = obj.text;
        text.font = {obj.fontFamily, obj.fontSize * scale, obj.bold, obj.italic};
        text.colour = obj.colour;
        text.alignment = obj.alignment;
        list.items.emplace_back(std::move(text));
    }
    return list;
}

} // namespace sorvane::report

/*
 * Builds a one-page HTML document as a single string: style rules, the band's background, then one
 * positioned div per object. htmlDocument adds the printable area's offset to the rectangles,
 * since the page div is the whole sheet, and passes names and texts through html before they enter
 * the markup. Fixed properties sit in the classes o and l, while what differs per object goes into
 * its style attribute. exportHtml hands the finished string to writeWholeFile.
 */
#include "report/model/HtmlExport.h"

#include <initializer_list>
#include <string_view>

#include "report/model/DisplayList.h"
#include "report/model/Markup.h"
#include "report/model/NumberText.h"
#include "report/model/SafeWrite.h"

namespace sorvane::report {

namespace {

std::string mm(double v) {
    return fixedText(v, 2) + "mm";
}

// The views may point into temporary strings such as the result of mm(left). Those live until the
// calling statement ends, so the pieces must not be kept beyond the call.
void append(std::string& out, std::initializer_list<std::string_view> pieces) {
    for (std::string_view p : pieces)
        out += p;
}

std::string html(std::string_view text) {
    return escaped(text, Escape::Html);
}

// The list ends in the generic sans-serif, used when none of the named fonts is installed. The
// names take single quotes because the list lands inside a double-quoted attribute.
std::string cssFamilies(std::string_view family) {
    std::string list;
    for (const std::string& f : fontFamiliesFor(family))
        list += "'" + f + "', ";
    return list + "sans-serif";
}

} // namespace

std::string htmlDocument(const Report& report) {
    std::string out;
    out.reserve(128 * 1024);
    const RectMm area = report.printableArea();
    out += "<!DOCTYPE html>\n<html lang=\"pt-BR\">\n<head>\n<meta charset=\"utf-8\"/>\n<title>";
    out += html(report.exportFileName.empty() ? std::string_view("Balancete") : report.exportFileName);
    out += "</title>\n<style>\n";
    out += "body { margin: 0; background: #ffffff; }\n";
    out += ".page { position: relative; width: " + mm(report.paperSize.width) +
           "; height: " + mm(report.paperSize.height) + "; background: #ffffff; }\n";
    // With border-box the padding lies inside the given width and height, so the box keeps the
    // object's size; pre keeps runs of spaces and prevents wrapping.
    out +=
        ".o { position: absolute; box-sizing: border-box; overflow: hidden; white-space: pre; display: flex; "
        "padding: " +
        mm(kGapY) + " " + mm(kGapX) + "; }\n";
    // Height 0 leaves just the border-top of a line visible; the band uses the same class and
    // overrides the height inline.
    out += ".l { position: absolute; height: 0; }\n";
    out += "</style>\n</head>\n<body>\n<div class=\"page\">\n";
    // Written ahead of the objects, since positioned elements later in the document paint over
    // earlier ones.
    if (report.bandFill.isValid())
        out += "<div class=\"l\" style=\"left: " + mm(area.left + report.band.left) +
               "; top: " + mm(area.top + report.band.top) + "; width: " + mm(report.band.width) +
               "; height: " + mm(report.band.height) + "; background: " + report.bandFill.name() +
               ";\"></div>\n";
    for (const ReportObject& o : report.objects) {
        const double left = area.left + o.rect.left;
        const double top = area.top + o.rect.top;
        if (o.kind == ObjectKind::Line) {
            out += "<div class=\"l\" id=\"" + html(o.name) + "\" style=\"left: " + mm(left) +
                   "; top: " + mm(top) + "; width: " + mm(o.rect.width) + "; border-top: " + mm(kLineWidth) +
                   " solid " + o.colour.name() + ";\"></div>\n";
            continue;
        }
        // In a flex row justify-content places the span horizontally and align-items vertically.
        const char* justify = o.alignment.horizontal == HAlign::Right    ? "flex-end"
                              : o.alignment.horizontal == HAlign::Center ? "center"
                                                                         : "flex-start";
        const char* align = o.alignment.vertical == VAlign::Center   ? "center"
                            : o.alignment.vertical == VAlign::Bottom ? "flex-end"
                                                                     : "flex-start";
        append(out, {"<div class=\"o\" id=\"",
                     html(o.name),
                     "\" style=\"left: ",
                     mm(left),
                     "; top: ",
                     mm(top),
                     "; width: ",
                     mm(o.rect.width),
                     "; height: ",
                     mm(o.rect.height),
                     "; font-family: ",
                     html(cssFamilies(o.fontFamily)),
                     "; font-size: ",
                     fourDigitsText(o.fontSize),
                     "pt; font-weight: ",
                     o.bold ? "bold" : "normal",
                     "; font-style: ",
                     o.italic ? "italic" : "normal",
                     "; color: ",
                     o.colour.name(),
                     "; justify-content: ",
                     justify,
                     "; align-items: ",
                     align});
        // The style attribute is still open here, so the optional background must come before the
        // piece that closes it.
        if (o.fill.isValid()) append(out, {"; background: ", o.fill.name()});
        append(out, {";\"><span>", html(o.text), "</span></div>\n"});
    }
    out += "</div>\n</body>\n</html>\n";
    return out;
}

void exportHtml(const Report& report, const std::string& path) {
    writeWholeFile(path, htmlDocument(report));
}

} // namespace sorvane::report

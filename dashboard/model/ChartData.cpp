#include "dashboard/model/ChartData.h"

#include "dashboard/model/PanelFigures.h"
#include "dashboard/model/PanelTable.h"
#include "detail/model/DetailExport.h"
#include "platform/format/Text.h"
#include "report/model/PrintCommand.h"
#include "report/model/SafeWrite.h"

namespace sorvane {

std::string monthLabel(Date day) {
    // The first three letters of every Portuguese month name are plain ASCII ("Mar" of "Março").
    const std::string name = report::MonthName(int(unsigned(day.month())));
    return asciiLower(name.substr(0, 3)) + '/' + std::to_string(int(day.year()));
}

std::string fileNameDay(Date day) {
    std::string text = formatShortDate(day);
    for (char& c : text)
        if (c == '/') c = '-';
    return text;
}

std::string chartValueText(double value, const RegionalSettings& rs) {
    return figureText(value, rs);
}

std::string figureTitle(int panelRow) {
    const auto rows = panelRows();
    const PanelRow& row = rows[std::size_t(panelRow)];
    // The captions of the rows above it with one level less of indentation, up to the top level.
    std::string path(row.caption);
    int indent = row.indent;
    for (int i = panelRow - 1; i >= 0 && indent > 0; --i) {
        const PanelRow& above = rows[std::size_t(i)];
        if (above.section != row.section) break;
        if (above.indent < indent) {
            path = std::string(above.caption) + " / " + path;
            indent = above.indent;
        }
    }
    return std::string(panelSections()[std::size_t(row.section)].title) + ": " + path;
}

std::string pointToolTip(const ChartPoint& point, const RegionalSettings& rs) {
    std::string text = point.label;
    if (!point.dayText.empty() && point.dayText != point.label) text += " (" + point.dayText + ")";
    text += ": ";
    if (point.state == PointState::Value && point.value) return text + chartValueText(*point.value, rs);
    return text + point.reason;
}

std::string chartCsv(const ChartData& chart, const RegionalSettings& rs) {
    std::string out = "\xEF\xBB\xBF"; // UTF-8, so that a spreadsheet program reads accents right
    appendCsvField(out, chart.categoryTitle);
    out += ";Data;Valor;Observação\r\n";
    for (const ChartPoint& p : chart.points) {
        appendCsvField(out, p.label);
        out += ';';
        appendCsvField(out, p.dayText);
        out += ';';
        const bool hasValue = p.state == PointState::Value && p.value;
        if (hasValue) appendCsvField(out, chartValueText(*p.value, rs));
        out += ';';
        if (!hasValue) appendCsvField(out, p.reason);
        out += "\r\n";
    }
    return out;
}

void exportChartCsv(const ChartData& chart, const std::string& utf8Path) {
    report::checkTarget(utf8Path);
    report::writeWholeFile(utf8Path, chartCsv(chart));
}

} // namespace sorvane

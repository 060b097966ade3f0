/*
 * Supplies the texts, value axis and CSV of a chart from its list of points. A point counts as a
 * figure only when its state is Value and it holds a number; otherwise the axis skips it, and the
 * tool tip and CSV give its reason.
 */
#include "dashboard/model/ChartData.h"

#include <algorithm>
#include <cmath>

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

// panelRow must be a valid index into panelRows(). The path grows from the row upwards: siblings
// and deeper rows are passed over, and each nearer ancestor is put in front.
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

// For 120 and 480 from zero, the range 0 to 480 gives a rough step of 96 and a power of 10. None
// of 10, 20, 25 and 50 reaches 96, so the step stays 100 and the ticks run from 0 to 500.
ValueScale valueScale(const ChartData& chart, bool fromZero) {
    bool any = false;
    double lo = 0, hi = 0;
    for (const ChartPoint& p : chart.points) {
        if (p.state != PointState::Value || !p.value) continue;
        lo = any ? std::min(lo, *p.value) : *p.value;
        hi = any ? std::max(hi, *p.value) : *p.value;
        any = true;
    }
    // Zero is brought into the range, not forced to be its floor: with negative values alone it
    // becomes the top.
    if (fromZero || !any) {
        lo = std::min(lo, 0.0);
        hi = std::max(hi, 0.0);
    }
    // Without widening, equal values would give a zero range and a logarithm of zero below.
    if (hi - lo < 0.01) {
        // One value, or only zeros: a range around it (from zero, zeros stand on the floor).
        if (fromZero || !any) {
            hi = lo + 1;
        } else {
            // A lone 50 gets a margin of 5, so 45 to 55, which the step of 2 rounds out to 44 to
            // 56. The minimum margin of 1 serves values near zero.
            const double half = std::max(std::abs(hi) * 0.1, 1.0);
            lo -= half;
            hi += half;
        }
    }
    // About five steps of 1, 2, 2.5 or 5 times a power of ten.
    const double rough = (hi - lo) / 5;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = 10 * power;
    for (const double f : {1.0, 2.0, 2.5, 5.0})
        if (f * power >= rough) {
            step = f * power;
            break;
        }
    ValueScale scale;
    // The small tolerance absorbs division error: 0.3 / 0.1 comes out just under 3 and would
    // otherwise start the axis a step too low.
    const long long first = (long long)std::floor(lo / step + 1e-9);
    const long long last = (long long)std::ceil(hi / step - 1e-9);
    scale.min = double(first) * step;
    scale.max = double(last) * step;
    // Each tick is a multiple of the step, so rounding errors do not add up along the axis.
    for (long long i = first; i <= last; ++i)
        scale.ticks.push_back(double(i) * step);
    return scale;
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
        // Value and remark exclude each other, but both separators are written, so each row keeps
        // four fields.
        const bool hasValue = p.state == PointState::Value && p.value;
        if (hasValue) appendCsvField(out, chartValueText(*p.value, rs));
        out += ';';
        if (!hasValue) appendCsvField(out, p.reason);
        out += "\r\n";
    }
    return out;
}

void exportChartCsv(const ChartData& chart, const std::string& utf8Path) {
    // The path is used as given; no suffix is added here.
    report::checkTarget(utf8Path);
    report::writeWholeFile(utf8Path, chartCsv(chart));
}

} // namespace sorvane

#pragma once
// What a chart of one panel figure shows, without any widget: its points in order (a month
// of the figure's evolution, or a store), each a value or a gap with its reason, and the
// texts around them in Brazilian form. Both front ends draw it; its CSV goes to a file a
// spreadsheet program opens.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/format/DateTime.h"
#include "platform/format/RegionalSettings.h"

namespace sorvane {

enum class PointState {
    Value,   // loaded: `value` holds the figure
    Gap,     // loaded or cancelled without a figure: `reason` says why
    Pending, // not asked for yet (the chart is still loading)
};

struct ChartPoint {
    std::string label;   // category axis text: "set/2019", or the store's caption
    std::string dayText; // the balance date(s) behind the point: "30/09/2019"
    PointState state = PointState::Pending;
    std::optional<double> value; // only with PointState::Value
    std::string reason;          // Portuguese, for a gap (and "Aguardando..." while pending)
};

struct ChartData {
    std::string title;         // "Estoque: Entradas - Corvélo"
    std::string categoryTitle; // "Mês" or "Loja"
    std::string fileStem;      // proposed export name without its extension, safe for a file name
    std::vector<ChartPoint> points;
};

// "set/2019": the month's abbreviation in Portuguese, lower case, and the year.
std::string monthLabel(Date day);

// "19-09-2019": a day as the exports write it in a proposed file name.
std::string fileNameDay(Date day);

// The figure's text: the panel's pattern "#,###,##0.00" under the regional settings.
std::string chartValueText(double value, const RegionalSettings& rs = regionalSettings());

// The panel row's name as a user reads it: its section and the captions from the top-level
// row down to it ("Estoque: Vendas / Loja / Moto").
std::string figureTitle(int panelRow);

// The value axis of a chart: a range of round steps around the values (from zero for bars,
// whose height is measured from it), with a tick at each step.
struct ValueScale {
    double min = 0;
    double max = 1;
    std::vector<double> ticks; // min, min + step, ..., max
};
ValueScale valueScale(const ChartData& chart, bool fromZero);

// The tool tip of a point: "set/2019 (30/09/2019): 1.234,56", or its reason for a gap.
std::string pointToolTip(const ChartPoint& point, const RegionalSettings& rs = regionalSettings());

// The chart's values as CSV: the column titles, then one row per point (category; date;
// value; remark), ";" between fields, values in the panel's pattern, a gap with an empty value and
// its reason, UTF-8 with a byte-order mark, lines ended by CR LF.
std::string chartCsv(const ChartData& chart, const RegionalSettings& rs = regionalSettings());

// Writes the chart's CSV to utf8Path through the reports' whole-file write; throws
// report::ExportError with the reason in Portuguese.
void exportChartCsv(const ChartData& chart, const std::string& utf8Path);

} // namespace sorvane

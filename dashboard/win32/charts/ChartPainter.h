#pragma once
// Draws a figure's chart with GDI, on the screen or into a bitmap for the PNG export: a line
// over the 13 months (broken at every gap, a grey hollow mark on the floor of the plot for
// each gap, labelled "sem valor") or a bar per store (a gap has no bar, never a zero one), on a
// value axis of round steps (from zero for bars), the zero line when zero lies within it, each
// value labelled in the panel's pattern and each category named under the plot. Pending points (still
// loading) show nothing yet.
#include <windows.h>

#include <vector>

#include "dashboard/model/ChartData.h"
#include "platform/ui/Gdi.h"

namespace sorvane {

enum class ChartKind { Line, Bars };

// Where a chart's parts go inside the area it is drawn in.
struct ChartGeometry {
    RECT plot{};                // the values' area, under the title, above the category names
    std::vector<int> centres;   // each point's category centre (x)
    std::vector<POINT> anchors; // each point's place: its value, or the floor for a gap or pending
    int slot = 0;               // the width each category takes
    int zero = 0;               // the y of the value zero (the bars' base), clamped to the plot
    ValueScale scale;           // the value axis
    std::vector<int> tickYs;    // the y of each of its ticks
};

class TChartPainter {
public:
    // Fonts at the system's DPI times `scale` (the PNG export draws larger than the screen).
    explicit TChartPainter(double scale = 1.0);

    ChartGeometry geometry(const ChartData& chart, ChartKind kind, const RECT& area) const;
    void paint(HDC dc, const ChartData& chart, ChartKind kind, const RECT& area) const;
    // The point whose category holds x inside the plot, or -1.
    static int pointAt(const ChartGeometry& geometry, POINT at);

private:
    int px(int designPixels) const;

    double scale_;
    ui::Font titleFont_, labelFont_, valueFont_;
};

} // namespace sorvane

/*
 * Turns chart data into pixel positions and draws them with GDI. geometry() works out the plot,
 * the value axis and one centre and one anchor per point, in the points' order; paint() draws from
 * that result, and pointAt() uses the same kind of result to map a mouse position back to a point.
 * A hit test therefore matches the picture only when both use the same chart, kind, area and
 * painter scale. The painter's own distances go through px(), which combines the system's scaling
 * with the painter's factor.
 */
#include "dashboard/win32/charts/ChartPainter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "dashboard/model/DashboardTexts.h"
#include "platform/ui/WideText.h"

namespace sorvane {
namespace {

constexpr COLORREF kLineBlue = RGB(31, 97, 161);
constexpr COLORREF kBarBlue = RGB(70, 130, 190);
constexpr COLORREF kNegativeRed = RGB(192, 0, 0);
constexpr COLORREF kAxisGrey = RGB(128, 128, 128);
constexpr COLORREF kGapGrey = RGB(150, 150, 150);
constexpr COLORREF kGridGrey = RGB(225, 225, 225);
constexpr COLORREF kText = RGB(0, 0, 0);

// The box is taken by value because DrawTextW wants a writable rectangle. DT_NOPREFIX keeps an "&"
// in a label from turning into an underline.
void drawText(HDC dc, HFONT font, const std::string& text, RECT box, COLORREF colour, UINT format) {
    const std::wstring w = ui::wide(text);
    const ui::Selection use(dc, font);
    SetTextColor(dc, colour);
    DrawTextW(dc, w.c_str(), int(w.size()), &box, format | DT_SINGLELINE | DT_NOPREFIX);
}

} // namespace

// Font sizes are rounded to whole numbers: a scale of 1.4 turns 11, 9 and 8 into 15, 13 and 11.
TChartPainter::TChartPainter(double scale)
    : scale_(scale), titleFont_(ui::makeFont({L"Calibri", int(std::lround(11 * scale)), true})),
      labelFont_(ui::makeFont({L"Calibri", int(std::lround(9 * scale))})),
      valueFont_(ui::makeFont({L"Calibri", int(std::lround(8 * scale))})) {}

int TChartPainter::px(int designPixels) const {
    // The system's scaling comes first, then the painter's factor, so a caller can cancel the
    // former. The PNG export does: at 150%, 84 becomes 126, and 126 times 96/144 times 1.4 rounds
    // to 118, the same as 84 times 1.4 at 100%.
    return int(std::lround(ui::scaled(designPixels) * scale_));
}

ChartGeometry TChartPainter::geometry(const ChartData& chart, ChartKind kind, const RECT& area) const {
    ChartGeometry g;
    // Room at the left for the value axis' labels.
    g.plot = RECT{area.left + px(84), area.top + px(34), area.right - px(16), area.bottom - px(40)};
    // In an area too low for the title and the category names the plot keeps one pixel of height.
    // With an area 60 high at 100%, top is 34 and bottom would be 20, so bottom becomes 35.
    if (g.plot.bottom <= g.plot.top) g.plot.bottom = g.plot.top + 1;
    const int n = int(chart.points.size());
    // Whole pixels per category; the remainder stays free at the right. A plot 800 wide with 13
    // points gives slots of 61 and leaves 7 pixels. An empty chart gets 1, which avoids dividing
    // by zero.
    g.slot = n > 0 ? std::max(1, int((g.plot.right - g.plot.left) / n)) : 1;
    g.scale = valueScale(chart, kind == ChartKind::Bars);
    // A flat scale counts as a span of 1, so that yOf() never divides by zero.
    const double span = g.scale.max > g.scale.min ? g.scale.max - g.scale.min : 1.0;
    // Screen y grows downwards, so the scale's minimum lies on the plot's bottom edge. With a
    // scale of 0 to 200 and a plot from 34 to 434, the value 50 gives t = 0.25 and y = 334.
    const auto yOf = [&](double v) {
        const double t = (v - g.scale.min) / span;
        return int(std::lround(g.plot.bottom - t * (g.plot.bottom - g.plot.top)));
    };
    for (double tick : g.scale.ticks)
        g.tickYs.push_back(yOf(tick));
    // When the axis does not reach zero, as with 100 to 200, zero would fall below the floor; the
    // clamp puts the bars' base on the plot's edge instead.
    g.zero = std::clamp(yOf(0.0), int(g.plot.top), int(g.plot.bottom));
    for (int i = 0; i < n; ++i) {
        const ChartPoint& p = chart.points[std::size_t(i)];
        const int x = int(g.plot.left) + g.slot * i + g.slot / 2;
        g.centres.push_back(x);
        // The state and the optional must both say there is a value; otherwise the anchor rests on
        // the floor, and *p.value is not read.
        const bool value = p.state == PointState::Value && p.value;
        g.anchors.push_back(POINT{x, value ? yOf(*p.value) : int(g.plot.bottom)});
    }
    return g;
}

int TChartPainter::pointAt(const ChartGeometry& g, POINT at) {
    // The band reaches beyond the plot so that labels just above it and the category names below
    // it count as part of the point.
    if (at.y < g.plot.top - ui::scaled(20) || at.y > g.plot.bottom + ui::scaled(30)) return -1;
    // With an even slot two neighbours share their border pixel and the earlier one wins: with
    // slots of 60, centres 114 and 174 both reach x = 144, which goes to the first.
    for (std::size_t i = 0; i < g.centres.size(); ++i)
        if (std::abs(at.x - g.centres[i]) <= g.slot / 2) return int(i);
    return -1;
}

void TChartPainter::paint(HDC dc, const ChartData& chart, ChartKind kind, const RECT& area) const {
    const ChartGeometry g = geometry(chart, kind, area);
    // Without this each text would fill its background and wipe out the grid lines behind it.
    SetBkMode(dc, TRANSPARENT);
    drawText(dc, titleFont_.get(), chart.title,
             RECT{area.left, area.top + px(6), area.right, g.plot.top - px(4)}, kText,
             DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS);

    // The value axis: a light line and its value at each step.
    const ui::Pen grid(CreatePen(PS_SOLID, 1, kGridGrey));
    for (std::size_t t = 0; t < g.tickYs.size(); ++t) {
        const int y = g.tickYs[t];
        {
            const ui::Selection usePen(dc, grid.get());
            MoveToEx(dc, g.plot.left, y, nullptr);
            LineTo(dc, g.plot.right, y);
        }
        drawText(dc, valueFont_.get(), chartValueText(g.scale.ticks[t]),
                 RECT{area.left, y - px(8), g.plot.left - px(6), y + px(8)}, kAxisGrey,
                 DT_RIGHT | DT_VCENTER);
    }
    // The axes: the floor and, when zero lies inside, the zero line.
    const ui::Pen axis(CreatePen(PS_SOLID, std::max(1, px(1)), kAxisGrey));
    {
        const ui::Selection usePen(dc, axis.get());
        MoveToEx(dc, g.plot.left, g.plot.top, nullptr);
        LineTo(dc, g.plot.left, g.plot.bottom);
        MoveToEx(dc, g.plot.left, g.plot.bottom, nullptr);
        LineTo(dc, g.plot.right, g.plot.bottom);
        // At either edge the extra line is left out; on the floor it would only repeat the axis
        // already drawn.
        if (g.zero > g.plot.top && g.zero < g.plot.bottom) {
            MoveToEx(dc, g.plot.left, g.zero, nullptr);
            LineTo(dc, g.plot.right, g.zero);
        }
    }

    const ui::Pen line(CreatePen(PS_SOLID, std::max(2, px(2)), kLineBlue));
    const ui::Pen gapPen(CreatePen(PS_SOLID, std::max(1, px(1)), kGapGrey));
    const ui::Brush barBrush(CreateSolidBrush(kBarBlue));
    const ui::Brush markBrush(CreateSolidBrush(kLineBlue));
    const int mark = px(4);
    for (std::size_t i = 0; i < chart.points.size(); ++i) {
        const ChartPoint& p = chart.points[i];
        const POINT a = g.anchors[i];
        const int x = g.centres[i];
        // The category under the plot.
        drawText(dc, labelFont_.get(), p.label,
                 RECT{x - g.slot / 2, g.plot.bottom + px(4), x + g.slot / 2, g.plot.bottom + px(22)}, kText,
                 DT_CENTER | DT_TOP | DT_END_ELLIPSIS);
        // The category's name is already drawn by now, so a point still loading keeps its place
        // and label.
        if (p.state == PointState::Pending) continue;
        const RECT labelAbove{x - g.slot, a.y - px(20), x + g.slot, a.y - px(4)};
        // A point marked as having a value but holding none is drawn as a gap too, which makes the
        // later *p.value valid.
        if (p.state == PointState::Gap || !p.value) {
            const ui::Selection usePen(dc, gapPen.get());
            const ui::Selection useBrush(dc, GetStockObject(HOLLOW_BRUSH));
            // Ellipse leaves out the right and bottom edges; the extra 1 centres the mark on its
            // point, so a mark of 4 is 9 pixels across.
            if (kind == ChartKind::Line) Ellipse(dc, a.x - mark, a.y - mark, a.x + mark + 1, a.y + mark + 1);
            const int y = kind == ChartKind::Line ? a.y : g.zero;
            drawText(dc, valueFont_.get(), std::string(kGapLabel),
                     RECT{x - g.slot, y - px(20), x + g.slot, y - px(5)}, kGapGrey, DT_CENTER | DT_BOTTOM);
            continue;
        }
        const bool negative = *p.value < 0;
        const std::string text = chartValueText(*p.value);
        if (kind == ChartKind::Bars) {
            // The bar takes about six tenths of its slot: a slot of 61 gives a half of 18 and a
            // bar 36 pixels wide.
            const int half = std::max(2, g.slot * 3 / 10);
            // The smaller y goes on top whatever the sign, so a negative bar hangs below the zero
            // line and the rectangle is never upside down.
            RECT bar{x - half, std::min(int(a.y), g.zero), x + half, std::max(int(a.y), g.zero)};
            // A value of zero still shows as a bar one pixel high, unlike a gap, which has no bar.
            if (bar.bottom == bar.top) bar.bottom = bar.top + 1;
            FillRect(dc, &bar, barBrush.get());
            const RECT box = negative ? RECT{x - g.slot, bar.bottom + px(3), x + g.slot, bar.bottom + px(19)}
                                      : RECT{x - g.slot, bar.top - px(18), x + g.slot, bar.top - px(2)};
            drawText(dc, valueFont_.get(), text, box, negative ? kNegativeRed : kText,
                     DT_CENTER | DT_VCENTER);
        } else {
            // The line reaches the next point only when that one has a value too.
            if (i + 1 < chart.points.size() && chart.points[i + 1].state == PointState::Value &&
                chart.points[i + 1].value) {
                const ui::Selection usePen(dc, line.get());
                MoveToEx(dc, a.x, a.y, nullptr);
                LineTo(dc, g.anchors[i + 1].x, g.anchors[i + 1].y);
            }
            // The mark comes after the segment that leaves it and so covers the segment's start;
            // the next point's mark covers the other end in its own turn.
            const ui::Selection usePen(dc, line.get());
            const ui::Selection useBrush(dc, markBrush.get());
            Ellipse(dc, a.x - mark, a.y - mark, a.x + mark + 1, a.y + mark + 1);
            drawText(dc, valueFont_.get(), text, labelAbove, negative ? kNegativeRed : kText,
                     DT_CENTER | DT_BOTTOM);
        }
    }
}

} // namespace sorvane

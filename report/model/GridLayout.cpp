/*
 * Turns the text objects of a report into a table of cells with row and column spans. layoutGrid
 * gathers the objects' sides, mergeEdges sorts them and joins near ones into grid lines, and
 * edgeIndex then maps a side back to its nearest line. The cells hold pointers into
 * report.objects, so the report must outlive the grid and its objects must stay in place.
 */
#include "report/model/GridLayout.h"

#include <algorithm>
#include <cmath>

namespace sorvane::report {

namespace {

constexpr double kEdgeTolerance = 0.5; // mm

// Clusters sorted edges closer than the tolerance into one edge (the first of the cluster).
std::vector<double> mergeEdges(std::vector<double> edges) {
    // The distance counts from the cluster's first edge, not from the last one seen: 0, 0.4, 0.8
    // gives 0 and 0.8, because 0.8 - 0 exceeds 0.5.
    std::sort(edges.begin(), edges.end());
    std::vector<double> out;
    for (double e : edges)
        if (out.empty() || e - out.back() > kEdgeTolerance) out.push_back(e);
    return out;
}

int edgeIndex(const std::vector<double>& edges, double v) {
    int best = 0;
    for (int i = 0; i < int(edges.size()); ++i)
        if (std::abs(edges[i] - v) < std::abs(edges[best] - v)) best = i;
    return best;
}

} // namespace

GridLayout layoutGrid(const Report& report) {
    std::vector<double> xs{0.0}, ys{0.0};
    for (const ReportObject& o : report.objects) {
        if (o.kind != ObjectKind::Text) continue;
        xs.push_back(o.rect.left);
        xs.push_back(o.rect.right());
        ys.push_back(o.rect.top);
        ys.push_back(o.rect.bottom());
    }
    GridLayout grid;
    grid.columnEdges = mergeEdges(xs);
    grid.rowEdges = mergeEdges(ys);
    std::vector<std::vector<bool>> taken(grid.rows(), std::vector<bool>(grid.columns(), false));
    for (const ReportObject& o : report.objects) {
        if (o.kind != ObjectKind::Text) continue;
        const int c0 = edgeIndex(grid.columnEdges, o.rect.left);
        const int r0 = edgeIndex(grid.rowEdges, o.rect.top);
        // A box whose two sides merged into one edge still gets a span of 1. If that edge is the
        // last one, no cell lies behind it and the check below drops the object.
        const int c1 = std::max(c0 + 1, edgeIndex(grid.columnEdges, o.rect.right()));
        const int r1 = std::max(r0 + 1, edgeIndex(grid.rowEdges, o.rect.bottom()));
        if (c0 >= grid.columns() || r0 >= grid.rows()) continue;
        bool free = true;
        for (int r = r0; r < r1 && free; ++r)
            for (int c = c0; c < c1 && free; ++c)
                free = !taken[r][c];
        if (!free) continue;
        for (int r = r0; r < r1; ++r)
            for (int c = c0; c < c1; ++c)
                taken[r][c] = true;
        grid.cells.push_back({&o, r0, c0, r1 - r0, c1 - c0});
    }
    std::sort(grid.cells.begin(), grid.cells.end(), [](const GridCell& a, const GridCell& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    return grid;
}

} // namespace sorvane::report

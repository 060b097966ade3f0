#pragma once
// The page laid out in rows and columns for the spreadsheet exports: the cell edges are the
// objects' edges, edges closer than a small tolerance taken as one.
#include <vector>

#include "report/model/Report.h"

namespace sorvane::report {

struct GridCell {
    const ReportObject* object;
    int row, column, rowSpan, columnSpan;
};

struct GridLayout {
    std::vector<double> columnEdges; // mm from the printable area's left, size = columns + 1
    std::vector<double> rowEdges;    // mm from its top, size = rows + 1
    std::vector<GridCell> cells;     // text objects, by row then column
    int rows() const { return int(rowEdges.size()) - 1; }
    int columns() const { return int(columnEdges.size()) - 1; }
};

// Overlapping objects: the earlier one keeps the cell, the later one is left out.
GridLayout layoutGrid(const Report& report);

} // namespace sorvane::report

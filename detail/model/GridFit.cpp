#include "detail/model/GridFit.h"

#include <cstdint>

namespace sorvane {

std::vector<int> fitGridColumnWidths(const FitGrid& grid) {
    const int n = static_cast<int>(grid.columns.size());
    std::vector<int> widths;
    widths.reserve(grid.columns.size());
    std::int64_t W = 0;
    std::int64_t S = 0;
    for (const FitColumn& c : grid.columns) {
        widths.push_back(c.titleWidth);
        W += c.titleWidth;
        S += c.weight;
    }
    if (n == 0) return widths;
    if (grid.columnLines) W += n;
    if (grid.rowIndicator) W += 11;
    const std::int64_t free = grid.clientWidth - W;
    if (S != 0) {
        for (int i = 0; i < n; ++i)
            widths[static_cast<std::size_t>(i)] +=
                static_cast<int>(grid.columns[static_cast<std::size_t>(i)].weight * free / S);
    } else {
        const int each = (grid.gridWidth - grid.widthOf8A) / n;
        for (int& w : widths)
            w = each;
    }
    return widths;
}

int fitWeight(const TFieldDef* def) {
    if (!def) return 1;
    return def->type == TFieldType::String ? def->size : 0;
}

bool isStriped(int recNo, bool selected) {
    return recNo % 2 == 0 && !selected;
}

} // namespace sorvane

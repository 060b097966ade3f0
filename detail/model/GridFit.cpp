#include "detail/model/GridFit.h"

#include <algorithm>
#include <cstdint>

namespace sorvane {

std::vector<int> fitGridColumnWidths(const FitGrid& grid) {
    const int n = static_cast<int>(grid.columns.size());
    std::vector<int> widths;
    widths.reserve(grid.columns.size());
    std::int64_t W = 0;
    std::int64_t S = 0;
    for (const FitColumn& c : grid.columns) {
        const int start = c.weight == 0 ? std::max(c.titleWidth, c.valueWidth) : c.titleWidth;
        widths.push_back(start);
        W += start;
        S += c.weight;
    }
    if (n == 0) return widths;
    if (grid.columnLines) W += n;
    if (grid.rowIndicator) W += 11;
    const std::int64_t free = grid.clientWidth - W;
    if (S != 0) {
        for (int i = 0; i < n; ++i)
            widths[static_cast<std::size_t>(i)] = std::max(
                0, widths[static_cast<std::size_t>(i)] +
                       static_cast<int>(grid.columns[static_cast<std::size_t>(i)].weight * free / S));
    } else {
        const int each = (grid.gridWidth - grid.widthOf8A) / n;
        for (int& w : widths)
            w = std::max(w, each);
    }
    return widths;
}

std::vector<int> widestValueWidths(const TMemTable& table,
                                   const std::function<int(std::string_view)>& measure) {
    std::vector<int> widths(static_cast<std::size_t>(table.fieldCount()), 0);
    for (int f = 0; f < table.fieldCount(); ++f) {
        if (table.fieldDef(f).type == TFieldType::String) continue;
        int widest = 0;
        for (int r = 0; r < table.storedRowCount(); ++r)
            if (!table.isNullAt(r, f)) widest = std::max(widest, measure(table.displayTextAt(r, f)));
        widths[static_cast<std::size_t>(f)] = widest;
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

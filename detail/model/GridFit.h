#pragma once
// The detail grid's arithmetic, apart from any widget: the starting column widths (titles
// plus the text fields' shares of the free width) and which rows are striped. A front end
// measures the pixel widths in its grid's font and applies the result.
#include <functional>
#include <string_view>
#include <vector>

#include "platform/memtable/TMemTable.h"

namespace sorvane {

struct FitColumn {
    int titleWidth;     // pixel width of the title followed by "A"
    int weight;         // the Text field's size; 0 for other types; 1 without a field
    int valueWidth = 0; // a non-text column's widest value with the cell's margins (0: none)
};

struct FitGrid {
    std::vector<FitColumn> columns;
    bool columnLines = true;
    bool rowIndicator = false;
    int clientWidth = 0; // width inside the grid's border
    int gridWidth = 0;   // the grid's whole width
    int widthOf8A = 0;   // pixel width of "AAAAAAAA"
};

// The widths the columns get: each its title width (a non-text column at least its widest
// value, so that no amount or date is cut), and the free width shared out among the weighted
// columns in proportion (integers, product before division, truncating toward zero); with no
// weight at all every column gets an equal part of the grid's width, or its own start width
// when that is more. A grid narrower than its columns scrolls sideways.
std::vector<int> fitGridColumnWidths(const FitGrid& grid);

// For each field of the table: the widest of its display texts among all loaded rows (also
// those a filter hides, so that the widths do not depend on filter or sort), measured by
// `measure` in pixels; 0 for text fields, whose columns share the free width instead.
std::vector<int> widestValueWidths(const TMemTable& table,
                                   const std::function<int(std::string_view)>& measure);

// Weight of a column's field (nullptr: a column without field).
int fitWeight(const TFieldDef* def);

// The even visible rows (1-based record numbers) that are not selected get the stripe ground.
bool isStriped(int recNo, bool selected);

} // namespace sorvane

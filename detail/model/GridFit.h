#pragma once
// The detail grid's arithmetic, apart from any widget: the starting column widths (titles
// plus the text fields' shares of the free width) and which rows are striped. A front end
// measures the pixel widths in its grid's font and applies the result.
#include <vector>

#include "platform/memtable/TMemTable.h"

namespace sorvane {

struct FitColumn {
    int titleWidth; // pixel width of the title followed by "A"
    int weight;     // the Text field's size; 0 for other types; 1 without a field
};

struct FitGrid {
    std::vector<FitColumn> columns;
    bool columnLines = true;
    bool rowIndicator = false;
    int clientWidth = 0; // width inside the grid's border
    int gridWidth = 0;   // the grid's whole width
    int widthOf8A = 0;   // pixel width of "AAAAAAAA"
};

// The widths the columns get: each its title width, and the free width shared out among the
// weighted columns in proportion (integers, product before division, truncating toward
// zero); with no weight at all every column gets an equal part of the grid's width.
std::vector<int> fitGridColumnWidths(const FitGrid& grid);

// Weight of a column's field (nullptr: a column without field).
int fitWeight(const TFieldDef* def);

// The even visible rows (1-based record numbers) that are not selected get the stripe ground.
bool isStriped(int recNo, bool selected);

} // namespace sorvane

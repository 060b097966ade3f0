#pragma once
// How the detail grid looks: the starting column widths (titles plus the text fields'
// shares of the free width) and the stripes on the even visible rows.
#include <QColor>
#include <QStyledItemDelegate>

#include <vector>

#include "platform/memtable/TMemTable.h"

class QTableView;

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

// Applies the widths to the view's columns from the model's titles and the table's fields.
void fitGridColumns(QTableView& view, const TMemTable* table);

// The ground of the even visible rows (1-based record numbers) that are not selected.
QColor stripeColor();
bool isStriped(int recNo, bool selected);

// Paints the cells in the standard way and stripes the even visible rows.
class StripeDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace sorvane

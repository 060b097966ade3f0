#pragma once
// How the detail grid looks on Qt: the starting column widths measured in the grid's font
// (the arithmetic is the model's) and the stripes on the even visible rows.
#include <QColor>
#include <QStyledItemDelegate>

#include "detail/model/GridFit.h"
#include "platform/memtable/TMemTable.h"

class QTableView;

namespace sorvane {

// Applies the fitted widths to the view's columns from the model's titles and the table's
// fields.
void fitGridColumns(QTableView& view, const TMemTable* table);

// The ground of the striped rows.
QColor stripeColor();

// Paints the cells in the standard way and stripes the even visible rows.
class StripeDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace sorvane

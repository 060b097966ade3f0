#include "detail/qt/GridPresentation.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>

namespace sorvane {

void fitGridColumns(QTableView& view, const TMemTable* table) {
    QAbstractItemModel* model = view.model();
    if (!model) return;
    const int n = model->columnCount();
    if (n == 0) return;
    const QFontMetrics fm(view.font());
    FitGrid grid;
    grid.columnLines = view.showGrid();
    grid.rowIndicator = view.verticalHeader() && !view.verticalHeader()->isHidden();
    grid.clientWidth = view.viewport()->width();
    grid.gridWidth = view.width();
    grid.widthOf8A = fm.horizontalAdvance(QStringLiteral("AAAAAAAA"));
    for (int c = 0; c < n; ++c) {
        const QString title = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        const TFieldDef* def = table && c < table->fieldCount() ? &table->fieldDef(c) : nullptr;
        grid.columns.push_back({fm.horizontalAdvance(title + QLatin1Char('A')), fitWeight(def)});
    }
    const std::vector<int> widths = fitGridColumnWidths(grid);
    for (int c = 0; c < n; ++c)
        view.setColumnWidth(c, widths[static_cast<std::size_t>(c)]);
}

QColor stripeColor() {
    // The usual colour of inactive window borders.
    return QColor(244, 247, 252);
}

void StripeDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const bool selected = option->state.testFlag(QStyle::State_Selected);
    if (isStriped(index.row() + 1, selected)) option->backgroundBrush = QBrush(stripeColor());
}

} // namespace sorvane

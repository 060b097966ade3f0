/*
 * Computes column widths and row stripes for a QTableView. fitGridColumns measures the view into a
 * FitGrid, fitGridColumnWidths turns that into one width per column by plain arithmetic, and the
 * results go back to the view in column order. The view needs its model and its laid-out size
 * beforehand, since both are read at the time of the call. StripeDelegate works separately, at
 * paint time.
 */
#include "detail/GridPresentation.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>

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
    // Negative when the titles alone overfill the client area; the shares then shrink the weighted
    // columns. With titles 40 and 60, weights 10 and 30, lines on, no indicator and a client width
    // of 302, free is 200 and the widths become 90 and 210.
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

bool isStriped(int recNo, bool selected) {
    return recNo % 2 == 0 && !selected;
}

void StripeDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    // The base call must come first: it sets backgroundBrush from the model and would overwrite
    // the stripe.
    QStyledItemDelegate::initStyleOption(option, index);
    const bool selected = option->state.testFlag(QStyle::State_Selected);
    if (isStriped(index.row() + 1, selected)) option->backgroundBrush = QBrush(stripeColor());
}

} // namespace sorvane

/*
 * Works out the detail grid's column widths and colours its striped rows. fitGridColumns collects
 * the measurements in a FitGrid, namely the view's sizes, the title widths and the widest values,
 * hands it to fitGridColumnWidths and applies the widths that come back. The view must already
 * have its final size, because its current width enters the sum. The striping is separate and
 * happens cell by cell as the delegate prepares each one for painting.
 */
#include "detail/qt/GridPresentation.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>

#include "detail/model/DetailWindowTexts.h"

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
    // A value's width as the style lays out a cell holding it, and the grid line.
    QStyleOptionViewItem cell;
    cell.initFrom(&view);
    cell.font = view.font();
    cell.fontMetrics = fm;
    cell.features = QStyleOptionViewItem::HasDisplay;
    const int line = view.showGrid() ? 1 : 0;
    const auto measure = [&](std::string_view text) {
        // One style option serves all the measurements and only its text changes. With grid lines
        // on, a text laid out 60 pixels wide counts as 61.
        cell.text = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        return view.style()->sizeFromContents(QStyle::CT_ItemViewItem, &cell, QSize(), &view).width() + line;
    };
    const std::vector<int> values = table ? widestValueWidths(*table, measure) : std::vector<int>();
    for (int c = 0; c < n; ++c) {
        const QString title = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        const bool field = table && c < table->fieldCount();
        const TFieldDef* def = field ? &table->fieldDef(c) : nullptr;
        // The extra "A" leaves some air beside the title. A model column beyond the table's fields
        // has no definition and a value width of 0.
        grid.columns.push_back({fm.horizontalAdvance(title + QLatin1Char('A')), fitWeight(def),
                                field ? values[static_cast<std::size_t>(c)] : 0});
    }
    const std::vector<int> widths = fitGridColumnWidths(grid);
    for (int c = 0; c < n; ++c)
        view.setColumnWidth(c, widths[static_cast<std::size_t>(c)]);
}

QColor stripeColor() {
    // The usual colour of inactive window borders.
    return QColor(StripeGround::r, StripeGround::g, StripeGround::b);
}

void StripeDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const bool selected = option->state.testFlag(QStyle::State_Selected);
    // Model rows count from 0 and isStriped from 1, so the second row, index 1, is passed as 2.
    if (isStriped(index.row() + 1, selected)) option->backgroundBrush = QBrush(stripeColor());
}

} // namespace sorvane

/*
 * Presents a TMemTable to Qt views as a flat grid in the table's visible order, and keeps both in
 * step through the table's listener calls. Row and column counts are cached and change only inside
 * a model reset, so the views learn of each change in size. The cursor travels both ways:
 * setCurrentRow moves the table's cursor, and the table's currentChanged is passed on as
 * currentRowChanged.
 */
#include "platform/ui/MemTableModel.h"

namespace sorvane {

MemTableModel::MemTableModel(QObject* parent) : QAbstractTableModel(parent) {}

MemTableModel::MemTableModel(TMemTable* table, QObject* parent) : QAbstractTableModel(parent) {
    setTable(table);
}

MemTableModel::~MemTableModel() {
    // The table would otherwise keep calling a model that is gone.
    if (table_) table_->removeListener(this);
}

void MemTableModel::setTable(TMemTable* table) {
    if (table == table_) return;
    beginResetModel();
    if (table_) table_->removeListener(this);
    table_ = table;
    if (table_) table_->addListener(this);
    rows_ = table_ ? table_->recordCount() : 0;
    columns_ = table_ ? table_->fieldCount() : 0;
    endResetModel();
    emit currentRowChanged(currentRow());
}

int MemTableModel::rowCount(const QModelIndex& parent) const {
    // Cells have no children, so only the invalid root index has rows.
    return parent.isValid() ? 0 : rows_;
}

int MemTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_;
}

QVariant MemTableModel::data(const QModelIndex& index, int role) const {
    // The counts told to the views are checked against the table too: while the table's
    // controls are disabled (a load) it may hold fewer rows than the views were told.
    if (!table_ || !index.isValid() || index.row() >= rows_ || index.column() >= columns_ ||
        index.row() >= table_->recordCount() || index.column() >= table_->fieldCount())
        return {};
    const int field = index.column();
    switch (role) {
    case Qt::DisplayRole:
        // The view's row is a position in the visible order and must be turned into a row id
        // before the table is read.
        return QString::fromStdString(table_->displayTextAt(table_->visibleRowId(index.row()), field));
    case Qt::TextAlignmentRole:
        if (table_->fieldDef(field).isNumeric())
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    case RowIdRole:
        return table_->visibleRowId(index.row());
    default:
        return {};
    }
}

QVariant MemTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (!table_) return {};
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole && section >= 0 && section < rows_) return section + 1;
        return {};
    }
    if (section < 0 || section >= columns_ || section >= table_->fieldCount()) return {};
    const TFieldDef& def = table_->fieldDef(section);
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(def.displayTitle());
    case FieldNameRole:
        return QString::fromStdString(def.name);
    default:
        return {};
    }
}

Qt::ItemFlags MemTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

int MemTableModel::currentRow() const {
    if (!table_ || table_->inserting()) return -1;
    const int recNo = table_->recNo();
    // recNo is 0 without a current row, and it may exceed rows_ while the views have been told of
    // fewer rows; both give -1.
    return recNo > 0 && recNo <= rows_ ? recNo - 1 : -1;
}

void MemTableModel::setCurrentRow(int row) {
    if (!table_ || row < 0 || row >= table_->recordCount()) return;
    // Stops an echo: a view that answers currentRowChanged by selecting the same row moves
    // nothing.
    if (row == currentRow()) return;
    table_->setRecNo(row + 1);
}

void MemTableModel::tableChanged(TMemTable& table) {
    beginResetModel();
    rows_ = table.recordCount();
    columns_ = table.fieldCount();
    endResetModel();
}

void MemTableModel::currentChanged(TMemTable& /*table*/) {
    emit currentRowChanged(currentRow());
}

void MemTableModel::tableDestroyed(TMemTable& /*table*/) {
    beginResetModel();
    // The table is going away, so it is dropped without removeListener; the destructor then finds
    // no table to call.
    table_ = nullptr;
    rows_ = columns_ = 0;
    endResetModel();
    emit currentRowChanged(-1);
}

} // namespace sorvane

#pragma once
// A read-only Qt table model over the visible rows of a TMemTable: one column per field in
// definition order, titled by the field titles; cells show the fields' display texts (number
// patterns, dates in the regional short date format). Cells are computed when the view asks
// for them, so only what is on screen is formatted.
#include <QAbstractTableModel>

#include "platform/memtable/TMemTable.h"

namespace sorvane {

class MemTableModel : public QAbstractTableModel, private TMemTableListener {
    Q_OBJECT
public:
    // Extra roles: the field name of a column (header data) and the row id of a cell.
    enum Role { FieldNameRole = Qt::UserRole + 1, RowIdRole };

    explicit MemTableModel(QObject* parent = nullptr);
    explicit MemTableModel(TMemTable* table, QObject* parent = nullptr);
    ~MemTableModel() override;

    // The table shown (not owned; may be null). The model follows its changes.
    void setTable(TMemTable* table);
    TMemTable* table() const { return table_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The table's current row as a model row (-1 when none) and moving the table there.
    int currentRow() const;
    void setCurrentRow(int row);

signals:
    // The table's current row moved (also after a reset: sort, filter, load).
    void currentRowChanged(int row);

private:
    void tableChanged(TMemTable& table) override;
    void currentChanged(TMemTable& table) override;
    void tableDestroyed(TMemTable& table) override;

    TMemTable* table_ = nullptr;
    int rows_ = 0;    // row count last told to the views
    int columns_ = 0; // column count last told to the views
};

} // namespace sorvane

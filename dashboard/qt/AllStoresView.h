#pragma once
// The all-stores grid in the dashboard's place of the figure panel: a heading with the date(s),
// the button "Exportar" and a table of every panel row with one column per store and the
// group's "Consolidado", as the model worked it out (section lines across the table in their
// heading colour, figures right-aligned in Brazilian format, negatives red as in the panel).
#include <QWidget>

#include "dashboard/model/AllStores.h"

class QLabel;
class QTableView;
class QToolButton;

namespace sorvane {

class AllStoresTableModel;

class TAllStoresView : public QWidget {
    Q_OBJECT
public:
    explicit TAllStoresView(QWidget* parent);
    ~TAllStoresView() override;

    // Shows this grid (kept for the export).
    void showGrid(AllStoresGrid grid);
    const AllStoresGrid& grid() const { return grid_; }
    QTableView* table() const { return table_; }

    // "Exportar": asks where, proposing the export's name in the documents folder, and writes
    // the workbook there; a failure reaches the user in an error box.
    void exportGrid();

private:
    AllStoresGrid grid_;
    QLabel* heading_ = nullptr;
    QToolButton* export_ = nullptr;
    QTableView* table_ = nullptr;
    AllStoresTableModel* model_ = nullptr;
};

} // namespace sorvane

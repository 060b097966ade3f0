/*
 * Checks a Qt item model that presents an in-memory table to views. Each test puts its own model
 * over the three-row table built by the fixture, then changes the table and reads the result back
 * through the model. Rows, filter and sort order travel from table to model and are announced by
 * signals, while the current row travels both ways. The model does not own the table, so the last
 * test can destroy the table first.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTableView>

#include <memory>

#include "platform/format/RegionalSettings.h"
#include "platform/ui/MemTableModel.h"

using namespace sorvane;

namespace {

class MemTableModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings go in before the rows, whose texts are written with a decimal comma and
        // day-first dates.
        installRegionalSettings(RegionalSettings::brazilian());
        // A column's title is given only where it differs from the field name, as for Preco.
        table = std::make_unique<TMemTable>(std::vector<TFieldDef>{
            {"ID", TFieldType::Integer},
            {"Nome", TFieldType::String, 20},
            {"Preco", TFieldType::Float, 0, "##,##0.00", "Preço"},
            {"Lucro", TFieldType::Float},
            {"Data", TFieldType::Date},
        });
        add("1", "PNEU", "1234,5", "0,1", "05/09/2019");
        add("2", "CÂMARA", "0,5", "", "");
        add("3", "AROS", "-12", "1e20", "30/09/2019");
    }

    void add(const char* id, const char* nome, const char* preco, const char* lucro, const char* data) {
        // Fields are set by position, so the argument order must match the field definitions
        // above. The row is complete only after post().
        table->append();
        table->field(0).setAsString(id);
        table->field(1).setAsString(nome);
        table->field(2).setAsString(preco);
        table->field(3).setAsString(lucro);
        table->field(4).setAsString(data);
        table->post();
    }

    QString cell(const MemTableModel& model, int row, int column, int role = Qt::DisplayRole) {
        // An invalid variant also turns into an empty string, so this helper cannot tell an empty
        // cell from a nonexistent one.
        return model.data(model.index(row, column), role).toString();
    }

    std::unique_ptr<TMemTable> table;
};

TEST_F(MemTableModelTest, CellsShowDisplayTextsAndHeadersTheTitles) {
    MemTableModel model(table.get());
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), 5);
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QString::fromUtf8("Preço"));
    EXPECT_EQ(model.headerData(2, Qt::Horizontal, MemTableModel::FieldNameRole).toString(), "Preco");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Nome");
    // Row headers count from 1, so section 1 reads "2".
    EXPECT_EQ(model.headerData(1, Qt::Vertical).toString(), "2");

    struct Expected {
        int row, column;
        const char* text;
    };
    // In the format ##,##0.00 the comma and point stand for the regional separators: 1234,5 is
    // shown as 1.234,50. Lucro has no format, so 1e20 appears as 1E20.
    for (const Expected& e :
         {Expected{0, 0, "1"}, Expected{0, 2, "1.234,50"}, Expected{1, 2, "0,50"}, Expected{2, 2, "-12,00"},
          Expected{0, 3, "0,1"}, Expected{2, 3, "1E20"}, Expected{1, 3, ""}, Expected{0, 4, "05/09/2019"},
          Expected{1, 4, ""}, Expected{1, 1, "CÂMARA"}})
        EXPECT_EQ(cell(model, e.row, e.column), QString::fromUtf8(e.text)) << e.row << "," << e.column;

    EXPECT_EQ(model.data(model.index(0, 2), Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(model.data(model.index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_FALSE(model.flags(model.index(0, 1)).testFlag(Qt::ItemIsEditable));
    // Checked with isValid() because the table has only three rows and row 5 must give no value at
    // all, not an empty text.
    EXPECT_FALSE(model.data(model.index(5, 1)).isValid());
}

TEST_F(MemTableModelTest, FollowsFilterAndSortOfTheTable) {
    MemTableModel model(table.get());
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    // D sorts descending: 1234.5, 0.5, -12, so PNEU comes first and AROS last.
    table->setIndexFieldNames("Preco:D");
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(cell(model, 0, 1), "PNEU");
    EXPECT_EQ(cell(model, 2, 1), "AROS");
    table->setFilter("(Preco < 100)");
    // The filter drops 1234.5 and keeps the descending order of the other two.
    table->setFiltered(true);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(cell(model, 0, 1), QString::fromUtf8("CÂMARA"));
    EXPECT_EQ(cell(model, 1, 1), "AROS");
    // AROS is now in model row 1 but was added third; its id remains 2, counted from zero,
    // whatever the filter and sort order.
    EXPECT_EQ(model.data(model.index(1, 1), MemTableModel::RowIdRole).toInt(), 2);
    table->emptyTable();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(MemTableModelTest, DisabledControlsHoldTheRowsUntilEnabled) {
    MemTableModel model(table.get());
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    table->disableControls();
    table->emptyTable();
    // The model keeps its old row count while controls are disabled, so reading a cell has to cope
    // with a row the table no longer holds.
    EXPECT_EQ(model.rowCount(), 3) << "views are not told while disabled";
    EXPECT_FALSE(model.data(model.index(0, 1)).isValid()) << "rows gone from the table are not read";
    for (int i = 0; i < 50; ++i)
        add("9", "NOVO", "1", "1", "01/01/2020");
    EXPECT_EQ(resets.count(), 0);
    table->enableControls();
    // Emptying the table and adding fifty rows reach the views as a single reset.
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model.rowCount(), 50);
}

TEST_F(MemTableModelTest, CurrentRowFollowsTheTableBothWays) {
    MemTableModel model(table.get());
    QSignalSpy moved(&model, &MemTableModel::currentRowChanged);
    table->setRecNo(3);
    ASSERT_FALSE(moved.isEmpty());
    // Record numbers count from 1 and model rows from 0, so record 3 is row 2. Only the last
    // signal is examined, as more than one is allowed.
    EXPECT_EQ(moved.last().at(0).toInt(), 2);
    EXPECT_EQ(model.currentRow(), 2);
    model.setCurrentRow(0);
    EXPECT_EQ(table->recNo(), 1);
    EXPECT_EQ(table->fieldByName("Nome").asString(), "PNEU");
    model.setCurrentRow(7); // outside: ignored
    EXPECT_EQ(table->recNo(), 1);
}

TEST_F(MemTableModelTest, ATableViewShowsTheRowsAndSurvivesTheTableGoing) {
    MemTableModel model(table.get());
    QTableView view;
    view.setModel(&model);
    view.resize(600, 300);
    view.show();
    EXPECT_EQ(view.model()->rowCount(), 3);
    EXPECT_EQ(view.horizontalHeader()->count(), 5);
    // Gives the view a selected row that is about to disappear.
    view.selectRow(1);
    // The table goes while model and view are still attached. The model must drop its pointer and
    // tell the view, whose header then has no sections left.
    table.reset();
    EXPECT_EQ(model.table(), nullptr);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(view.horizontalHeader()->count(), 0);
}

} // namespace

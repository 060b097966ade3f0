// The detail window's column menus, sorting and the AutoFilter panel driven like a user.
#include <gtest/gtest.h>

#include <functional>

#include "tests/detail/qt/DetailWindowFixture.h"

namespace sorvane {
namespace {

using namespace test;

TEST_F(DetailWindowTest, TitleClickOpensTheMenuOfTheColumnType) {
    loadPayables();
    showActive();
    struct Case {
        const char* field;
        const char* menu;
    };
    // ID and Valor share one menu although one holds whole numbers and the other decimals; texts
    // and dates have their own.
    for (const Case& c : std::vector<Case>{{"Valor", "MenuNumero"},
                                           {"ID", "MenuNumero"},
                                           {"Fornecedor", "MenuString"},
                                           {"Vencimento", "MenuData"}}) {
        form->DBGrid1TitleClick(columnOf(c.field), QPoint(20, 20));
        ASSERT_NE(form->lastMenu(), nullptr);
        EXPECT_EQ(form->lastMenu()->objectName(), c.menu) << c.field;
        EXPECT_TRUE(form->lastMenu()->isVisible()) << c.field;
        EXPECT_EQ(form->CurrentField(), c.field);
        // The search goes down through all levels, so a size of 1 also means that the filter
        // submenu has no submenu of its own.
        auto subs = form->lastMenu()->findChildren<QMenu*>();
        ASSERT_EQ(subs.size(), 1);
        // The menus are shared between columns, so the submenu's title has to be rewritten for the
        // column clicked.
        EXPECT_EQ(subs[0]->title(), QString("Filtro de ") + c.field);
        // Hidden again so that isVisible() in the next round proves a new opening, which matters
        // for Valor and ID with their common menu.
        form->lastMenu()->hide();
    }
    // The real title click goes the same way.
    auto* header = grid()->horizontalHeader();
    // Clicks the middle of the section, away from the edges where a press would resize the column.
    // The position is taken in viewport coordinates, so it holds when the grid is scrolled.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(columnOf("Historico")) +
                                 header->sectionSize(columnOf("Historico")) / 2,
                             header->height() / 2));
    EXPECT_EQ(form->CurrentField(), "Historico");
    ASSERT_NE(form->lastMenu(), nullptr);
    EXPECT_EQ(form->lastMenu()->objectName(), "MenuString");
    form->lastMenu()->hide();

    // Each menu: ascending, descending, separator, Limpar Filtro, separator, filter submenu, and
    // the value checklist.
    struct MenuItems {
        const char* menu;
        QStringList items; // "text=objectName", "-" for a separator
    };
    // The submenu titles carry the last column clicked of each kind: ID, Vencimento, and Historico
    // from the real click above. A submenu's own action has no object name, hence the bare "="
    // after its title.
    const std::vector<MenuItems> menus{
        {"MenuNumero",
         {"Classificar do Menor para o Maior=ClassificardoMenorparaoMaior1",
          "Classificar do Maior para o Menor=ClassificardoMaiorparaoMenor1", "-",
          "Limpar Filtro=LimparFiltro1", "-",
          "Filtro de ID=", "Filtrar por valores...=FiltrarValoresNumero"}}, // the last number column clicked
        {"MenuData",
         {"Classificar do Mais Antigo para o Mais Novo=MenuItem1",
          "Classificar do Mais Novo para o Mais Antigo=MenuItem2", "-", "Limpar Filtro=LimparFiltro2", "-",
          "Filtro de Vencimento=", "Filtrar por valores...=FiltrarValoresData"}},
        {"MenuString",
         {"Classificar de A a Z=MenuItem8", "Classificar de Z a A=MenuItem12", "-",
          "Limpar Filtro=MenuItem14", "-",
          "Filtro de Historico=", "Filtrar por valores...=FiltrarValoresString"}},
    };
    for (const MenuItems& m : menus) {
        // Joined into one string, a menu is compared in one go, and a failure prints both versions
        // in full.
        QStringList items;
        for (QAction* a : child<QMenu>(m.menu)->actions())
            items << (a->isSeparator() ? QString("-") : a->text() + "=" + a->objectName());
        EXPECT_EQ(items.join(" | ").toStdString(), m.items.join(" | ").toStdString()) << m.menu;
    }
    QStringList filters;
    // Separators are part of the expected list because they group the operators by kind.
    for (QAction* a : child<QMenu>("FiltroNumero")->actions())
        filters << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(
        filters,
        (QStringList{QString::fromUtf8("É Igual a..."), QString::fromUtf8("É Diferente de ..."), "-",
                     QString::fromUtf8("É Maior do que..."), QString::fromUtf8("É Maior ou Igual a..."), "-",
                     QString::fromUtf8("É Menor do que..."), QString::fromUtf8("É Menor ou Igual a..."), "-",
                     QString::fromUtf8("Está entre...")}));
}

TEST_F(DetailWindowTest, ColumnMenuAndSortingByKeyboard) {
    loadPayables();
    showActive();
    // The menu key reaches the grid as a context-menu request; Shift+F10 comes as the key
    // itself (X11 sends no request for it).
    const std::vector<std::pair<const char*, std::function<void()>>> ways{
        {"menu key",
         [&] {
             // Built with the Keyboard reason, so the position it carries must not decide the
             // column; the grid's current cell does. sendEvent delivers at once, which lets the
             // event live on the stack.
             QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(0, 0),
                                       grid()->mapToGlobal(QPoint(0, 0)));
             QApplication::sendEvent(grid(), &request);
         }},
        {"Shift+F10", [&] { QTest::keyClick(grid(), Qt::Key_F10, Qt::ShiftModifier); }},
        {"Ctrl+Shift+L",
         [&] { QTest::keyClick(grid(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier); }},
    };
    for (const auto& [way, press] : ways) {
        SCOPED_TRACE(way);
        // Undoes the Z to A order of the round before, so the order checked below comes from this
        // round's menu.
        form->MenuItem8Click(); // A to Z first
        grid()->setFocus();
        // Moves with the arrow key until the grid's current column is Fornecedor. Later rounds
        // find it there already and skip the loop.
        while (grid()->currentIndex().column() < columnOf("Fornecedor"))
            QTest::keyClick(grid(), Qt::Key_Right);
        press();
        ASSERT_NE(form->lastMenu(), nullptr);
        EXPECT_EQ(form->lastMenu()->objectName(), "MenuString");
        EXPECT_TRUE(form->lastMenu()->isVisible());
        EXPECT_EQ(form->CurrentField(), "Fornecedor");
        // Second item: Z to A.
        QTest::keyClick(form->lastMenu(), Qt::Key_Down);
        // The first Down highlights the first item, as none is highlighted on opening; the second
        // reaches Z to A.
        QTest::keyClick(form->lastMenu(), Qt::Key_Down);
        QTest::keyClick(form->lastMenu(), Qt::Key_Return);
        EXPECT_FALSE(form->lastMenu()->isVisible());
        EXPECT_EQ(column("Fornecedor"),
                  (QStringList{"PNEUS SUL", "O'HARA PECAS", "MOTO ABC", "CORDA LTDA", "ABRAVE"}));
        // Sorting puts the table on its first record, whichever one was current before.
        EXPECT_EQ(form->boundTable()->recNo(), 1);
    }
    // A plain F10 opens nothing.
    QTest::keyClick(grid(), Qt::Key_F10);
    EXPECT_FALSE(form->lastMenu()->isVisible());
}

TEST_F(DetailWindowTest, DateAndTimeColumnGetsTheDateMenuComparingDays) {
    load("BalDespesasGeral",
         answer("baldespesasgeral",
                R"({"id":1,"data":"01/09/2019","dataHora":"01/09/2019 08:30:00","valor":"1","descricao":"D",)"
                R"("movimento":"M","origem":"O","usuario":"U"},)"
                R"({"id":2,"data":"02/09/2019","dataHora":"02/09/2019 23:59:59","valor":"2","descricao":"D",)"
                R"("movimento":"M","origem":"O","usuario":"U"})"));
    EXPECT_EQ(cell(0, "DataHora"), "01/09/2019 08:30:00");
    pickFilter("DataHora", "MenuItem7");
    EXPECT_EQ(form->CurrentOperator(), 7);
    // The second row is at 23:59:59, the last second of the day. It is found only if the condition
    // compares days; against midnight of 2 September it would not be equal.
    child<QDateEdit>("Data1")->setDate(QDate(2019, 9, 2));
    form->Button1Click();
    EXPECT_EQ(form->boundTable()->filter(), "(DataHora = '02/09/2019')");
    EXPECT_EQ(column("ID"), QStringList{"2"});
}

TEST_F(DetailWindowTest, SortingBothWaysKeepsTheFilterAndMovesToTheFirstRow) {
    loadPayables();
    // Starts on the last record, so that recNo() 1 after the sort shows a real move.
    form->boundTable()->last();
    trigger("Valor", "ClassificardoMaiorparaoMenor1");
    // Descending by value; as text, 80,00 and 50,00 would come before 300,00.
    EXPECT_EQ(column("Valor"), (QStringList{"300,00", "250,00", "120,00", "80,00", "50,00"}));
    EXPECT_EQ(form->boundTable()->recNo(), 1);
    // The grid's selection has to follow the table's record: one selected row, the top one.
    EXPECT_EQ(grid()->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(grid()->selectionModel()->selectedRows().front().row(), 0);

    pickFilter("Valor", "N4"); // É Maior do que
    QTest::keyClicks(child<QLineEdit>("Edit1"), "100");
    form->Button1Click();
    EXPECT_EQ(column("Valor"), (QStringList{"300,00", "250,00", "120,00"}));

    // Sorted by calendar day: 01/10/2019 comes last although its text would sort first.
    trigger("Vencimento", "MenuItem1"); // oldest first
    EXPECT_EQ(column("Vencimento"), (QStringList{"15/09/2019", "30/09/2019", "01/10/2019"}));
    trigger("Fornecedor", "MenuItem12"); // Z to A
    EXPECT_EQ(column("Fornecedor"), (QStringList{"PNEUS SUL", "O'HARA PECAS", "ABRAVE"}));
    // The ":D" after the field name marks a descending order; an ascending one is the bare name.
    EXPECT_EQ(form->boundTable()->indexFieldNames(), "Fornecedor:D");
    trigger("Fornecedor", "MenuItem8");
    EXPECT_EQ(column("Fornecedor"), (QStringList{"ABRAVE", "O'HARA PECAS", "PNEUS SUL"}));
    // Three more sorts have run since the filter was set, and its description is still the same.
    EXPECT_EQ(form->filterLine(), QString::fromUtf8("FILTRO: (VALOR é MAIOR QUE 100)"));
    // The total covers all five rows, 300 + 250 + 120 + 80 + 50, and not just the three shown,
    // which add up to 670.
    EXPECT_EQ(form->totalLine(), "Total: 800,00");
}

TEST_F(DetailWindowTest, FilterPanelBuildsConditionsThatPileUp) {
    loadPayables();
    // Read before the first filter, to be compared after the conditions are added and again after
    // they are cleared.
    const QString total = form->totalLine();
    auto* panel = child<QWidget>("Panel1");
    EXPECT_FALSE(panel->isVisible());
    form->show();
    // Leaves the first record so that opening the panel has something to move.
    form->boundTable()->last();

    pickFilter("Valor", "N4");
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->geometry(), QRect(72, 94, 385, 139));
    EXPECT_EQ(child<QLabel>("Label4")->text(), QString::fromUtf8("Valor É Maior do que"));
    auto* edit1 = child<QLineEdit>("Edit1");
    // A single comparison on a number needs one text field; the second one and the date fields
    // stay hidden.
    EXPECT_TRUE(edit1->isVisible());
    EXPECT_FALSE(child<QLineEdit>("Edit2")->isVisible());
    EXPECT_FALSE(child<QDateEdit>("Data1")->isVisible());
    EXPECT_EQ(edit1->geometry(), QRect(58, 72, 279, 21));
    EXPECT_EQ(form->boundTable()->recNo(), 1); // the panel moved to the first row
    // Sent as key presses and not by setText, so that the field's handling of keys is tested as
    // well, as with the capitals further down.
    QTest::keyClicks(edit1, "100");
    QTest::keyClick(edit1, Qt::Key_Return); // Enter runs Ok
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(form->boundTable()->filter(), "(Valor>100)");
    EXPECT_EQ(form->filterLine(), QString::fromUtf8("FILTRO: (VALOR é MAIOR QUE 100)"));
    EXPECT_EQ(column("ID"), (QStringList{"2", "3", "5"}));

    pickFilter("Fornecedor", "Contm1");
    QTest::keyClicks(child<QLineEdit>("Edit1"), "ab"); // typed letters become capitals
    EXPECT_EQ(child<QLineEdit>("Edit1")->text(), "AB");
    QTest::mouseClick(child<QWidget>("Button1"), Qt::LeftButton);
    // A second condition is added with "and" and doesn't replace the first. MOTO ABC also contains
    // AB, but its value isn't above 100, so ABRAVE is the single row left.
    EXPECT_EQ(form->boundTable()->filter(), "(Valor>100) and (Fornecedor like '%AB%')");
    EXPECT_EQ(column("Fornecedor"), QStringList{"ABRAVE"});
    EXPECT_EQ(
        form->filterLine(),
        QString::fromUtf8("FILTRO: (VALOR é MAIOR QUE 100)  E  (FORNECEDOR  COMEçA OU TERMINA  '%AB%')"));
    EXPECT_EQ(form->totalLine(), total);

    // Limpar Filtro: every row again, the bar empty, the total unchanged.
    trigger("Fornecedor", "MenuItem14");
    EXPECT_EQ(form->boundTable()->filter(), "");
    EXPECT_FALSE(form->boundTable()->filtered());
    EXPECT_EQ(grid()->model()->rowCount(), 5);
    EXPECT_EQ(form->filterLine(), "");
    EXPECT_EQ(form->totalLine(), total);
}

TEST_F(DetailWindowTest, RangesQuotesAndDates) {
    loadPayables();
    showActive();
    pickFilter("Valor", "EstEntre1");
    EXPECT_TRUE(child<QLineEdit>("Edit2")->isVisible());
    EXPECT_TRUE(child<QLineEdit>("Edit3")->isVisible());
    EXPECT_FALSE(child<QLineEdit>("Edit1")->isVisible());
    // The keyboard focus goes to the lower bound, ready for typing.
    EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>("Edit2"));
    child<QLineEdit>("Edit2")->setText("80");
    child<QLineEdit>("Edit3")->setText("250");
    form->Button1Click();
    // Of the five values, 80, 120 and 250 are within the range; 50 and 300 are outside.
    EXPECT_EQ(column("ID"), (QStringList{"2", "3", "4"})); // both bounds included

    // Without this the next condition would be joined to the range by "and".
    form->LimparFiltro1Click();
    pickFilter("Fornecedor", "MenuItem18"); // É Igual a
    child<QLineEdit>("Edit1")->setText("O'HARA PECAS");
    form->Button1Click();
    // The quote in the name is doubled in the condition, where a single one would end the text;
    // the row is then found under its real name.
    EXPECT_EQ(form->boundTable()->filter(), "(Fornecedor = 'O''HARA PECAS')");
    EXPECT_EQ(column("ID"), QStringList{"3"});

    form->LimparFiltro1Click();
    pickFilter("Vencimento", "MenuItem16"); // Está entre
    // Checked before the dates are set, since today is what the field offers on opening.
    EXPECT_EQ(child<QDateEdit>("Data1")->date(), QDate::currentDate());
    child<QDateEdit>("Data1")->setDate(QDate(2019, 9, 1));
    child<QDateEdit>("Data2")->setDate(QDate(2019, 9, 30));
    form->Button1Click();
    EXPECT_EQ(form->boundTable()->filter(), "(Vencimento between '01/09/2019' and '30/09/2019')");
    // Both end days are in the result, and 01/10/2019 is not. The rows come in stored order
    // because nothing has been sorted here.
    EXPECT_EQ(column("Vencimento"), (QStringList{"10/09/2019", "30/09/2019", "01/09/2019", "15/09/2019"}));
}

TEST_F(DetailWindowTest, ValueThatDoesNotFitIsRefusedAndTheFilterKept) {
    // Created before the first bad value is entered, so that it holds the error dialogs counted
    // below.
    ui::DialogRecorder recorder;
    loadPayables();
    form->show();
    pickFilter("Valor", "N4");
    child<QLineEdit>("Edit1")->setText("100");
    form->Button1Click();
    ASSERT_EQ(form->boundTable()->filter(), "(Valor>100)");
    const QString bar = form->filterLine();

    // An empty field, letters, and two commas: the comma is the decimal mark, so "1,2,3" isn't a
    // number.
    for (const char* typed : {"", "abc", "1,2,3"}) {
        pickFilter("Valor", "Menordoque1");
        child<QLineEdit>("Edit1")->setText(QString::fromLatin1(typed));
        form->Button1Click();
        // On a refusal the panel stays open with the condition not added, and the filter, its
        // switch, the bar and the rows are as before.
        EXPECT_TRUE(child<QWidget>("Panel1")->isVisible()) << typed;
        EXPECT_EQ(form->boundTable()->filter(), "(Valor>100)") << typed;
        EXPECT_TRUE(form->boundTable()->filtered()) << typed;
        EXPECT_EQ(form->filterLine(), bar) << typed;
        EXPECT_EQ(column("ID"), (QStringList{"2", "3", "5"})) << typed;
    }
    const auto errors = recorder.texts(ui::DialogKind::Error);
    // One error for each of the three values, and each must name the column.
    ASSERT_EQ(errors.size(), 3u);
    for (const QString& e : errors)
        EXPECT_TRUE(e.contains("Valor")) << e.toStdString();

    // A range with a bound missing.
    pickFilter("Valor", "EstEntre1");
    // The upper bound, Edit3, is left empty. The recorder keeps the earlier errors, so this
    // refusal makes the fourth.
    child<QLineEdit>("Edit2")->setText("1");
    form->Button1Click();
    EXPECT_EQ(form->boundTable()->filter(), "(Valor>100)");
    EXPECT_EQ(recorder.texts(ui::DialogKind::Error).size(), 4u);
}

TEST_F(DetailWindowTest, CancelChangesNothing) {
    loadPayables();
    form->show();
    pickFilter("Valor", "N4");
    child<QLineEdit>("Edit1")->setText("100");
    form->Button1Click();
    // Opens the panel over an active filter, so cancelling has a condition to preserve.
    pickFilter("Fornecedor", "NoContm1");
    EXPECT_EQ(child<QLabel>("Label4")->text(), QString::fromUtf8("Fornecedor Não contém"));
    child<QLineEdit>("Edit1")->setText("X");
    // The X typed above must be dropped: no second condition, the same description and the same
    // three rows.
    QTest::mouseClick(child<QWidget>("Button2"), Qt::LeftButton);
    EXPECT_FALSE(child<QWidget>("Panel1")->isVisible());
    EXPECT_EQ(form->boundTable()->filter(), "(Valor>100)");
    EXPECT_EQ(form->filterLine(), QString::fromUtf8("FILTRO: (VALOR é MAIOR QUE 100)"));
    EXPECT_EQ(grid()->model()->rowCount(), 3);
}

TEST_F(DetailWindowTest, ClearingTheFilterKeepsTheSort) {
    loadPayables();
    // The sort is set before the filter, so it has to outlast both adding and removing a
    // condition.
    trigger("Valor", "ClassificardoMenorparaoMaior1");
    pickFilter("Valor", "MaiorouIguala1");
    child<QLineEdit>("Edit1")->setText("120");
    form->Button1Click();
    // "Maior ou igual" keeps the bound itself, 120,00.
    EXPECT_EQ(column("Valor"), (QStringList{"120,00", "250,00", "300,00"}));
    trigger("Valor", "LimparFiltro1");
    // The two rows that return, 50,00 and 80,00, take their places in the sorted order and aren't
    // put at the end.
    EXPECT_EQ(column("Valor"), (QStringList{"50,00", "80,00", "120,00", "250,00", "300,00"}));
    EXPECT_EQ(form->boundTable()->indexFieldNames(), "Valor");
}

// Share of a cell's pixels painted in the stripe colour.

} // namespace
} // namespace sorvane

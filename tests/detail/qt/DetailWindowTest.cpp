// The detail window on the offscreen platform: loading answers of every shape, the grid's
// presentation, the column menus, sorting and the AutoFilter panel driven like a user.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "detail/qt/GridPresentation.h"
#include "detail/qt/UClique.h"
#include "platform/format/RegionalSettings.h"
#include "platform/ui/Dialogs.h"

namespace sorvane {
namespace {

std::optional<json::Value> parsed(const std::string& text) {
    std::string error;
    auto v = json::parse(text, &error);
    EXPECT_TRUE(v.has_value()) << error << "\n" << text;
    return v;
}

std::string answer(const std::string& routeName, const std::string& rows, const char* success = "true") {
    return std::string(R"({"success":)") + success + R"(,"status":200,"count":0,"message":"","data":{")" +
           routeName + R"(":[)" + rows + "]}}";
}

std::string contaPagar(int id, const char* emissao, const char* vencimento, const char* valor,
                       const char* fornecedor, const char* documento = "NF-1") {
    return std::string(R"({"id":)") + std::to_string(id) + R"(,"emissao":")" + emissao +
           R"(","documento":")" + documento + R"(","vencimento":")" + vencimento +
           R"(","historico":"Compra","valor":")" + valor + R"(","fornecedor":")" + fornecedor +
           R"(","usuario":"ANA","particular":"N","cc":"LOJA","cc2":""})";
}

// Five payables: values 50, 250, 120, 80, 300; suppliers in capitals.
std::string fivePayables() {
    return contaPagar(1, "01/09/2019", "10/09/2019", "50,00", "CORDA LTDA") + "," +
           contaPagar(2, "02/09/2019", "30/09/2019", "250,00", "ABRAVE") + "," +
           contaPagar(3, "03/09/2019", "01/10/2019", "120,00", "O'HARA PECAS") + "," +
           contaPagar(4, "04/09/2019", "01/09/2019", "80,00", "MOTO ABC") + "," +
           contaPagar(5, "05/09/2019", "15/09/2019", "300,00", "PNEUS SUL");
}

std::string ajuste(int id, const char* cor, const char* total, bool withUser = true) {
    std::string r = std::string(R"({"id":)") + std::to_string(id) + R"(,"codigo":)" +
                    std::to_string(id * 10) +
                    R"(,"data":"18/09/2019","nome":"Pneu","tipo":"Aro 18","cor":")" + cor +
                    R"(","fabricante":"Pirelli","preco":"10,5","quantidade":2,"total":")" + total + R"(")";
    if (withUser) r += R"(,"usuario":"JOSÉ")";
    return r + "}";
}

class DetailWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        installRegionalSettings(RegionalSettings::brazilian());
        form = new TfrmLocalizarPedido();
        form->resize(900, 500);
    }
    void TearDown() override {
        delete form.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    template <class T> T* child(const char* name) const {
        T* w = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QTableView* grid() const { return child<QTableView>("DBGrid1"); }
    QStringList headers() const {
        QStringList h;
        auto* m = grid()->model();
        for (int c = 0; c < m->columnCount(); ++c)
            h << m->headerData(c, Qt::Horizontal).toString();
        return h;
    }
    QString cell(int row, const char* field) const {
        auto* m = grid()->model();
        for (int c = 0; c < m->columnCount(); ++c)
            if (form->boundTable()->fieldDef(c).name == field) return m->index(row, c).data().toString();
        ADD_FAILURE() << "no column " << field;
        return {};
    }
    QStringList column(const char* field) const {
        QStringList values;
        for (int r = 0; r < grid()->model()->rowCount(); ++r)
            values << cell(r, field);
        return values;
    }
    int columnOf(const char* field) const { return form->boundTable()->fieldIndex(field); }
    // Shown and active, so that inputs take the focus as on a desktop.
    void showActive() {
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.data()));
    }
    void load(const char* kind, const std::string& text) { form->loadResponse(kind, parsed(text)); }
    void loadPayables() { load("BalContasPagar", answer("balcontaspagar", fivePayables())); }
    // Picks an item of the filter submenu of the column's menu, as the user does.
    void pickFilter(const char* field, const char* item) {
        form->DBGrid1TitleClick(columnOf(field), QPoint(10, 10));
        ASSERT_NE(form->lastMenu(), nullptr);
        auto* action = form->lastMenu()->findChild<QAction*>(QString::fromLatin1(item));
        ASSERT_NE(action, nullptr) << item;
        form->lastMenu()->hide();
        action->trigger();
    }
    void trigger(const char* field, const char* item) {
        form->DBGrid1TitleClick(columnOf(field), QPoint(10, 10));
        auto* action = form->lastMenu()->findChild<QAction*>(QString::fromLatin1(item));
        ASSERT_NE(action, nullptr) << item;
        form->lastMenu()->hide();
        action->trigger();
    }

    QPointer<TfrmLocalizarPedido> form;
};

TEST_F(DetailWindowTest, EmptyRowsLeaveTheGridUnboundExceptForBilling) {
    form->setWindowTitle("BalAjustes");
    load("BalAjustes", answer("balajustes", ""));
    EXPECT_EQ(form->windowTitle(), "Estoque - Ajustes");
    EXPECT_EQ(grid()->model()->columnCount(), 0);
    EXPECT_EQ(form->boundTable(), nullptr);
    EXPECT_EQ(form->totalLine(), "");

    load("BalFaturamento", answer("balfaturamento", ""));
    EXPECT_EQ(form->windowTitle(), "Faturamento");
    EXPECT_EQ(headers(), (QStringList{"ID", "Data", "Pedido", "TipoPG", "Codigo", "Nome", "Tipo", "Cor",
                                      "Fabricante", "Produto40", "Valor", "Quantidade", "Total"}));
    EXPECT_EQ(grid()->model()->rowCount(), 0);
    EXPECT_EQ(form->totalLine(), "Total: 0,00");
}

TEST_F(DetailWindowTest, RowsLoadWithTheirTotal) {
    auto row = [](int id, const char* total) {
        return std::string(R"({"id":)") + std::to_string(id) +
               R"(,"data":"01/09/2019","pedido":7,"tipoPg":"AV","codigo":3,"nome":"Selim","tipo":"Peça","cor":"PRETO",)"
               R"("fabricante":"Caloi","produto40":"S","valor":"1,5","quantidade":1,"total":")" +
               total + R"("})";
    };
    // Any letter case of the kind name requests the same kind.
    load("BALFATURAMENTO",
         answer("balfaturamento", row(1, "10") + "," + row(2, "20,00") + "," + row(3, "30")));
    EXPECT_EQ(form->windowTitle(), "Faturamento");
    ASSERT_EQ(grid()->model()->rowCount(), 3);
    EXPECT_EQ(form->totalLine(), "Total: 60,00");
    EXPECT_EQ(form->boundTable(), form->table("BalFaturamento"));
    // Text cut to its size: TipoPG holds 1 character, Cor 3.
    EXPECT_EQ(cell(0, "TipoPG"), "A");
    EXPECT_EQ(cell(0, "Cor"), "PRE");
    EXPECT_EQ(cell(0, "Tipo"), QString::fromUtf8("Peça"));
    EXPECT_EQ(cell(0, "Data"), "01/09/2019");
    EXPECT_EQ(cell(1, "Total"), "20,00");
    EXPECT_EQ(cell(2, "Valor"), "1,50");
}

TEST_F(DetailWindowTest, DisplayPatternsAndTwoSums) {
    load("BalEntradas", answer("balentradas", R"({"id":1,"fabricante":"Caloi","total":"0,5"},)"
                                              R"({"id":2,"fabricante":"Sense","total":"1234567,891"})"));
    EXPECT_EQ(form->windowTitle(), "Estoque - Entradas");
    EXPECT_EQ(cell(0, "Total"), ",50 ");
    EXPECT_EQ(cell(1, "Total"), "1.234.567,89 ");
    EXPECT_EQ(form->totalLine(), "Total: 1.234.568,39");

    const std::string liquido =
        R"({"id":1,"data":"02/09/2019","codigo":5,"nome":"Pneu","tipo":"Aro","cor":"AZ","fabricante":"X",)"
        R"("custo":"10","preco":"20","lucro":"10","lucroPercentual":"33,3333333333333333","quantidade":2,)"
        R"("totalLucro":"1000","totalVenda":"8000,5"},)"
        R"({"id":2,"data":"02/09/2019","codigo":6,"nome":"Aro","tipo":"Aro","cor":"AZ","fabricante":"X",)"
        R"("custo":"10","preco":"20","lucro":"10","lucroPercentual":"50","quantidade":2,)"
        R"("totalLucro":"250","totalVenda":"399,5"})";
    load("BalSaldoLiquido", answer("balsaldoliquido", liquido));
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Saldos - Líquido"));
    EXPECT_EQ(form->totalLine(), "Total Lucro: 1.250,00 | Total Venda: 8.400,00");
    const QStringList h = headers();
    EXPECT_EQ(h.mid(8), (QStringList{QString::fromUtf8("Preço"), "Lucro", "Lucro %", "Quantidade",
                                     "Total Lucro", "Total Venda"}));
    EXPECT_EQ(cell(0, "LucroPercentual"), "33,3333333333333");
}

TEST_F(DetailWindowTest, NegativeSumShowsAMinus) {
    auto calc = [](int id, const char* dif) {
        return std::string(R"({"id":)") + std::to_string(id) +
               R"(,"data":"01/09/2019","codigo":1,"nome":"N","tipo":"T","cor":"C","fabricante":"F",)"
               R"("fabricaAntes":"10","fabricaDepois":"5","fabricaDif":")" +
               dif + R"(","precoAntes":"1","precoDepois":"1","precoDif":"0","usuario":"U"})";
    };
    load("BalCalculos", answer("balcalculos", calc(1, "-1500,25") + "," + calc(2, "200")));
    EXPECT_EQ(form->totalLine(), "Total: -1.300,25");
}

TEST_F(DetailWindowTest, AnswersThatLoadNothing) {
    struct Case {
        const char* what;
        std::optional<std::string> text;
    };
    const std::vector<Case> cases{
        {"no answer", std::nullopt},
        {"failed request", std::string("{}")},
        {"success false", answer("balajustes", ajuste(1, "AZ", "1"), "false")},
        {"success null", answer("balajustes", ajuste(1, "AZ", "1"), "null")},
    };
    for (const Case& c : cases) {
        TfrmLocalizarPedido w;
        w.setWindowTitle("BalAjustes");
        w.loadResponse("BalAjustes", c.text ? parsed(*c.text) : std::nullopt);
        EXPECT_EQ(w.windowTitle(), "BalAjustes") << c.what;
        EXPECT_EQ(w.boundTable(), nullptr) << c.what;
        EXPECT_EQ(w.totalLine(), "") << c.what;
        EXPECT_EQ(w.table("BalAjustes")->storedRowCount(), 0) << c.what;
    }
}

TEST_F(DetailWindowTest, MalformedAnswersStopTheLoadNamingTheProblem) {
    struct Case {
        const char* what;
        std::string text;
        std::string message; // part of the error text
        int rowsKept;
    };
    const std::string ok = ajuste(1, "AZ", "1");
    const std::vector<Case> cases{
        {"no success", R"({"data":{"balajustes":[]}})", "'success'", 0},
        {"no data", R"({"success":true})", "'data'", 0},
        {"no rows member", R"({"success":true,"data":{"outro":[]}})", "'balajustes'", 0},
        {"rows not an array", R"({"success":true,"data":{"balajustes":{}}})", "balajustes", 0},
        {"member missing in second row", answer("balajustes", ok + "," + ajuste(2, "AZ", "1", false)),
         "'usuario'", 1},
        {"number text", answer("balajustes", ok + "," + ajuste(2, "AZ", "1.234,5")), "'1.234,5'", 1},
        {"integer as text", answer("balajustes", R"({"id":"7"})"), "inteiro", 0},
        {"integer with fraction", answer("balajustes", R"({"id":1.5})"), "1.5", 0},
        {"bad date",
         answer("balajustes", ok + "," + ajuste(3, "AZ", "1").replace(ok.find("18/09"), 10, "31/02/2019")),
         "'31/02/2019'", 1},
    };
    for (const Case& c : cases) {
        TfrmLocalizarPedido w;
        try {
            w.loadResponse("BalAjustes", parsed(c.text));
            ADD_FAILURE() << c.what << ": no error";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
        EXPECT_EQ(w.table("BalAjustes")->storedRowCount(), c.rowsKept) << c.what;
        EXPECT_EQ(w.boundTable(), nullptr) << c.what;
        EXPECT_EQ(w.totalLine(), "") << c.what;
    }
}

TEST_F(DetailWindowTest, NumbersSentAsJsonNumbersAreTakenAsTheyAre) {
    // A decimal sent as a JSON number is not read with the regional separator.
    load("BalPagarFornecedor",
         answer("balpagarfornecedor",
                R"({"id":1,"fornecedor":123,"valor":12.5},{"id":2,"fornecedor":"B","valor":"2,5"})"));
    EXPECT_EQ(cell(0, "Valor"), "12,50");
    EXPECT_EQ(cell(0, "Fornecedor"), "123");
    EXPECT_EQ(form->totalLine(), "Total: 15,00");
}

TEST_F(DetailWindowTest, TitleClickOpensTheMenuOfTheColumnType) {
    loadPayables();
    showActive();
    struct Case {
        const char* field;
        const char* menu;
    };
    for (const Case& c : std::vector<Case>{{"Valor", "MenuNumero"},
                                           {"ID", "MenuNumero"},
                                           {"Fornecedor", "MenuString"},
                                           {"Vencimento", "MenuData"}}) {
        form->DBGrid1TitleClick(columnOf(c.field), QPoint(20, 20));
        ASSERT_NE(form->lastMenu(), nullptr);
        EXPECT_EQ(form->lastMenu()->objectName(), c.menu) << c.field;
        EXPECT_TRUE(form->lastMenu()->isVisible()) << c.field;
        EXPECT_EQ(form->CurrentField(), c.field);
        auto subs = form->lastMenu()->findChildren<QMenu*>();
        ASSERT_EQ(subs.size(), 1);
        EXPECT_EQ(subs[0]->title(), QString("Filtro de ") + c.field);
        form->lastMenu()->hide();
    }
    // The real title click goes the same way.
    auto* header = grid()->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(columnOf("Historico")) +
                                 header->sectionSize(columnOf("Historico")) / 2,
                             header->height() / 2));
    EXPECT_EQ(form->CurrentField(), "Historico");
    ASSERT_NE(form->lastMenu(), nullptr);
    EXPECT_EQ(form->lastMenu()->objectName(), "MenuString");
    form->lastMenu()->hide();

    // Each menu: ascending, descending, separator, Limpar Filtro, separator, filter submenu.
    struct MenuItems {
        const char* menu;
        QStringList items; // "text=objectName", "-" for a separator
    };
    const std::vector<MenuItems> menus{
        {"MenuNumero",
         {"Classificar do Menor para o Maior=ClassificardoMenorparaoMaior1",
          "Classificar do Maior para o Menor=ClassificardoMaiorparaoMenor1", "-",
          "Limpar Filtro=LimparFiltro1", "-", "Filtro de ID="}}, // the last number column clicked
        {"MenuData",
         {"Classificar do Mais Antigo para o Mais Novo=MenuItem1",
          "Classificar do Mais Novo para o Mais Antigo=MenuItem2", "-", "Limpar Filtro=LimparFiltro2", "-",
          "Filtro de Vencimento="}},
        {"MenuString",
         {"Classificar de A a Z=MenuItem8", "Classificar de Z a A=MenuItem12", "-",
          "Limpar Filtro=MenuItem14", "-", "Filtro de Historico="}},
    };
    for (const MenuItems& m : menus) {
        QStringList items;
        for (QAction* a : child<QMenu>(m.menu)->actions())
            items << (a->isSeparator() ? QString("-") : a->text() + "=" + a->objectName());
        EXPECT_EQ(items.join(" | ").toStdString(), m.items.join(" | ").toStdString()) << m.menu;
    }
    QStringList filters;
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
    grid()->setFocus();
    while (grid()->currentIndex().column() < columnOf("Fornecedor"))
        QTest::keyClick(grid(), Qt::Key_Right);
    // The menu key asks the focused grid for a context menu.
    QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(0, 0), grid()->mapToGlobal(QPoint(0, 0)));
    QApplication::sendEvent(grid(), &request);
    ASSERT_NE(form->lastMenu(), nullptr);
    EXPECT_EQ(form->lastMenu()->objectName(), "MenuString");
    EXPECT_TRUE(form->lastMenu()->isVisible());
    EXPECT_EQ(form->CurrentField(), "Fornecedor");
    // Second item: Z to A.
    QTest::keyClick(form->lastMenu(), Qt::Key_Down);
    QTest::keyClick(form->lastMenu(), Qt::Key_Down);
    QTest::keyClick(form->lastMenu(), Qt::Key_Return);
    EXPECT_EQ(column("Fornecedor"),
              (QStringList{"PNEUS SUL", "O'HARA PECAS", "MOTO ABC", "CORDA LTDA", "ABRAVE"}));
    EXPECT_EQ(form->boundTable()->recNo(), 1);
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
    child<QDateEdit>("Data1")->setDate(QDate(2019, 9, 2));
    form->Button1Click();
    EXPECT_EQ(form->boundTable()->filter(), "(DataHora = '02/09/2019')");
    EXPECT_EQ(column("ID"), QStringList{"2"});
}

TEST_F(DetailWindowTest, SortingBothWaysKeepsTheFilterAndMovesToTheFirstRow) {
    loadPayables();
    form->boundTable()->last();
    trigger("Valor", "ClassificardoMaiorparaoMenor1");
    EXPECT_EQ(column("Valor"), (QStringList{"300,00", "250,00", "120,00", "80,00", "50,00"}));
    EXPECT_EQ(form->boundTable()->recNo(), 1);
    EXPECT_EQ(grid()->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(grid()->selectionModel()->selectedRows().front().row(), 0);

    pickFilter("Valor", "N4"); // É Maior do que
    QTest::keyClicks(child<QLineEdit>("Edit1"), "100");
    form->Button1Click();
    EXPECT_EQ(column("Valor"), (QStringList{"300,00", "250,00", "120,00"}));

    trigger("Vencimento", "MenuItem1"); // oldest first
    EXPECT_EQ(column("Vencimento"), (QStringList{"15/09/2019", "30/09/2019", "01/10/2019"}));
    trigger("Fornecedor", "MenuItem12"); // Z to A
    EXPECT_EQ(column("Fornecedor"), (QStringList{"PNEUS SUL", "O'HARA PECAS", "ABRAVE"}));
    EXPECT_EQ(form->boundTable()->indexFieldNames(), "Fornecedor:D");
    trigger("Fornecedor", "MenuItem8");
    EXPECT_EQ(column("Fornecedor"), (QStringList{"ABRAVE", "O'HARA PECAS", "PNEUS SUL"}));
    EXPECT_EQ(form->filterLine(), QString::fromUtf8("FILTRO: (VALOR é MAIOR QUE 100)"));
    EXPECT_EQ(form->totalLine(), "Total: 800,00");
}

TEST_F(DetailWindowTest, FilterPanelBuildsConditionsThatPileUp) {
    loadPayables();
    const QString total = form->totalLine();
    auto* panel = child<QWidget>("Panel1");
    EXPECT_FALSE(panel->isVisible());
    form->show();
    form->boundTable()->last();

    pickFilter("Valor", "N4");
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->geometry(), QRect(72, 94, 385, 139));
    EXPECT_EQ(child<QLabel>("Label4")->text(), QString::fromUtf8("Valor É Maior do que"));
    auto* edit1 = child<QLineEdit>("Edit1");
    EXPECT_TRUE(edit1->isVisible());
    EXPECT_FALSE(child<QLineEdit>("Edit2")->isVisible());
    EXPECT_FALSE(child<QDateEdit>("Data1")->isVisible());
    EXPECT_EQ(edit1->geometry(), QRect(58, 72, 279, 21));
    EXPECT_EQ(form->boundTable()->recNo(), 1); // the panel moved to the first row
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
    EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>("Edit2"));
    child<QLineEdit>("Edit2")->setText("80");
    child<QLineEdit>("Edit3")->setText("250");
    form->Button1Click();
    EXPECT_EQ(column("ID"), (QStringList{"2", "3", "4"})); // both bounds included

    form->LimparFiltro1Click();
    pickFilter("Fornecedor", "MenuItem18"); // É Igual a
    child<QLineEdit>("Edit1")->setText("O'HARA PECAS");
    form->Button1Click();
    EXPECT_EQ(form->boundTable()->filter(), "(Fornecedor = 'O''HARA PECAS')");
    EXPECT_EQ(column("ID"), QStringList{"3"});

    form->LimparFiltro1Click();
    pickFilter("Vencimento", "MenuItem16"); // Está entre
    EXPECT_EQ(child<QDateEdit>("Data1")->date(), QDate::currentDate());
    child<QDateEdit>("Data1")->setDate(QDate(2019, 9, 1));
    child<QDateEdit>("Data2")->setDate(QDate(2019, 9, 30));
    form->Button1Click();
    EXPECT_EQ(form->boundTable()->filter(), "(Vencimento between '01/09/2019' and '30/09/2019')");
    EXPECT_EQ(column("Vencimento"), (QStringList{"10/09/2019", "30/09/2019", "01/09/2019", "15/09/2019"}));
}

TEST_F(DetailWindowTest, ValueThatDoesNotFitIsRefusedAndTheFilterKept) {
    ui::DialogRecorder recorder;
    loadPayables();
    form->show();
    pickFilter("Valor", "N4");
    child<QLineEdit>("Edit1")->setText("100");
    form->Button1Click();
    ASSERT_EQ(form->boundTable()->filter(), "(Valor>100)");
    const QString bar = form->filterLine();

    for (const char* typed : {"", "abc", "1,2,3"}) {
        pickFilter("Valor", "Menordoque1");
        child<QLineEdit>("Edit1")->setText(QString::fromLatin1(typed));
        form->Button1Click();
        EXPECT_TRUE(child<QWidget>("Panel1")->isVisible()) << typed;
        EXPECT_EQ(form->boundTable()->filter(), "(Valor>100)") << typed;
        EXPECT_TRUE(form->boundTable()->filtered()) << typed;
        EXPECT_EQ(form->filterLine(), bar) << typed;
        EXPECT_EQ(column("ID"), (QStringList{"2", "3", "5"})) << typed;
    }
    const auto errors = recorder.texts(ui::DialogKind::Error);
    ASSERT_EQ(errors.size(), 3u);
    for (const QString& e : errors)
        EXPECT_TRUE(e.contains("Valor")) << e.toStdString();

    // A range with a bound missing.
    pickFilter("Valor", "EstEntre1");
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
    pickFilter("Fornecedor", "NoContm1");
    EXPECT_EQ(child<QLabel>("Label4")->text(), QString::fromUtf8("Fornecedor Não contém"));
    child<QLineEdit>("Edit1")->setText("X");
    QTest::mouseClick(child<QWidget>("Button2"), Qt::LeftButton);
    EXPECT_FALSE(child<QWidget>("Panel1")->isVisible());
    EXPECT_EQ(form->boundTable()->filter(), "(Valor>100)");
    EXPECT_EQ(form->filterLine(), QString::fromUtf8("FILTRO: (VALOR é MAIOR QUE 100)"));
    EXPECT_EQ(grid()->model()->rowCount(), 3);
}

TEST_F(DetailWindowTest, ClearingTheFilterKeepsTheSort) {
    loadPayables();
    trigger("Valor", "ClassificardoMenorparaoMaior1");
    pickFilter("Valor", "MaiorouIguala1");
    child<QLineEdit>("Edit1")->setText("120");
    form->Button1Click();
    EXPECT_EQ(column("Valor"), (QStringList{"120,00", "250,00", "300,00"}));
    trigger("Valor", "LimparFiltro1");
    EXPECT_EQ(column("Valor"), (QStringList{"50,00", "80,00", "120,00", "250,00", "300,00"}));
    EXPECT_EQ(form->boundTable()->indexFieldNames(), "Valor");
}

// Share of a cell's pixels painted in the stripe colour.
double stripedShare(QTableView* view, const QImage& image, int row, int column) {
    const QRect r = view->visualRect(view->model()->index(row, column)).adjusted(1, 1, -2, -2);
    int striped = 0, all = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x, ++all)
            if (QColor(image.pixel(x, y)) == stripeColor()) ++striped;
    return all ? static_cast<double>(striped) / all : 0;
}

TEST_F(DetailWindowTest, StripesFollowTheVisibleRows) {
    loadPayables();
    form->show();
    QCoreApplication::processEvents();
    auto stripes = [&] {
        QStringList s;
        const QImage image = grid()->viewport()->grab().toImage();
        for (int r = 0; r < grid()->model()->rowCount(); ++r)
            s << (stripedShare(grid(), image, r, columnOf("Fornecedor")) > 0.5 ? "x" : ".");
        return s.join("");
    };
    // Row 1 is selected; rows 2 and 4 striped.
    EXPECT_EQ(stripes(), ".x.x.");
    form->boundTable()->setRecNo(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(stripes(), "...x.") << "the selected row keeps the standard look";

    pickFilter("Valor", "N4");
    child<QLineEdit>("Edit1")->setText("60");
    form->Button1Click();
    QCoreApplication::processEvents();
    // Visible now: 250, 120, 80, 300; the second visible row (120) is striped.
    EXPECT_EQ(column("ID"), (QStringList{"2", "3", "4", "5"}));
    EXPECT_EQ(stripes(), ".x.x");
    trigger("Valor", "ClassificardoMaiorparaoMenor1");
    QCoreApplication::processEvents();
    EXPECT_EQ(column("ID"), (QStringList{"5", "2", "3", "4"}));
    EXPECT_EQ(stripes(), ".x.x");
}

TEST_F(DetailWindowTest, ColumnsFittedWhenShown) {
    struct Case {
        const char* kind;
        std::string rows;
    };
    const std::vector<Case> cases{
        {"BalEntradas", R"({"id":1,"fabricante":"Caloi","total":"1"})"},
        {"BalSaldoLiquido",
         R"({"id":1,"data":"02/09/2019","codigo":5,"nome":"Pneu","tipo":"Aro","cor":"AZ","fabricante":"X",)"
         R"("custo":"10","preco":"20","lucro":"10","lucroPercentual":"50","quantidade":2,)"
         R"("totalLucro":"1000","totalVenda":"8000,5"})"},
    };
    for (const Case& c : cases) {
        auto* w = new TfrmLocalizarPedido();
        w->resize(1100, 400);
        w->loadResponse(c.kind, parsed(answer(findDetailKind(c.kind)->routeName.data(), c.rows)));
        w->show();
        auto* view = w->findChild<QTableView*>("DBGrid1");
        const QFontMetrics fm(view->font());
        const TMemTable* t = w->boundTable();
        int titles = 0, weights = 0;
        for (int i = 0; i < t->fieldCount(); ++i) {
            titles += fm.horizontalAdvance(QString::fromStdString(t->fieldDef(i).displayTitle()) + "A");
            weights += t->fieldDef(i).type == TFieldType::String ? t->fieldDef(i).size : 0;
        }
        const int free = view->viewport()->width() - titles - t->fieldCount();
        int sum = 0;
        for (int i = 0; i < t->fieldCount(); ++i) {
            const TFieldDef& d = t->fieldDef(i);
            int expected = fm.horizontalAdvance(QString::fromStdString(d.displayTitle()) + "A");
            if (d.type == TFieldType::String) expected += d.size * free / weights;
            EXPECT_EQ(view->columnWidth(i), expected) << c.kind << " " << d.name;
            sum += view->columnWidth(i);
        }
        // The whole client width is used but for the lines and the rounding of the shares.
        EXPECT_LE(sum + t->fieldCount(), view->viewport()->width()) << c.kind;
        EXPECT_GT(sum + t->fieldCount() + 5, view->viewport()->width()) << c.kind;
        delete w;
    }
}

TEST_F(DetailWindowTest, EscClosesFromAnywhereAndDestroysTheWindow) {
    loadPayables();
    showActive();
    pickFilter("Fornecedor", "Contm1");
    ASSERT_TRUE(child<QLineEdit>("Edit1")->hasFocus() ||
                QApplication::focusWidget() == child<QLineEdit>("Edit1"));
    QTest::keyClick(child<QLineEdit>("Edit1"), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
}

TEST_F(DetailWindowTest, LayoutAndNavigator) {
    loadPayables();
    form->show();
    EXPECT_EQ(child<QLabel>("Label5")->text(), "Tecle ESC para retornar ");
    EXPECT_EQ(child<QWidget>("Panel3")->height(), 25);
    EXPECT_EQ(child<QWidget>("Panel2")->height(), 32);
    EXPECT_EQ(child<QWidget>("DBNavigator2")->size(), QSize(172, 23));
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(grid()->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_FALSE(grid()->verticalHeader()->isVisible());
    EXPECT_EQ(child<QLabel>("Label1")->text(), "Personalizar AutoFiltro");

    QTest::mouseClick(child<QToolButton>("nbLast"), Qt::LeftButton);
    EXPECT_EQ(form->boundTable()->recNo(), 5);
    EXPECT_EQ(grid()->currentIndex().row(), 4);
    QTest::mouseClick(child<QToolButton>("nbPrior"), Qt::LeftButton);
    EXPECT_EQ(grid()->currentIndex().row(), 3);
    QTest::mouseClick(child<QToolButton>("nbFirst"), Qt::LeftButton);
    QTest::mouseClick(child<QToolButton>("nbNext"), Qt::LeftButton);
    EXPECT_EQ(form->boundTable()->recNo(), 2);
    // Moving in the grid moves the table.
    grid()->setFocus();
    QTest::keyClick(grid(), Qt::Key_Down);
    EXPECT_EQ(form->boundTable()->recNo(), 3);
}

} // namespace
} // namespace sorvane

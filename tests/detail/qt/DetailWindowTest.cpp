// The detail window on the offscreen platform: loading answers of every shape, the grid's
// presentation (stripes, fitted columns, layout, navigator) and closing with Esc.
#include <gtest/gtest.h>

#include "detail/model/DetailRequest.h"
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <cstdlib>

#include "tests/detail/qt/DetailWindowFixture.h"

namespace sorvane {
namespace {

using namespace test;

// With no rows the title still changes from the kind name to the caption, but no table is bound,
// so the grid has no columns and no total. Billing binds its empty table, which gives the titles
// and a zero total. Both loads go to the same window, so the second also shows that an unbound
// grid can be bound later.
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
    // The total is the varying member. It is sent with and without decimals: 10, 20,00 and 30 add
    // up to 60,00.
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
    // The table is found under the usual spelling although the load asked for the kind in
    // capitals.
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
    // The column's pattern drops the leading zero and adds a trailing blank, so 0,5 shows as ",50
    // ". The total line has its own format: 0.5 + 1234567.891 gives 1.234.568,39 without that
    // blank.
    load("BalEntradas", answer("balentradas", R"({"id":1,"fabricante":"Caloi","total":"0,5"},)"
                                              R"({"id":2,"fabricante":"Sense","total":"1234567,891"})"));
    EXPECT_EQ(form->windowTitle(), "Estoque - Entradas");
    EXPECT_EQ(cell(0, "Total"), ",50 ");
    EXPECT_EQ(cell(1, "Total"), "1.234.567,89 ");
    EXPECT_EQ(form->totalLine(), "Total: 1.234.568,39");

    // This kind adds up two columns: the profits 1000 + 250 and the sales 8000.5 + 399.5.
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
    // The first eight titles, from the id to the cost, are skipped.
    EXPECT_EQ(h.mid(8), (QStringList{QString::fromUtf8("Preço"), "Lucro", "Lucro %", "Quantidade",
                                     "Total Lucro", "Total Venda"}));
    // The percentage is not rounded to two places like the amounts; it is shown with 15
    // significant digits, one decimal fewer than was sent.
    EXPECT_EQ(cell(0, "LucroPercentual"), "33,3333333333333");
}

TEST_F(DetailWindowTest, NegativeSumShowsAMinus) {
    // The sum runs over fabricaDif: -1500.25 + 200 gives -1300.25. The other amounts are the same
    // in both rows and do not enter the total.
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
    // Answers the window accepts without an exception but does not load. An empty object counts as
    // a failed request here, whereas an object that has data but no success member is an error in
    // the next test. A null success is treated like false.
    const std::vector<Case> cases{
        {"no answer", std::nullopt},
        {"failed request", std::string("{}")},
        {"success false", answer("balajustes", ajuste(1, "AZ", "1"), "false")},
        {"success null", answer("balajustes", ajuste(1, "AZ", "1"), "null")},
    };
    for (const Case& c : cases) {
        // A window per case, so that nothing a former case left behind can satisfy the checks.
        TfrmLocalizarPedido w;
        w.setWindowTitle("BalAjustes");
        w.loadResponse("BalAjustes", c.text ? parsed(*c.text) : std::nullopt);
        // The caption is not set for a refused answer; the title stays the kind name given above.
        EXPECT_EQ(w.windowTitle(), "BalAjustes") << c.what;
        EXPECT_EQ(w.boundTable(), nullptr) << c.what;
        EXPECT_EQ(w.totalLine(), "Resposta inválida do serviço") << c.what; // where the total stands
        EXPECT_EQ(w.table("BalAjustes")->storedRowCount(), 0) << c.what;
    }
}

// An answer of the wrong shape throws, and the exception text has to name the member or value at
// fault. Rows are stored one by one, so those before the bad one stay in the table: an error in
// the second row leaves 1. The table is still not bound and no total is shown.
TEST_F(DetailWindowTest, MalformedAnswersStopTheLoadNamingTheProblem) {
    struct Case {
        const char* what;
        std::string text;
        std::string message; // part of the error text
        int rowsKept;
    };
    const std::string ok = ajuste(1, "AZ", "1");
    // Decimal texts may not carry a thousands point, and an integer must be a JSON number without
    // a fraction. For the bad date the position is looked up in the first row but used in row 3;
    // it fits because the ids 1 and 3 and the codes 10 and 30 have equal lengths. Ten characters
    // are replaced, the length of dd/mm/yyyy, by a day February does not have.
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
            // Reached when the load did not throw.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
        // The table is asked for by kind, since an unbound one cannot be reached through
        // boundTable.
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
    // 12.5 as a number and 2,5 as a text end up in the same column and add to 15,00. The numeric
    // supplier 123 becomes a text.
    EXPECT_EQ(cell(0, "Valor"), "12,50");
    EXPECT_EQ(cell(0, "Fornecedor"), "123");
    EXPECT_EQ(form->totalLine(), "Total: 15,00");
}

// The part of a cell's pixels that have the stripe colour, from 0 to 1. The edges are left out
// because grid lines are drawn there, and the text inside keeps even a striped cell below 1, so
// callers compare with a threshold. A cell without visible area gives 0 instead of a division by
// zero.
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
    // Lets the pending layout and paint events run before the pixels are read.
    QCoreApplication::processEvents();
    // One character per visible row, x for striped, judged by the supplier column: .x.x. means the
    // second and fourth of five.
    auto stripes = [&] {
        QStringList s;
        const QImage image = grid()->viewport()->grab().toImage();
        for (int r = 0; r < grid()->model()->rowCount(); ++r)
            s << (stripedShare(grid(), image, r, columnOf("Fornecedor")) > 0.5 ? "x" : ".");
        return s.join("");
    };
    // Row 1 is selected; rows 2 and 4 striped.
    EXPECT_EQ(stripes(), ".x.x.");
    // The selection moves to the second record, whose selected look hides its stripe; the fourth
    // row keeps its own.
    form->boundTable()->setRecNo(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(stripes(), "...x.") << "the selected row keeps the standard look";

    // Above 60 drops the first payable at 50. ID 3 was the third row without a stripe and is now
    // the second with one, so stripes go by the place on screen and not by the stored record.
    pickFilter("Valor", "N4");
    child<QLineEdit>("Edit1")->setText("60");
    form->Button1Click();
    QCoreApplication::processEvents();
    // Visible now: 250, 120, 80, 300; the second visible row (120) is striped.
    EXPECT_EQ(column("ID"), (QStringList{"2", "3", "4", "5"}));
    EXPECT_EQ(stripes(), ".x.x");
    // From largest to smallest: 300, 250, 120, 80. The rows change places and the stripes do not.
    trigger("Valor", "ClassificardoMaiorparaoMenor1");
    QCoreApplication::processEvents();
    EXPECT_EQ(column("ID"), (QStringList{"5", "2", "3", "4"}));
    EXPECT_EQ(stripes(), ".x.x");
}

// Wide amounts, long ids and dates, short texts: at the design size nothing is cut.
TEST_F(DetailWindowTest, NoValueIsCutAtTheDesignSizeNorAfterFilterOrSort) {
    using test::contaPagar;
    // The widest amount is negative, so its minus sign has to fit as well.
    load("BalContasPagar",
         answer("balcontaspagar", contaPagar(123456789, "01/09/2019", "10/09/2019", "-1234567,89", "CORDA") +
                                      "," + contaPagar(2, "02/09/2019", "30/09/2019", "987654,32", "ABRAVE") +
                                      "," + contaPagar(3, "03/09/2019", "01/10/2019", "5,00", "SUL")));
    const auto [width, height] = detailWindowSize(1195, 690); // the dashboard's design size
    form->resize(width, height);
    form->show();
    // The grid as drawn equals the grid drawn with eliding switched off: no text was cut.
    const auto expectNothingCut = [&](const char* when) {
        // Both pictures are compared pixel by pixel: a shortened text would show dots in the first
        // and not in the second. The normal eliding is restored at the end, so the window goes on
        // as a user would see it.
        grid()->setTextElideMode(Qt::ElideRight);
        const QImage drawn = grid()->grab().toImage();
        grid()->setTextElideMode(Qt::ElideNone);
        const QImage whole = grid()->grab().toImage();
        grid()->setTextElideMode(Qt::ElideRight);
        EXPECT_TRUE(drawn == whole) << when;
        // With the variable set, pictures such as detail-shown.png are saved for viewing by eye;
        // the result of the test does not depend on it.
        if (const char* dir = std::getenv("SORVANE_GRAB_DIR"))
            form->grab().save(QString::fromUtf8(dir) + "/detail-" + when + ".png");
    };
    expectNothingCut("shown");
    EXPECT_EQ(grid()->horizontalScrollBar()->maximum(), 0) << "fits at the design size";
    // The widths before sorting and filtering, to be compared afterwards.
    std::vector<int> widths;
    for (int c = 0; c < grid()->model()->columnCount(); ++c)
        widths.push_back(grid()->columnWidth(c));

    // The handler called below takes no column; the title click is what tells the window that
    // Valor is meant. The menu itself is not needed and is hidden.
    form->DBGrid1TitleClick(columnOf("Valor"), QPoint(10, 10));
    form->lastMenu()->hide();
    form->ClassificardoMaiorparaoMenor1Click();
    pickFilter("Valor", "N4");
    child<QLineEdit>("Edit1")->setText("1000");
    form->Button1Click();
    // Above 1000 just 987654,32 is left. The widest value, -1.234.567,89, is now hidden, yet the
    // columns must keep their widths, so they may not be fitted again to the visible rows.
    ASSERT_EQ(column("ID"), QStringList{"2"});
    for (int c = 0; c < grid()->model()->columnCount(); ++c)
        EXPECT_EQ(grid()->columnWidth(c), widths[static_cast<std::size_t>(c)]) << c;
    expectNothingCut("filtered");

    // A window too narrow for the columns scrolls sideways and still cuts no value.
    form->LimparFiltro1Click();
    // A second window, as the first already has its columns fitted to the design size. At 300
    // pixels the columns do not fit side by side.
    auto narrow = std::make_unique<TfrmLocalizarPedido>();
    narrow->resize(300, 300);
    narrow->loadResponse(
        "BalContasPagar",
        parsed(answer("balcontaspagar", contaPagar(1, "01/09/2019", "10/09/2019", "-1234567,89", "CORDA"))));
    narrow->show();
    auto* narrowGrid = narrow->findChild<QTableView*>("DBGrid1");
    EXPECT_GT(narrowGrid->horizontalScrollBar()->maximum(), 0);
    const int valor = narrow->boundTable()->fieldIndex("Valor");
    const QFontMetrics fm(narrowGrid->font());
    // Strictly wider than the bare text, since the cell also needs its margins.
    EXPECT_GT(narrowGrid->columnWidth(valor), fm.horizontalAdvance(QStringLiteral("-1.234.567,89")));
}

// Recomputes the expected column widths from the font, the style and the stored values, and
// compares them with the grid. The two kinds differ in shape: one has few columns, the other many
// with several texts among them.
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
        // A non-text column starts at its title or its widest value with the cell's margins,
        // whichever is wider; text columns share what is left.
        QStyleOptionViewItem cell;
        // The option takes the view's state, font and metrics, so the style measures a text with
        // the same margins the grid uses.
        cell.initFrom(view);
        cell.font = view->font();
        cell.fontMetrics = fm;
        cell.features = QStyleOptionViewItem::HasDisplay;
        const auto cellWidth = [&](const std::string& text) {
            cell.text = QString::fromStdString(text);
            return view->style()->sizeFromContents(QStyle::CT_ItemViewItem, &cell, QSize(), view).width() + 1;
        };
        std::vector<int> starts;
        int used = 0, weights = 0;
        for (int i = 0; i < t->fieldCount(); ++i) {
            const TFieldDef& d = t->fieldDef(i);
            // The title is measured with one extra letter, which leaves some air beside it.
            int start = fm.horizontalAdvance(QString::fromStdString(d.displayTitle()) + "A");
            // A text column adds its declared size to the weights and starts at its title alone;
            // the length of its values does not matter. For the others the widest stored value
            // counts.
            if (d.type == TFieldType::String)
                weights += d.size;
            else
                for (int r = 0; r < t->storedRowCount(); ++r)
                    start = std::max(start, cellWidth(t->displayTextAt(r, i)));
            starts.push_back(start);
            used += start;
        }
        // What the starting widths leave of the viewport, less one pixel per column for the lines.
        const int free = view->viewport()->width() - used - t->fieldCount();
        int sum = 0;
        for (int i = 0; i < t->fieldCount(); ++i) {
            const TFieldDef& d = t->fieldDef(i);
            int expected = starts[static_cast<std::size_t>(i)];
            // The free width is shared in proportion to the declared sizes, rounding down. With
            // 101 free pixels and sizes 30 and 10 the shares are 75 and 25, and one pixel stays
            // unused. A lone text column takes everything.
            if (d.type == TFieldType::String) expected += d.size * free / weights;
            EXPECT_EQ(view->columnWidth(i), expected) << c.kind << " " << d.name;
            sum += view->columnWidth(i);
        }
        // The whole client width is used but for the lines and the rounding of the shares.
        EXPECT_LE(sum + t->fieldCount(), view->viewport()->width()) << c.kind;
        // Rounding costs less than one pixel per text column, so fewer than five pixels may be
        // left over.
        EXPECT_GT(sum + t->fieldCount() + 5, view->viewport()->width()) << c.kind;
        delete w;
    }
}

TEST_F(DetailWindowTest, EscClosesFromAnywhereAndDestroysTheWindow) {
    loadPayables();
    showActive();
    // Picking this item puts the focus in the filter's input, so Esc is pressed in a child widget
    // and not in the window itself.
    pickFilter("Fornecedor", "Contm1");
    ASSERT_TRUE(child<QLineEdit>("Edit1")->hasFocus() ||
                QApplication::focusWidget() == child<QLineEdit>("Edit1"));
    QTest::keyClick(child<QLineEdit>("Edit1"), Qt::Key_Escape);
    // Closing posts the deletion for later; it is carried out here so that the pointer can be
    // checked. TearDown then finds a null pointer and has nothing left to delete.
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
    // The grid is for reading, and a click selects the whole row, matching the single current
    // record of the table.
    EXPECT_EQ(grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(grid()->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_FALSE(grid()->verticalHeader()->isVisible());
    EXPECT_EQ(child<QLabel>("Label1")->text(), "Personalizar AutoFiltro");

    // Records count from 1 and grid rows from 0: the last of five is record 5 in row 4. The
    // buttons move the table and the grid's current row follows.
    QTest::mouseClick(child<QToolButton>("nbLast"), Qt::LeftButton);
    EXPECT_EQ(form->boundTable()->recNo(), 5);
    EXPECT_EQ(grid()->currentIndex().row(), 4);
    QTest::mouseClick(child<QToolButton>("nbPrior"), Qt::LeftButton);
    EXPECT_EQ(grid()->currentIndex().row(), 3);
    QTest::mouseClick(child<QToolButton>("nbFirst"), Qt::LeftButton);
    // From the first record one step forward gives 2, which is where the key press below starts
    // from.
    QTest::mouseClick(child<QToolButton>("nbNext"), Qt::LeftButton);
    EXPECT_EQ(form->boundTable()->recNo(), 2);
    // Moving in the grid moves the table.
    grid()->setFocus();
    // The opposite direction: the Down key moves the grid's row and the table follows from 2 to 3.
    QTest::keyClick(grid(), Qt::Key_Down);
    EXPECT_EQ(form->boundTable()->recNo(), 3);
}

} // namespace
} // namespace sorvane

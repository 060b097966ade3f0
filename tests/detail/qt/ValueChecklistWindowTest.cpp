// "Filtrar por valores..." in the detail window, driven like a user: the dialog's list, search,
// "(Selecionar tudo)" and keys, and what the grid, the filter bar and the filtered total show
// after Ok.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QListView>
#include <QPushButton>

#include "tests/detail/qt/DetailWindowFixture.h"

namespace sorvane {
namespace {

using namespace test;

// The recorder stands in for the modal run: the window asks for a dialog, the test's code acts on
// it, and the result goes back as if a user had closed it.
class ValueChecklistWindowTest : public DetailWindowTest {
protected:
    // Opens the column's checklist from its menu; `drive` acts on the dialog, which is shown.
    void openChecklist(const char* field, const char* item, const std::function<void(QDialog&)>& drive) {
        // Runs while trigger() below is still on the stack, which is why capturing `drive` by
        // reference works.
        recorder.onModal = [&](QDialog& d) {
            EXPECT_EQ(d.objectName(), "dlgFiltrarValores");
            drive(d);
            // Hands back what the keys and clicks in `drive` left in the dialog, so the window
            // applies or drops the choice accordingly.
            return d.result();
        };
        trigger(field, item);
        // The handler refers to this call's arguments and must not outlive it.
        recorder.onModal = nullptr;
    }
    // One line such as "[x] ABRAVE  (1) | [ ] CORDA LTDA  (1)": the check mark, the value, then
    // how many rows hold it.
    static std::string listed(QDialog& d) { return listedItems(d).join(" | ").toStdString(); }
    static QStringList listedItems(QDialog& d) {
        auto* view = d.findChild<QListView*>("lstValores");
        QStringList out;
        // Rows are read from the view's own model, so a search that narrows the list narrows this
        // result too.
        for (int r = 0; r < view->model()->rowCount(); ++r) {
            const QModelIndex i = view->model()->index(r, 0);
            out << (i.data(Qt::CheckStateRole).toInt() == Qt::Checked ? "[x] " : "[ ] ") +
                       i.data().toString();
        }
        return out;
    }
    static Qt::CheckState selectAll(QDialog& d) {
        return d.findChild<QCheckBox*>("chkSelecionarTudo")->checkState();
    }

    ui::DialogRecorder recorder;
};

TEST_F(ValueChecklistWindowTest, ChosenValuesFilterTheGridWithTheBarAndTheFilteredTotal) {
    loadPayables();
    showActive();
    openChecklist("Fornecedor", "FiltrarValoresString", [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Filtrar por valores - Fornecedor");
        // The values come sorted and not in row order: ABRAVE is first although its row is not.
        // With no filter on the column every value starts checked.
        EXPECT_EQ(listed(d), "[x] ABRAVE  (1) | [x] CORDA LTDA  (1) | [x] MOTO ABC  (1) | [x] O'HARA PECAS  "
                             "(1) | [x] PNEUS SUL  (1)");
        EXPECT_EQ(selectAll(d), Qt::Checked);
        // From the fully checked state a click clears all the values, which gives the keyboard
        // steps an empty start.
        d.findChild<QCheckBox*>("chkSelecionarTudo")->click();
        EXPECT_EQ(selectAll(d), Qt::Unchecked);
        // From the keyboard: Space toggles the current value, arrows move, Enter confirms.
        auto* view = d.findChild<QListView*>("lstValores");
        view->setFocus();
        // The first Space checks row 0, ABRAVE, which is current once the list has the focus.
        // Three Downs lead from row 0 to row 3, so the second Space checks O'HARA PECAS.
        QTest::keyClick(view, Qt::Key_Space);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Space);
        EXPECT_EQ(listed(d), "[x] ABRAVE  (1) | [ ] CORDA LTDA  (1) | [ ] MOTO ABC  (1) | [x] O'HARA PECAS  "
                             "(1) | [ ] PNEUS SUL  (1)");
        EXPECT_EQ(selectAll(d), Qt::PartiallyChecked);
        QTest::keyClick(view, Qt::Key_Return);
        EXPECT_EQ(d.result(), QDialog::Accepted);
    });
    EXPECT_EQ(column("ID").join(",").toStdString(), "2,3");
    // Each chosen value gives an equality and they are joined by OU. The apostrophe in O'HARA is
    // doubled so that it does not end the quoted text.
    EXPECT_EQ(
        form->filterLine(),
        QString::fromUtf8(
            "FILTRO: ((FORNECEDOR  é IGUAL A  'ABRAVE')  OU  (FORNECEDOR  é IGUAL A  'O''HARA PECAS'))"));
    // The filtered line adds up the two visible rows, while the total below still covers all five.
    EXPECT_EQ(form->subtotalLine().toStdString(), "Filtrado: 370,00 em 2 de 5 linhas");
    EXPECT_EQ(form->totalLine(), "Total: 800,00");

    // Reopened, the column's values are all there, the filtered ones checked; every value
    // chosen leaves the column unfiltered.
    openChecklist("Fornecedor", "FiltrarValoresString", [&](QDialog& d) {
        EXPECT_EQ(selectAll(d), Qt::PartiallyChecked);
        // The column's own condition does not shorten its list; it only decides which two of the
        // five values are checked.
        EXPECT_EQ(listedItems(d).filter("[x]").size(), 2);
        // From the partial state a click checks everything, unlike the click on a full list above,
        // which cleared it.
        d.findChild<QCheckBox*>("chkSelecionarTudo")->click();
        EXPECT_EQ(selectAll(d), Qt::Checked);
        QTest::mouseClick(d.findChild<QPushButton*>("btnOk"), Qt::LeftButton);
    });
    EXPECT_EQ(column("ID").size(), 5);
    EXPECT_EQ(form->filterLine(), "");
    EXPECT_EQ(form->subtotalLine(), "");
}

TEST_F(ValueChecklistWindowTest, SearchAndOtherConditionsNarrowTheList) {
    loadPayables();
    showActive();
    pickFilter("Valor", "N4"); // É Maior do que 100
    QTest::keyClicks(child<QLineEdit>("Edit1"), "100");
    form->Button1Click();
    openChecklist("Fornecedor", "FiltrarValoresString", [&](QDialog& d) {
        // CORDA LTDA and MOTO ABC are missing because the condition on Valor hides their rows.
        EXPECT_EQ(listed(d), "[x] ABRAVE  (1) | [x] O'HARA PECAS  (1) | [x] PNEUS SUL  (1)");
        // The search ignores case: "sul" finds PNEUS SUL.
        QTest::keyClicks(d.findChild<QLineEdit*>("edtPesquisa"), "sul");
        EXPECT_EQ(listed(d), "[x] PNEUS SUL  (1)");
        QTest::keyClick(d.findChild<QLineEdit*>("edtPesquisa"), Qt::Key_Return); // Ok: what the search shows
    });
    // The one value the search left becomes a plain equality, joined by "and" to the condition
    // already there. Values hidden by the search are not chosen, although they were checked before
    // it.
    EXPECT_EQ(form->boundTable()->filter(), "(Valor>100) and (Fornecedor = 'PNEUS SUL')");
    EXPECT_EQ(column("ID").join(",").toStdString(), "5");
    EXPECT_EQ(form->subtotalLine().toStdString(), "Filtrado: 300,00 em 1 de 5 linhas");

    // Another column's list holds the rows the supplier's condition lets through; Esc cancels.
    openChecklist("Valor", "FiltrarValoresNumero", [&](QDialog& d) {
        EXPECT_EQ(listed(d), "[x] 300,00  (1)");
        QTest::keyClick(d.findChild<QListView*>("lstValores"), Qt::Key_Escape);
        EXPECT_EQ(d.result(), QDialog::Rejected);
    });
    EXPECT_EQ(form->boundTable()->filter(), "(Valor>100) and (Fornecedor = 'PNEUS SUL')");

    // Clears the conditions of both columns in one go, so all five rows return.
    form->LimparFiltro1Click();
    EXPECT_EQ(form->subtotalLine(), "");
    EXPECT_EQ(column("ID").size(), 5);
}

TEST_F(ValueChecklistWindowTest, NothingChosenIsRefusedAndTheDialogStaysOpen) {
    loadPayables();
    showActive();
    openChecklist("Vencimento", "FiltrarValoresData", [&](QDialog& d) {
        d.findChild<QCheckBox*>("chkSelecionarTudo")->click();
        QTest::mouseClick(d.findChild<QPushButton*>("btnOk"), Qt::LeftButton);
        // The refusal goes through the same recorder, so the error's text can be read while the
        // checklist is still open.
        EXPECT_EQ(recorder.texts(ui::DialogKind::Error),
                  std::vector<QString>{"Marque pelo menos um valor para filtrar o campo Vencimento."});
        // Rejected is also the result of a dialog nobody has closed yet, so the visibility check
        // below is what shows that it stayed open.
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_TRUE(d.isVisible());
        // For the picture all values are checked again and the second one is cleared, to show a
        // partial state. Cancel below drops these changes.
        if (const char* dir = std::getenv("SORVANE_GRAB_DIR")) {
            d.findChild<QCheckBox*>("chkSelecionarTudo")->click();
            d.findChild<QListView*>("lstValores")
                ->model()
                ->setData(d.findChild<QListView*>("lstValores")->model()->index(1, 0), Qt::Unchecked,
                          Qt::CheckStateRole);
            d.grab().save(QString::fromUtf8(dir) + "/detail-value-checklist.png");
        }
        QTest::mouseClick(d.findChild<QPushButton*>("btnCancelar"), Qt::LeftButton);
    });
    EXPECT_EQ(form->filterLine(), "");
}

TEST_F(ValueChecklistWindowTest, BeyondTheLimitTheDialogSaysSoInsteadOfTheList) {
    std::string rows;
    // 10001 rows with values from 1,00 to 10001,00 hold one distinct value more than the 10.000
    // the list accepts, while the supplier is the same in all of them.
    for (int i = 1; i <= 10001; ++i) {
        if (i > 1) rows += ",";
        rows += contaPagar(i, "01/09/2019", "10/09/2019", (std::to_string(i) + ",00").c_str(), "ABRAVE");
    }
    load("BalContasPagar", answer("balcontaspagar", rows));
    showActive();
    openChecklist("Valor", "FiltrarValoresNumero", [&](QDialog& d) {
        auto* message = d.findChild<QLabel*>("lblMensagem");
        EXPECT_TRUE(message->isVisible());
        EXPECT_EQ(message->text(),
                  QString::fromUtf8("A coluna Valor tem mais de 10.000 valores diferentes, mais do "
                                    "que a lista mostra. Use \"Filtro de Valor\" para escolher as "
                                    "linhas."));
        EXPECT_FALSE(d.findChild<QListView*>("lstValores")->isVisible());
        EXPECT_FALSE(d.findChild<QPushButton*>("btnOk")->isEnabled());
        // Sent to the dialog itself, as the list that took the keys in the other tests is hidden
        // here.
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    // The one value of another column lists at once.
    openChecklist("Fornecedor", "FiltrarValoresString", [&](QDialog& d) {
        // The limit counts distinct values and not rows: the same 10001 rows give a single entry
        // here, its count written with a thousands separator.
        EXPECT_EQ(listed(d), "[x] ABRAVE  (10.001)");
        QTest::keyClick(&d, Qt::Key_Escape);
    });
}

} // namespace
} // namespace sorvane

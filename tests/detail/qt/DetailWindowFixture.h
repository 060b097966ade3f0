/*
 * Builds service answers as JSON text, feeds them to a fresh window and reads back what its grid
 * shows. A row helper such as contaPagar makes one object, answer wraps the joined rows under a
 * route name, and parsed turns the text into the value that load hands to the form. The reading
 * helpers find widgets by object name and columns by field name through the bound table, so a load
 * that binds a table has to come first. The menu helpers open a column's menu by its title and
 * trigger an action in it.
 */
#pragma once
// The detail window on the offscreen platform: a new window per test, answers to load, and
// the user's ways to its cells, menus and inputs.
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

namespace sorvane::test {

// Text that is not valid JSON fails the test and gives an empty optional, which the window takes
// as no answer.
inline std::optional<json::Value> parsed(const std::string& text) {
    std::string error;
    auto v = json::parse(text, &error);
    EXPECT_TRUE(v.has_value()) << error << "\n" << text;
    return v;
}

// The success argument is inserted without quotes, so it can be true, false or null. Empty rows
// give an empty array.
inline std::string answer(const std::string& routeName, const std::string& rows,
                          const char* success = "true") {
    return std::string(R"({"success":)") + success + R"(,"status":200,"count":0,"message":"","data":{")" +
           routeName + R"(":[)" + rows + "]}}";
}

// The texts are inserted unescaped: a quote or line break must arrive already written as a JSON
// escape. The amount is sent as a text with a decimal comma.
inline std::string contaPagar(int id, const char* emissao, const char* vencimento, const char* valor,
                              const char* fornecedor, const char* documento = "NF-1") {
    return std::string(R"({"id":)") + std::to_string(id) + R"(,"emissao":")" + emissao +
           R"(","documento":")" + documento + R"(","vencimento":")" + vencimento +
           R"(","historico":"Compra","valor":")" + valor + R"(","fornecedor":")" + fornecedor +
           R"(","usuario":"ANA","particular":"N","cc":"LOJA","cc2":""})";
}

// Five payables: values 50, 250, 120, 80, 300; suppliers in capitals.
inline std::string fivePayables() {
    return contaPagar(1, "01/09/2019", "10/09/2019", "50,00", "CORDA LTDA") + "," +
           contaPagar(2, "02/09/2019", "30/09/2019", "250,00", "ABRAVE") + "," +
           contaPagar(3, "03/09/2019", "01/10/2019", "120,00", "O'HARA PECAS") + "," +
           contaPagar(4, "04/09/2019", "01/09/2019", "80,00", "MOTO ABC") + "," +
           contaPagar(5, "05/09/2019", "15/09/2019", "300,00", "PNEUS SUL");
}

inline std::string ajuste(int id, const char* cor, const char* total, bool withUser = true) {
    // The code is ten times the id, so row 2 has code 20. With withUser false the usuario member
    // is absent, not empty.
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
        // Set before the window exists and before any load, because texts such as 250,00 are read
        // with the regional separators.
        installRegionalSettings(RegionalSettings::brazilian());
        form = new TfrmLocalizarPedido();
        form->resize(900, 500);
    }
    void TearDown() override {
        // The pointer is null if the test already closed the window, and deleting null does
        // nothing. Pending deferred deletions are then carried out so that none reaches the next
        // test.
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
        // Grid columns and table fields share their order, so the position of the field is the
        // column to read. The result is the displayed text, not the stored value.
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
        // The title click builds the menu that lastMenu returns. The search goes down into
        // submenus, and the menu is hidden before the action runs, as after a real click.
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

    // Becomes null when the window destroys itself, which a test can check after closing it.
    QPointer<TfrmLocalizarPedido> form;
};

} // namespace sorvane::test

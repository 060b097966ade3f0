#pragma once
// The detail window (unit UClique): the rows behind one figure of the dashboard, with a
// total line, per-column sorting from the title menus and the AutoFilter panel.
//
// Use (the dashboard's opener):
//   auto* form = new TfrmLocalizarPedido();     // no owner; deletes itself when closed
//   form->setWindowTitle(kind); form->resize(w, h);
//   try { form->GetData(kind, storeKey, date1, date2, connection); }
//   catch (...) { delete form; throw; }         // not shown on a load error
//   ui::execModal(form);                        // modal; destroyed once closed
#include <QDialog>
#include <QPoint>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "detail/DetailTables.h"
#include "platform/json/Json.h"
#include "platform/memtable/TMemTable.h"

class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QToolButton;
class QWidget;

namespace sorvane {

class MemTableModel;
class TVelmoraConnection;

// Malformed detail data: a missing member (named in the message) or a value that cannot be
// converted (the text quoted). Rows posted before the failing one stay in the table.
class EDetailLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TfrmLocalizarPedido : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLocalizarPedido(QWidget* parent = nullptr);
    ~TfrmLocalizarPedido() override;

    // Fetches the rows of kind FModel (any letter case) for store FCD and the period FDate1 ..
    // FDate2 (route date texts) through FConnection's request layer, loads them into the
    // kind's table, binds it to the grid, sets the caption and the total line. A failed
    // request or an answer without success true leaves the window empty. Raises
    // EDetailLoadError (or the JSON reader's error) for malformed data.
    void GetData(std::string_view FModel, std::string_view FCD, std::string_view FDate1,
                 std::string_view FDate2, TVelmoraConnection& FConnection);

    // The route GetData composes (values percent-encoded outside the unreserved characters).
    static std::string detailRoute(std::string_view FModel, std::string_view FCD, std::string_view FDate1,
                                   std::string_view FDate2);

    // Loads an answer already at hand (what GetData does after the request).
    void loadResponse(std::string_view FModel, const std::optional<json::Value>& response);

    // ---- State, for the opener and for tests -------------------------------------------
    // The memory table of a kind (every kind has one from the start), or nullptr.
    TMemTable* table(std::string_view kind) const;
    TMemTable* boundTable() const { return bound_; } // the table the grid shows, or nullptr
    const std::string& CurrentField() const { return currentField_; }
    int CurrentOperator() const { return currentOperator_; }
    QString totalLine() const;  // text of Label2
    QString filterLine() const; // caption of Panel2

    // ---- Grid and menus ------------------------------------------------------------------
    // A click on a column title: chooses the column's menu and opens it at globalPos. The
    // grid's context-menu request (menu key, Shift+F10, right click) comes here too.
    void DBGrid1TitleClick(int column, QPoint globalPos);
    // The menu opened by the last title click (nullptr before any).
    QMenu* lastMenu() const { return lastMenu_; }
    void ClassificardoMenorparaoMaior1Click(); // numbers ascending
    void ClassificardoMaiorparaoMenor1Click(); // numbers descending
    void MenuItem1Click();                     // dates ascending
    void MenuItem2Click();                     // dates descending
    void MenuItem8Click();                     // texts A to Z
    void MenuItem12Click();                    // texts Z to A
    // Sets the column widths from the titles and the text fields' sizes (run when shown).
    void FitGridColumns();

    // ---- AutoFilter ----------------------------------------------------------------------
    void ShowFilterPanel(int code, const QString& label);
    void Button1Click();       // Ok: adds the condition to the filter
    void Button2Click();       // Cancelar
    void LimparFiltro1Click(); // Limpar Filtro (all three menus)

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    void buildFilterPanel();
    QMenu* buildMenu(DetailMenu kind, const char* objectName);
    void bind(TMemTable* table);
    void sortCurrent(bool descending);
    void syncSelection(int row);
    void loadRows(const DetailKind& kind, const json::Value& rows);

    std::array<std::unique_ptr<TMemTable>, 21> tables_;
    TMemTable* bound_ = nullptr;
    MemTableModel* dsTodos_ = nullptr;
    QTableView* DBGrid1 = nullptr;
    QLabel* Panel2 = nullptr;
    QLabel* Label2 = nullptr;
    QWidget* Panel3 = nullptr;
    QFrame* Panel1 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QDateEdit* Data1 = nullptr;
    QDateEdit* Data2 = nullptr;
    QMenu* MenuNumero = nullptr;
    QMenu* MenuData = nullptr;
    QMenu* MenuString = nullptr;
    QMenu* lastMenu_ = nullptr;
    std::string currentField_;
    int currentOperator_ = -1;
    bool fitted_ = false;
};

} // namespace sorvane

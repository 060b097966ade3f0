#pragma once
// The detail window (unit UClique) on Qt: the rows behind one figure of the dashboard, with a
// total line, per-column sorting from the title menus and the AutoFilter panel. The window
// binds its widgets to a DetailModel, which decides what is loaded, shown and filtered.
//
// Use (the dashboard's opener):
//   auto form = std::make_unique<TfrmLocalizarPedido>(); // no owner; deletes itself when closed
//   form->setWindowTitle(kind); form->resize(w, h);
//   form->GetData(kind, storeKey, date1, date2, connection); // a load error: not shown
//   ui::execModal(form.release());                          // modal; destroyed once closed
#include <QDialog>
#include <QPoint>
#include <QString>

#include <string>
#include <string_view>

#include "detail/model/DetailLoader.h"
#include "detail/model/DetailModel.h"

class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QTableView;
class QWidget;

namespace sorvane {

class MemTableModel;
class TVelmoraConnection;

class TfrmLocalizarPedido : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLocalizarPedido(QWidget* parent = nullptr);
    ~TfrmLocalizarPedido() override;

    // Fetches and loads the rows (DetailModel::fetch) after letting the opener's wait notice
    // paint, then shows them: caption, grid, total line. Raises what the load raises.
    void GetData(std::string_view FModel, std::string_view FCD, std::string_view FDate1,
                 std::string_view FDate2, TVelmoraConnection& FConnection);
    // Loads an answer already at hand (what GetData does after the request).
    void loadResponse(std::string_view FModel, const std::optional<json::Value>& response);

    // ---- State, for the opener and for tests -------------------------------------------
    const DetailModel& model() const { return model_; }
    TMemTable* table(std::string_view kind) const { return model_.table(kind); }
    TMemTable* boundTable() const { return model_.boundTable(); }
    const std::string& CurrentField() const { return model_.currentField(); }
    int CurrentOperator() const { return model_.currentOperator(); }
    QString totalLine() const;  // text of Label2: the total, or why the load brought no rows
    QString filterLine() const; // caption of Panel2
    // The figure clicked, for a detail whose total is compared with it (before GetData).
    void setPanelFigure(std::optional<PanelFigure> figure) { model_.setPanelFigure(std::move(figure)); }
    QString
    reconcileLine() const; // beside the total: "Confere com o painel" / "Diferença de ..."; "" when hidden
    QString subtotalLine() const; // beside the total while a filter is on: "Filtrado: ..."; "" when hidden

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
    // "Filtrar por valores..." (all three menus): the checklist of CurrentField's values in a
    // modal dialog; Ok filters by the values chosen.
    void FiltrarPorValoresClick();

    // ---- Export --------------------------------------------------------------------------
    // Exportar (and Ctrl+S): asks where to write the visible rows, proposing the kind, store
    // and period as the name; a name ending in ".csv" writes CSV, any other a workbook (".xlsx"
    // added when the name has no suffix). A failure is shown in an error box.
    void exportRows();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Building the widgets (DetailWindowWidgets.cpp).
    void buildWindow();
    void buildNavigator(QWidget* bar);
    void buildFilterPanel();
    QMenu* buildMenu(DetailMenu kind);
    // Showing the model's state after a load: caption, grid, total line.
    void showLoaded();
    void showFilter(); // the filter description and the filtered total
    void syncSelection(int row);
    void openColumnMenuFromContext(QEvent* event);
    void openColumnMenuAtCurrentCell();

    DetailModel model_;
    const TMemTable* shownTable_ = nullptr; // the table the grid model holds
    MemTableModel* dsTodos_ = nullptr;
    QTableView* DBGrid1 = nullptr;
    QLabel* Panel2 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* LabelConfere = nullptr;
    QLabel* LabelFiltrado = nullptr;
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
    bool fitted_ = false;
    // The request's store and period, for the proposed export name.
    std::string storeKey_, firstDay_, lastDay_;
};

} // namespace sorvane

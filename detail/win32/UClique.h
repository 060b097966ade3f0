#pragma once
// The detail window (unit UClique) on Windows: the rows behind one figure of the dashboard in a
// virtual list view, with the record navigator, the filter description and the total line, the
// three column menus and the AutoFilter panel. It binds its controls to a DetailModel, which
// decides what is loaded, shown and filtered.
//
// Use (the dashboard's opener):
//   auto form = std::make_unique<TfrmLocalizarPedido>(dashboard, kind, width, height); // hidden
//   form->GetData(kind, storeKey, date1, date2, connection); // a load error: not shown
//   form->showModal(); // modal over the dashboard; the window is destroyed once closed
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "detail/model/DetailModel.h"
#include "detail/win32/ColumnMenus.h"
#include "detail/win32/DetailBars.h"
#include "detail/win32/DetailGrid.h"
#include "detail/win32/FilterPanel.h"
#include "detail/win32/ValueChecklistDialog.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/ToolTips.h"
#include "platform/ui/Win32Window.h"

namespace sorvane {

class TVelmoraConnection;

class TfrmLocalizarPedido : public ui::Win32Window,
                            private DetailGridActions,
                            private FilterPanelActions,
                            private NavigatorActions {
public:
    // A hidden top-level window owned by `owner`'s top-level window, captioned `caption` (the
    // kind, until the loader titles it), `width` x `height` pixels.
    TfrmLocalizarPedido(HWND owner, std::string_view caption, int width, int height);
    ~TfrmLocalizarPedido() override;

    // Fetches and loads the rows (DetailModel::fetch) after letting the opener's wait notice
    // paint, under the busy cursor, then shows them: caption, grid, total line. Raises what the
    // load raises.
    void GetData(std::string_view FModel, std::string_view FCD, std::string_view FDate1,
                 std::string_view FDate2, TVelmoraConnection& FConnection);
    // Loads an answer already at hand (what GetData does after the request).
    void loadResponse(std::string_view FModel, const std::optional<json::Value>& response);

    // Shows the window modally, centred over its owner, with the columns fitted (FormShow);
    // returns once the window is closed (Esc anywhere, or the frame's close button) and gone.
    void showModal();

    // ---- State, for the opener and for tests -------------------------------------------
    const DetailModel& model() const { return model_; }
    TMemTable* boundTable() const { return model_.boundTable(); }
    std::string caption() const;
    const std::string& totalLine() const { return Panel2_->totalLine(); }
    const std::string& filterLine() const { return Panel2_->filterLine(); }
    bool totalIsFailure() const { return Panel2_->totalIsFailure(); }
    const TBottomBar& Panel2() const { return *Panel2_; }
    // The figure clicked, for a detail whose total is compared with it (before GetData).
    void setPanelFigure(std::optional<PanelFigure> figure) { model_.setPanelFigure(std::move(figure)); }
    TDetailGrid& DBGrid1() { return *grid_; }
    TFilterPanel& Panel1() { return *Panel1_; }
    TNavigator& DBNavigator2() { return Panel3_->navigator(); }
    const TColumnMenus& menus() const { return menus_; }
    HWND titleToolTips() const { return titleTips_.hwnd(); } // the column titles' tool tip

    // ---- Grid and menus ------------------------------------------------------------------
    // A click on a column title: chooses the column's menu and opens it at `screen`. A right
    // click, the menu key and Shift+F10 come here too.
    void DBGrid1TitleClick(int column, POINT screen);
    // Sets the column widths from the titles, the values and the text fields' sizes.
    void FitGridColumns();

    // ---- AutoFilter ----------------------------------------------------------------------
    void ShowFilterPanel(int code, std::string_view label);
    void Button1Click() override; // Ok: adds the condition to the filter
    void Button2Click() override; // Cancelar
    void LimparFiltro1Click();    // Limpar Filtro (all three menus)
    // "Filtrar por valores..." (all three menus): the checklist of CurrentField's values in a
    // modal dialog; Ok filters by the values chosen.
    void FiltrarPorValoresClick();
    // The value checklist's dialog while it is open, else nullptr (for tests).
    TValueChecklistDialog* valueChecklist() const { return valueChecklist_; }

    // ---- Export --------------------------------------------------------------------------
    // Exportar (and Ctrl+S): asks where to write the visible rows, proposing the kind, store
    // and period as the name; a name ending in ".csv" writes CSV, any other a workbook (".xlsx"
    // added when the name has no suffix). A failure is shown in an error box.
    void exportRows();

protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void columnTitleClicked(int column, POINT screen) override;
    void navigatorClicked(int button) override;
    void exportClicked() override;
    void menuCommand(UINT id);
    void openColumnMenuFromContext(HWND source, LPARAM at);
    void openCurrentColumnMenu();
    void addTitleHint();
    // Keys the window sees before the focused control: Esc, Ctrl+S, Ctrl+Shift+L (the current
    // column's menu) and Enter in the filter inputs. The menu key and Shift+F10 reach the window as
    // the system's WM_CONTEXTMENU.
    bool previewKey(const MSG& msg);
    void showLoaded();
    void showNotes(); // beside the total: the comparison with the figure and the filtered total
    void layout();
    void centreOverOwner();
    void close();

    HWND owner_;
    DetailModel model_; // declared before the controls that show its tables
    ui::Font font_, bold_;
    std::unique_ptr<TDetailGrid> grid_;
    std::unique_ptr<THintBar> Panel3_;
    std::unique_ptr<TBottomBar> Panel2_;
    std::unique_ptr<TFilterPanel> Panel1_;
    TColumnMenus menus_;
    ui::ToolTips titleTips_;
    int currentColumn_ = 0; // the column a keyboard menu opens for: the one chosen last
    TValueChecklistDialog* valueChecklist_ = nullptr; // the value checklist while it is open
    bool fitted_ = false;
    // The request's store and period, for the proposed export name.
    std::string storeKey_, firstDay_, lastDay_;
};

} // namespace sorvane

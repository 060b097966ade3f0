#pragma once
// The dashboard window on Windows (FormPrincipal): a borderless child of the host's window,
// maximised in its client area, with the top bar, the side bar and the figure panel. It binds
// its controls to the dashboard model and forwards their events to it; F5 and Ctrl+P anywhere in
// it do what "Atualizar" and "Imprimir" do; a right click on a figure offers its charts. Closing tells the
// host (ResetLibOpen) and destroys the window, after which its owner frees the object.
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "dashboard/model/DashboardModel.h"
#include "dashboard/win32/AllStoresView.h"
#include "dashboard/win32/DashboardKeys.h"
#include "dashboard/win32/FigurePanel.h"
#include "dashboard/win32/SideBar.h"
#include "dashboard/win32/TopBar.h"
#include "dashboard/win32/charts/ChartWindow.h"
#include "dashboard/win32/charts/FigureMenu.h"
#include "detail/win32/UClique.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Win32Window.h"

namespace sorvane {

class TFormPrincipal : public ui::Win32Window,
                       public DashboardScreen,
                       private TopBarActions,
                       private SideBarActions,
                       private FigurePanelActions {
public:
    // Creates the window as a child of `parent` (a top-level window when null), maximised and
    // visible. `onDestroyed` runs with the former handle once the window is gone.
    TFormPrincipal(HWND parent, std::function<void(TFormPrincipal&, HWND)> onDestroyed);
    ~TFormPrincipal() override;

    DashboardModel& model() { return model_; }
    TTopBar& Panel4() { return *topBar_; }
    TSideBar& Panel1() { return *sideBar_; }
    TFigurePanel& SC() { return *figurePanel_; }
    // The all-stores grid, shown in the figure panel's place while "Todas as lojas" is chosen.
    TAllStoresView& AllStores() { return *allStores_; }
    bool allStoresShown() const;
    bool sideBarShown() const;
    // The detail window open now (modal, from a linked figure); null when none is.
    TfrmLocalizarPedido* detailWindow() const { return detail_.get(); }
    // A figure's chart window open now (modal, from its context menu); null when none is.
    TChartWindow* chartWindow() const { return chart_.get(); }
    const TFigureMenu& figureMenu() const { return figureMenu_; }
    // Panel row `row`'s chart in its modal window: its 13 months for the chosen store (loaded
    // while the window shows) or the eight stores from the loaded answer; returns once closed.
    void openFigureChart(int row, FigureChart chart);

    // The opening's steps on data (dates, getConfig, store, first refresh); errors go on.
    void open(Date today);
    void callSetLibOpen();
    void callResetLibOpen();

    // DashboardScreen
    void showInputs(const DashboardInputs& inputs) override;
    void beginWait(std::string_view text) override;
    void endWait() override;
    void clearFigures() override;
    void showFigures(const PanelFigures& figures) override;

protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void destroyed(HWND former) override;

private:
    // Event handlers, named after component and event.
    void btnClick() override;
    void SpeedButton1Click() override;
    void SpeedButton2Click() override;
    void Dt1Change() override;
    void Dt2Change() override;
    void eLojasClick() override;
    // "Todas as lojas": the grid of the eight stores in the panel's place; a store chosen
    // afterwards returns to the panel.
    void eTodasLojasClick() override;
    // Refills the grid, when it is shown, from the views as the last refresh left them.
    void refreshAllStores();
    void figureClicked(int row) override;
    void figureMenuRequested(int row, POINT screen) override;
    void FormClose();
    void keyPressed(DashboardKey key);
    // The drill-down of panel row `row`'s linked figure: loads the kind's rows into a new detail
    // window (compared with the figure where it is their sum) and shows it modally; returns once
    // it is closed.
    void openDetail(int row);

    void dataUpdate();
    void showRefreshState();
    void layout();
    // Runs an event's work; an error reaches the user in an error box.
    void guarded(const std::function<void()>& work);

    DashboardModel model_;
    std::function<void(TFormPrincipal&, HWND)> onDestroyed_;
    std::unique_ptr<TTopBar> topBar_;
    std::unique_ptr<TSideBar> sideBar_;
    std::unique_ptr<TFigurePanel> figurePanel_;
    std::unique_ptr<TAllStoresView> allStores_;
    std::optional<ui::BusyCursor> busy_;
    std::unique_ptr<TfrmLocalizarPedido> detail_;
    std::unique_ptr<TDashboardKeys> keys_; // F5 and Ctrl+P while the focus is in this window
    TFigureMenu figureMenu_;
    std::unique_ptr<TChartWindow> chart_;
};

} // namespace sorvane

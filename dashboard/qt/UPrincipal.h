#pragma once
// The dashboard window (FormPrincipal): top bar with the actions, side bar with the two dates
// and the store, and the white scrolling figure panel. It lives as a borderless child filling
// the host's window and frees itself when closed. It binds its widgets to the dashboard model:
// events go to the model with the side bar's inputs, and the model shows its results through
// this window's DashboardScreen side.
#include <QWidget>

#include <optional>
#include <string_view>

#include "dashboard/model/DashboardModel.h"
#include "dashboard/qt/PanelWidgets.h"
#include "platform/ui/Cursor.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QRadioButton;
class QScrollArea;
class QToolButton;

namespace sorvane {

class TAllStoresView;
class TBackgroundImage;
class TRadioGroup;

class TFormPrincipal : public QWidget, public DashboardScreen {
    Q_OBJECT
public:
    // Builds the window as a child of `parent` (a top-level window when null), fills the
    // parent and shows it.
    explicit TFormPrincipal(QWidget* parent = nullptr);
    ~TFormPrincipal() override;

    DashboardModel& model() { return model_; }
    const DashboardModel& model() const { return model_; }

    // The opening's steps on data, shown on the side bar and the panel (errors go on).
    void open(Date today);
    // The refresh with the side bar's inputs (what "Atualizar" does).
    void dataUpdate();
    // Refills the panel from the views' current records, in the side bar's mode.
    void fillPanel();
    // A figure or percentage label by name ("Label3", "lf1"); null when there is none.
    TFigureLabel* figureLabel(std::string_view name) const;
    // The all-stores grid shown in the figure panel's place ("Todas as lojas" chosen).
    bool allStoresShown() const;
    TAllStoresView* allStoresView() const { return AllStores; }
    // Tells the host, with the plug-in's host value, that the window opened.
    void callSetLibOpen();

    // DashboardScreen
    void showInputs(const DashboardInputs& inputs) override;
    void beginWait(std::string_view text) override;
    void endWait() override;
    void clearFigures() override;
    void showFigures(const PanelFigures& figures) override;
    // The 21 percentage labels show nothing.
    void clearPercentages();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTopBar();
    void buildSideBar();
    void buildFigurePanel();
    void connectPanelLinks();
    DashboardInputs sideBarInputs() const;
    // What the panel shows now: the labels' texts and font colours, and the stamp.
    PanelFigures shownFigures() const;
    // Label141: the last fill's stamp in white, or the last refresh's failure in red.
    void showStamp();

    // Event handlers. Dt1Change and Dt2Change are the refreshes the dates' typing rule decides on.
    void Dt1Change();
    void Dt2Change();
    void SpeedButton2Click();
    void eLojasClick();
    // "Todas as lojas": the grid of the eight stores in the panel's place; a store chosen
    // afterwards returns to the panel.
    void eTodasLojasClick();
    // Refills the grid, when it is shown, from the views as the last refresh left them.
    void refreshAllStores();
    void SpeedButton1Click();
    void btnClick();
    void FormClose();
    // The linked figure of panel row `row` clicked: loads its detail window (compared with the
    // figure where the figure is the sum of the rows) and shows it modally.
    void openDetail(int row);
    // The context menu of panel row `row`'s figure: its evolution and the stores compared.
    void openFigureMenu(int row, const QPoint& globalPos);
    void callResetLibOpen();

    DashboardModel model_;
    std::optional<ui::BusyCursor> busy_; // while the wait label shows

    // Components, named as in the window design.
    QWidget* Panel4 = nullptr; // top bar
    TBackgroundImage* Image8 = nullptr;
    QToolButton* btn = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QLabel* lblAguarde = nullptr;
    QLabel* Label141 = nullptr;
    QWidget* Panel1 = nullptr; // side bar
    TBackgroundImage* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QDateEdit* Dt1 = nullptr;
    QLabel* Label2 = nullptr;
    QDateEdit* Dt2 = nullptr;
    QCheckBox* Dt2Check = nullptr; // the check box of Dt2: ticked = comparison mode
    TRadioGroup* eLojas = nullptr;
    QRadioButton* eTodasLojas = nullptr; // "Todas as lojas", apart from the eight stores
    QWidget* Panel2 = nullptr;           // figure panel frame
    QScrollArea* SC = nullptr;
    QWidget* SCContent = nullptr;        // the scroll box's client: figure labels and section pictures
    PanelWidgets panel;                  // section pictures, figure and percentage labels, Label4
    TAllStoresView* AllStores = nullptr; // the grid of all stores, in the scroll box's place when chosen
    QString stamp_;                      // "Calculado em: …" of the last fill
};

} // namespace sorvane

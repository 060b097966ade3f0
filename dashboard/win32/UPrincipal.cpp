/*
 * Connects the dashboard window to its model. The constructor builds the top bar, side bar, figure
 * panel, key handler and all-stores grid as children; their events come back here and go on to the
 * model, which in turn writes to the screen through the DashboardScreen methods. Handlers that
 * load, print or open another window run inside guarded(), so that an error ends in a message box.
 * The side bar's inputs are copied into the model before a refresh, a store change or a
 * drill-down. On WM_CLOSE the host is told first, then the window is destroyed, and destroyed()
 * hands the object to its owner's callback.
 */
#include "dashboard/win32/UPrincipal.h"

#include "dashboard/model/PanelTable.h"
#include "dashboard/model/PrintFigures.h"
#include "dashboard/model/StoreComparison.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/MessageBoxes.h"
#include "report/win32/PreviewWindow.h"
#include "shell/HostCalls.h"
#include "shell/PluginState.h"

namespace sorvane {
namespace {

constexpr int kMargin = 3;
constexpr UINT kKeyCommand = WM_APP + 20; // posted by the dashboard's keys: wParam is a DashboardKey

} // namespace

TFormPrincipal::TFormPrincipal(HWND parent, std::function<void(TFormPrincipal&, HWND)> onDestroyed)
    : onDestroyed_(std::move(onDestroyed)) {
    // Borderless child, maximised in the parent's client area; a top-level window when there
    // is no parent (the host has none to give).
    const DWORD style = parent ? WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP
                               : WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    create({.className = L"TFormPrincipal",
            .title = L"",
            .style = style,
            .exStyle = WS_EX_CONTROLPARENT,
            .bounds = {0, 0, ui::scaled(1195), ui::scaled(690)},
            .parent = parent,
            .background = GetSysColorBrush(COLOR_WINDOW)});
    // Each child needs this window's handle as its parent, so they follow create(). Until the last
    // one exists, layout() returns without moving anything.
    topBar_ = std::make_unique<TTopBar>(hwnd(), static_cast<TopBarActions&>(*this));
    sideBar_ = std::make_unique<TSideBar>(hwnd(), static_cast<SideBarActions&>(*this));
    figurePanel_ = std::make_unique<TFigurePanel>(hwnd(), static_cast<FigurePanelActions&>(*this));
    keys_ = std::make_unique<TDashboardKeys>(hwnd(), kKeyCommand);
    allStores_ = std::make_unique<TAllStoresView>(hwnd()); // hidden until chosen
    // The children have to exist by now, because showing the window maximised can send WM_SIZE and
    // so run layout(). The explicit call below places them even when no such message came.
    ShowWindow(hwnd(), SW_SHOWMAXIMIZED); // visible at once: the first refresh's wait label is seen
    layout();
}

TFormPrincipal::~TFormPrincipal() = default;

// The grid's own visibility is the state; there is no separate flag to keep in step.
// IsWindowVisible also answers false while a parent window is hidden.
bool TFormPrincipal::allStoresShown() const {
    return IsWindowVisible(allStores_->hwnd()) != FALSE;
}

bool TFormPrincipal::sideBarShown() const {
    return IsWindowVisible(sideBar_->hwnd()) != FALSE;
}

void TFormPrincipal::open(Date today) {
    // The model calls back into this object as its screen while it opens. The refresh state is
    // shown last, so that a failure's text replaces a stamp set on the way.
    model_.open(*this, today);
    showRefreshState();
}

void TFormPrincipal::refreshAllStores() {
    // A hidden grid is skipped and catches up later: eTodasLojasClick() shows it first and then
    // calls this.
    if (!allStoresShown()) return;
    model_.setInputs(sideBar_->inputs());
    allStores_->showGrid(allStoresGrid(model_.rvBalancete(), model_.rvBalancete2(), model_.inputs()));
}

void TFormPrincipal::callSetLibOpen() {
    // The qualifier selects the free function; the bare name would find this method, which takes
    // no argument.
    sorvane::callSetLibOpen(pluginState().hostValue);
}

void TFormPrincipal::callResetLibOpen() {
    sorvane::callResetLibOpen(pluginState().hostValue);
}

// ---- DashboardScreen ----------------------------------------------------------------------

void TFormPrincipal::showInputs(const DashboardInputs& inputs) {
    sideBar_->showInputs(inputs);
}

void TFormPrincipal::beginWait(std::string_view text) {
    topBar_->showWait(text);
    // The busy cursor lasts as long as the optional holds it. Waits do not nest: a second
    // beginWait() replaces the cursor object, and one endWait() ends the wait.
    busy_.emplace();
}

void TFormPrincipal::endWait() {
    busy_.reset();
    topBar_->hideWait();
}

void TFormPrincipal::clearFigures() {
    figurePanel_->clearFigures();
}

void TFormPrincipal::showFigures(const PanelFigures& figures) {
    figurePanel_->showFigures(figures);
    topBar_->setStamp(figures.stamp, false);
}

// A failed refresh keeps the zeros and says why where the stamp stands.
void TFormPrincipal::showRefreshState() {
    // An empty error leaves the stamp alone, since showFigures() has its own stamp to set. Callers
    // therefore run this after the model's work, not before it.
    if (!model_.refreshError().empty()) topBar_->setStamp(model_.refreshError(), true);
}

// ---- events ---------------------------------------------------------------------------------

void TFormPrincipal::guarded(const std::function<void()>& work) {
    ui::runGuarded(hwnd(), work);
}

void TFormPrincipal::dataUpdate() {
    guarded([this] {
        model_.setInputs(sideBar_->inputs());
        try {
            model_.dataUpdate(*this);
        } catch (...) {
            // The stamp and the grid are brought up to date on the failure path too; the rethrow
            // then lets guarded() report the error over a screen that already matches the model.
            showRefreshState();
            refreshAllStores();
            throw;
        }
        showRefreshState();
        refreshAllStores();
    });
}

void TFormPrincipal::btnClick() {
    // The caption doubles as the toggle's state: "<<" means the side bar is shown, and other text
    // is taken as hidden. Visibility must change before layout(), which reads it to decide where
    // the figure panel starts.
    if (topBar_->btnCaption() == L"<<") {
        ShowWindow(sideBar_->hwnd(), SW_HIDE);
        topBar_->setBtnCaption(L">>");
    } else {
        ShowWindow(sideBar_->hwnd(), SW_SHOW);
        topBar_->setBtnCaption(L"<<");
    }
    layout(); // the figure panel takes the freed width
}

void TFormPrincipal::SpeedButton1Click() {
    // The report copies what the panel shows now.
    guarded([this] {
        report::openPrintPreview(
            printInput(figurePanel_->figures(), model_.rvBalancete().current().cd, sideBar_->inputs()),
            hwnd());
    });
}

void TFormPrincipal::SpeedButton2Click() {
    // The button and both date fields share dataUpdate(), which guards itself, so these handlers
    // need no guard of their own.
    dataUpdate();
}

void TFormPrincipal::Dt1Change() {
    dataUpdate();
}

void TFormPrincipal::Dt2Change() {
    dataUpdate();
}

void TFormPrincipal::eLojasClick() {
    guarded([this] {
        // The panel is back in place before changeStore() refills it, so the new store's figures
        // appear in a visible window.
        if (allStoresShown()) { // a store chosen: back to the panel
            ShowWindow(allStores_->hwnd(), SW_HIDE);
            ShowWindow(figurePanel_->hwnd(), SW_SHOW);
            sideBar_->setAllStoresChosen(false);
        }
        model_.setInputs(sideBar_->inputs());
        model_.changeStore(*this);
        showRefreshState(); // refilled from the same loads: a failed refresh's cause stays
    });
}

void TFormPrincipal::eTodasLojasClick() {
    guarded([this] {
        // The choice is marked before the early return, so a repeated click keeps it marked
        // without rebuilding the grid.
        sideBar_->setAllStoresChosen(true);
        if (allStoresShown()) return;
        ShowWindow(figurePanel_->hwnd(), SW_HIDE);
        // This has to come before refreshAllStores(), which does nothing for a hidden grid.
        ShowWindow(allStores_->hwnd(), SW_SHOW);
        refreshAllStores();
    });
}

void TFormPrincipal::figureClicked(int row) {
    guarded([&] { openDetail(row); });
}

void TFormPrincipal::figureMenuRequested(int row, POINT screen) {
    guarded([&] {
        // The charts show what was loaded: the last refresh's dates, mode and store.
        if (const std::optional<FigureChart> chart =
                figureMenu_.popup(hwnd(), screen, model_.inputs().store >= 0))
            openFigureChart(row, *chart);
    });
}

void TFormPrincipal::openFigureChart(int row, FigureChart chart) {
    const DashboardInputs& loaded = model_.inputs();
    // The trend is given a history that loads while its window is open; the store comparison is
    // complete before its window is built. Holding the window in chart_ lets chartWindow() return
    // it during the modal loop.
    if (chart == FigureChart::Trend)
        chart_ = std::make_unique<TChartWindow>(
            hwnd(),
            std::make_unique<FigureHistory>(model_.Connection(), row, loaded.store, loaded.calculation));
    else
        chart_ = std::make_unique<TChartWindow>(hwnd(), compareStores(model_, row));
    chart_->showModal();
    chart_.reset();
}

void TFormPrincipal::openDetail(int row) {
    // The request is asked of the model after the side bar's current inputs are in it.
    model_.setInputs(sideBar_->inputs());
    const DetailRequest request = model_.detailRequestOfRow(row);
    RECT frame;
    GetWindowRect(hwnd(), &frame);
    // The detail window is sized from this window's outer frame: edges at 100 and 1295 pass a
    // width of 1195.
    const auto [width, height] = detailWindowSize(frame.right - frame.left, frame.bottom - frame.top);
    beginWait(kDetailWaitText);
    // Every click builds a new window; it is freed once closed.
    detail_ = std::make_unique<TfrmLocalizarPedido>(hwnd(), request.kind, width, height);
    detail_->setPanelFigure(request.figure);
    try {
        detail_->GetData(request.kind, request.storeKey, request.firstDay, request.lastDay,
                         model_.Connection());
    } catch (...) {
        // Without this the wait label and busy cursor would stay up behind the error box that
        // guarded() shows after the rethrow.
        endWait();
        detail_.reset(); // discarded without being shown
        throw;
    }
    // The wait ends before showModal(), which returns only when the user has closed the detail
    // window.
    endWait();
    detail_->showModal();
    detail_.reset();
}

// F5 and Ctrl+P do what the buttons they are named on do.
void TFormPrincipal::keyPressed(DashboardKey key) {
    switch (key) {
    case DashboardKey::Refresh:
        SpeedButton2Click();
        break;
    case DashboardKey::Print:
        SpeedButton1Click();
        break;
    }
}

void TFormPrincipal::FormClose() {
    callResetLibOpen();
}

// ---- window ---------------------------------------------------------------------------------

void TFormPrincipal::layout() {
    // WM_SIZE can arrive while the constructor is still building the children; its own call at the
    // end makes up for the sizes ignored here.
    if (!topBar_ || !sideBar_ || !figurePanel_ || !allStores_) return;
    RECT client;
    GetClientRect(hwnd(), &client);
    const int top = ui::scaled(TTopBar::kHeight);
    const int margin = ui::scaled(kMargin);
    MoveWindow(topBar_->hwnd(), 0, 0, client.right, top, TRUE);
    // With the side bar hidden this stays 0 and the panel takes the full width. At 100% scaling, a
    // client area of 1195 by 690 then puts the panel at (3, 28) with a size of 1189 by 659. The
    // limits at 0 keep a very small window from giving negative sizes.
    int left = 0;
    if (sideBarShown()) {
        const int width = ui::scaled(TSideBar::kWidth);
        MoveWindow(sideBar_->hwnd(), margin, top + margin, width - 2 * margin,
                   client.bottom - top - 2 * margin, TRUE);
        left = width;
    }
    // The figure panel and the all-stores grid share the place; one of them is shown.
    for (const HWND place : {figurePanel_->hwnd(), allStores_->hwnd()})
        MoveWindow(place, left + margin, top + margin, std::max(0, int(client.right) - left - 2 * margin),
                   std::max(0, int(client.bottom) - top - 2 * margin), TRUE);
}

LRESULT TFormPrincipal::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        layout();
        return 0;
    case WM_SETCURSOR:
        if (ui::busyCursorShown()) {
            SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
            // TRUE stops further processing; default handling would otherwise put the window
            // class's cursor back.
            return TRUE;
        }
        break;
    case kKeyCommand:
        keyPressed(static_cast<DashboardKey>(wParam));
        return 0;
    case WM_CLOSE:
        // The host is told while the window still exists. DestroyWindow leads to destroyed(),
        // whose callback may free this object, so no member may be used after it.
        FormClose();
        DestroyWindow(hwnd()); // the close action "free"
        return 0;
    }
    return defaultHandling(message, wParam, lParam);
}

void TFormPrincipal::destroyed(HWND former) {
    if (onDestroyed_) onDestroyed_(*this, former); // may free this object: nothing after it
}

} // namespace sorvane

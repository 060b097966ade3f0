/*
 * Runs the modal detail window: the model loads, sorts and filters the rows, and this code carries
 * the outcome into the grid, the bottom bar and the caption. GetData or loadResponse comes first
 * and ends in showLoaded whether the load succeeds or throws; showModal then fits the columns,
 * blocks in a modal loop and returns once the window is closed. Messages, keys and the controls'
 * callbacks change the model first and refresh the bars afterwards. currentColumn_ ties the title
 * menus to their keyboard route, and alive() tells whether the window still exists after a nested
 * loop.
 */
#include "detail/win32/UClique.h"

#include <commctrl.h>
#include <windowsx.h>

#include "detail/model/DetailExport.h"
#include "detail/model/DetailWindowTexts.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/WideText.h"
#include "report/win32/FileDialogs.h"

namespace sorvane {
namespace {

using ui::scaled;

constexpr int kGridId = 201;
constexpr int kMargin = 3; // design pixels around the grid and the bottom bar

HWND topLevelOf(HWND window) {
    // GA_ROOT climbs the parent chain, so a control inside the dashboard yields its frame. Null
    // stays null, and centreOverOwner then falls back to the work area.
    return window ? GetAncestor(window, GA_ROOT) : nullptr;
}

// Paint messages only, so that the opener's wait notice shows before the request blocks; the
// user's input waits.
void paintPending() {
    // PM_QS_PAINT leaves clicks and keys in the queue, so no handler for them can run while
    // GetData is about to block. No key message is taken out, so none needs translating.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT))
        DispatchMessageW(&msg);
}

} // namespace

TfrmLocalizarPedido::TfrmLocalizarPedido(HWND owner, std::string_view caption, int width, int height)
    : owner_(topLevelOf(owner)), font_(ui::makeFont({L"Tahoma", 8})),
      bold_(ui::makeFont({L"Tahoma", 8, true})) {
    // A resizable tool window owned by the dashboard's top-level window, in the system's
    // button-highlight colour; hidden until shown modally.
    create({.className = L"TfrmLocalizarPedido",
            .title = ui::wide(caption),
            .style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN,
            .exStyle = WS_EX_TOOLWINDOW | WS_EX_CONTROLPARENT,
            .bounds = {0, 0, width, height},
            .parent = owner_,
            .background = GetSysColorBrush(COLOR_BTNHIGHLIGHT)});
    // The casts are needed: the action interfaces are private bases, so the conversion is allowed
    // here but not inside make_unique. The controls also need hwnd() as their parent, hence
    // create() first.
    grid_ =
        std::make_unique<TDetailGrid>(hwnd(), kGridId, font_.get(), static_cast<DetailGridActions&>(*this));
    Panel3_ = std::make_unique<THintBar>(hwnd(), static_cast<NavigatorActions&>(*this));
    Panel2_ = std::make_unique<TBottomBar>(hwnd(), font_.get(), bold_.get());
    Panel1_ = std::make_unique<TFilterPanel>(hwnd(), font_.get(), bold_.get(),
                                             static_cast<FilterPanelActions&>(*this));
    addTitleHint();
    // A WM_SIZE that came before the controls existed placed nothing, so they get their first
    // positions here.
    layout();
}

// The column titles' tool tip says what a click does and which key does it from the keyboard.
void TfrmLocalizarPedido::addTitleHint() {
    titleTips_.add(hwnd(), grid_->header(), ui::wide(kColumnTitleHint));
}

TfrmLocalizarPedido::~TfrmLocalizarPedido() {
    // The grid lets go of the table before the tables go.
    if (grid_) grid_->setTable(nullptr);
}

// ---- Loading ----------------------------------------------------------------------------------

void TfrmLocalizarPedido::GetData(std::string_view FModel, std::string_view FCD, std::string_view FDate1,
                                  std::string_view FDate2, TVelmoraConnection& FConnection) {
    paintPending();
    // Lives to the end of the function, so the busy cursor also covers showLoaded and the way out
    // by an exception.
    const ui::BusyCursor busy;
    // Kept before the fetch, so the proposed export name belongs to this request even if the load
    // throws. loadResponse does not set them.
    storeKey_ = FCD;
    firstDay_ = FDate1;
    lastDay_ = FDate2;
    try {
        model_.fetch(FModel, FCD, FDate1, FDate2, FConnection);
    } catch (...) {
        showLoaded(); // the caption the loader set before it stopped
        throw;
    }
    showLoaded();
}

// Same ending as GetData: the window shows what the model holds after a failure too, and the
// exception still reaches the caller.
void TfrmLocalizarPedido::loadResponse(std::string_view FModel, const std::optional<json::Value>& response) {
    try {
        model_.load(FModel, response);
    } catch (...) {
        showLoaded();
        throw;
    }
    showLoaded();
}

// An empty title leaves the present caption standing, and the grid is bound again only when the
// model's table is another one. Before the first showModal fitted_ is false and fitting waits for
// it; a later load fits the columns at once.
void TfrmLocalizarPedido::showLoaded() {
    if (!model_.title().empty()) SetWindowTextW(hwnd(), ui::wide(model_.title()).c_str());
    if (grid_->table() != model_.boundTable()) grid_->setTable(model_.boundTable());
    // A load that brought no rows says why where the total stands, in red.
    const bool failed = !model_.loadError().empty();
    Panel2_->setTotalLine(failed ? model_.loadError() : model_.totalLine(), failed);
    showNotes();
    if (fitted_) FitGridColumns();
}

// Has to follow every change of the filter as well as a load, because the notes are read from the
// model and not kept up to date by the bar.
void TfrmLocalizarPedido::showNotes() {
    Panel2_->setNotes(model_.reconcileLine(), model_.reconciliation() == Reconciliation::Differs,
                      model_.subtotalLine());
}

std::string TfrmLocalizarPedido::caption() const {
    return ui::narrow(ui::windowText(hwnd()));
}

// ---- Showing and closing ----------------------------------------------------------------------

void TfrmLocalizarPedido::centreOverOwner() {
    RECT area{};
    // Without an owner, or if its rectangle can't be read, the work area of the primary screen
    // takes its place.
    if (!owner_ || !GetWindowRect(owner_, &area)) SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    RECT frame;
    GetWindowRect(hwnd(), &frame);
    const int w = frame.right - frame.left, h = frame.bottom - frame.top;
    // Halves what is left over: an owner from 100 to 1100 and a window 600 wide give (100 + 1100 -
    // 600) / 2 = 300, so 200 pixels remain on either side.
    SetWindowPos(hwnd(), nullptr, (area.left + area.right - w) / 2, (area.top + area.bottom - h) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TfrmLocalizarPedido::showModal() {
    centreOverOwner();
    layout();
    // Set before fitting and never reset: from here on showLoaded does the fitting for later
    // loads.
    if (!fitted_) {
        fitted_ = true;
        FitGridColumns();
    }
    SetFocus(grid_->hwnd());
    ui::runModal(hwnd(), owner_, [this](MSG& msg) { return previewKey(msg); });
}

// Esc and WM_CLOSE both end here, and a second call does nothing. Only the window goes, not this
// object, so code that may run after a close must ask alive() before it touches a control.
void TfrmLocalizarPedido::close() {
    if (!alive()) return;
    Panel1_->hide();
    ui::releaseModalOwner(owner_); // the owner, not another program, becomes active
    DestroyWindow(hwnd());         // FormClose: freed once closed
}

bool TfrmLocalizarPedido::previewKey(const MSG& msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
    // Only keys for this window and its children count. The value checklist is an owned popup, not
    // a child, so its Esc does not close the detail window as well.
    if (!alive() || (msg.hwnd != hwnd() && !IsChild(hwnd(), msg.hwnd))) return false;
    switch (msg.wParam) {
    case 'S':
        // The high bit of GetKeyState means the key is held. Alt is ruled out because AltGr
        // arrives as Ctrl+Alt and must still be able to type a character.
        if (msg.message == WM_KEYDOWN && (GetKeyState(VK_CONTROL) & 0x8000) &&
            !(GetKeyState(VK_SHIFT) & 0x8000) && !(GetKeyState(VK_MENU) & 0x8000)) {
            exportRows();
            return true;
        }
        break;
    case 'L': // Ctrl+Shift+L: the current column's menu, as in spreadsheets
        if (msg.message == WM_KEYDOWN && (GetKeyState(VK_CONTROL) & 0x8000) &&
            (GetKeyState(VK_SHIFT) & 0x8000) && !(GetKeyState(VK_MENU) & 0x8000) && !Panel1_->shown()) {
            openCurrentColumnMenu();
            return true;
        }
        break;
    case VK_ESCAPE: // closes the window wherever the focus is, also in the filter panel
        close();
        return true;
    case VK_RETURN:
        // Enter acts as Ok only in the panel's inputs; elsewhere it goes on to the focused
        // control.
        if (Panel1_->shown() && Panel1_->isInput(msg.hwnd)) {
            ui::runGuarded(hwnd(), [this] { Button1Click(); });
            return true;
        }
        break;
    }
    return false;
}

// ---- Layout -----------------------------------------------------------------------------------

void TfrmLocalizarPedido::layout() {
    // WM_SIZE can arrive while the constructor is still building the controls.
    if (!grid_ || !Panel3_ || !Panel2_) return;
    RECT client;
    GetClientRect(hwnd(), &client);
    const int margin = scaled(kMargin);
    const int bottomHeight = scaled(TBottomBar::kHeight);
    const int hintHeight = scaled(THintBar::kHeight);
    // Works upwards from the bottom edge, and the grid takes the rest. With a margin of 3, a
    // client height of 400 and bars 40 and 23 high, bottomTop is 357, hintTop 331 and the grid 325
    // high, ending 3 above the hint bar.
    const int bottomTop = client.bottom - margin - bottomHeight;
    const int hintTop = bottomTop - margin - hintHeight;
    MoveWindow(Panel2_->hwnd(), margin, bottomTop, std::max(0, int(client.right) - 2 * margin), bottomHeight,
               TRUE);
    MoveWindow(Panel3_->hwnd(), 0, hintTop, client.right, hintHeight, TRUE);
    // A very small window would give negative sizes, so width and height stop at 0.
    MoveWindow(grid_->hwnd(), margin, margin, std::max(0, int(client.right) - 2 * margin),
               std::max(0, hintTop - 2 * margin), TRUE);
}

// ---- Grid, menus and sorting ------------------------------------------------------------------

void TfrmLocalizarPedido::columnTitleClicked(int column, POINT screen) {
    ui::runGuarded(hwnd(), [&] { DBGrid1TitleClick(column, screen); });
}

// The model decides which menu fits the column. A column without one leaves currentColumn_ alone,
// so the keyboard keeps opening the last column that had a menu.
void TfrmLocalizarPedido::DBGrid1TitleClick(int column, POINT screen) {
    const DetailMenu menu = model_.selectColumn(column);
    if (menu == DetailMenu::None) return;
    currentColumn_ = column;
    menus_.popup(menu, model_.filterMenuCaption(), screen, hwnd());
}

void TfrmLocalizarPedido::openColumnMenuFromContext(HWND source, LPARAM at) {
    if (source != grid_->hwnd() && source != grid_->header()) return;
    if (at == -1) { // the menu key or Shift+F10
        openCurrentColumnMenu();
        return;
    }
    // The signed macros matter: on a screen left of or above the primary one the coordinates are
    // negative, which LOWORD and HIWORD would turn into large positive numbers.
    const POINT screen{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
    const int column = grid_->columnAt(screen);
    if (column >= 0) ui::runGuarded(hwnd(), [&] { DBGrid1TitleClick(column, screen); });
}

// The keyboard's way to a column menu: the column chosen last, under the current row.
void TfrmLocalizarPedido::openCurrentColumnMenu() {
    // Until a title has been chosen this is column 0.
    const RECT cell = grid_->cellRect(currentColumn_);
    ui::runGuarded(hwnd(), [&] { DBGrid1TitleClick(currentColumn_, POINT{cell.left, cell.bottom}); });
}

// Turns the menu item's id back into an action and, for an operator, its code. Sorting leaves the
// filter line and notes as they are; the filter branches refresh them where the filter is really
// changed.
void TfrmLocalizarPedido::menuCommand(UINT id) {
    const TColumnMenus::Command command = TColumnMenus::command(id);
    ui::runGuarded(hwnd(), [&] {
        switch (command.action) {
        case TColumnMenus::Action::SortAscending:
            model_.sort(false);
            break;
        case TColumnMenus::Action::SortDescending:
            model_.sort(true);
            break;
        case TColumnMenus::Action::ClearFilter:
            LimparFiltro1Click();
            break;
        case TColumnMenus::Action::Filter:
            ShowFilterPanel(command.code, filterOperator(command.code).label);
            break;
        case TColumnMenus::Action::FilterByValues:
            FiltrarPorValoresClick();
            break;
        case TColumnMenus::Action::None:
            break;
        }
    });
}

void TfrmLocalizarPedido::FitGridColumns() {
    grid_->fitColumns();
}

void TfrmLocalizarPedido::navigatorClicked(int button) {
    // move is a pointer to a TMemTable member function, called on the bound table. The index is
    // not checked, so button must be a place in navigatorButtons(). Without a table the click only
    // returns the focus.
    if (TMemTable* t = model_.boundTable()) (t->*navigatorButtons()[std::size_t(button)].move)();
    SetFocus(grid_->hwnd());
}

// ---- Export -----------------------------------------------------------------------------------

void TfrmLocalizarPedido::exportClicked() {
    exportRows();
    SetFocus(grid_->hwnd());
}

// Reached from the button and from Ctrl+S. Only exportClicked moves the focus to the grid; after
// the key it is not moved here.
void TfrmLocalizarPedido::exportRows() {
    if (!model_.boundTable()) {
        ui::showInformation(hwnd(), kNothingToExport, kExportCaption);
        return;
    }
    // Xlsx shapes only the proposed name. The type written comes from the path the user settles
    // on, through detailExportTarget.
    const std::string name =
        detailExportName(model_.title(), storeKey_, firstDay_, lastDay_, DetailFileType::Xlsx);
    const std::string folder = report::documentsFolder();
    const report::FileDialogRequest request{.title = std::string(kExportCaption),
                                            .proposedPath = folder.empty() ? name : folder + "\\" + name,
                                            .filter = std::string(kExportFileTypes),
                                            .suffix = "xlsx"};
    const std::string path = report::askSaveFileName(hwnd(), request);
    // No path chosen: nothing is written and no message appears.
    if (path.empty()) return;
    const DetailExportTarget target = detailExportTarget(path);
    ui::runGuarded(hwnd(), [&] { exportDetail(model_, target.path, target.type); });
}

// ---- AutoFilter -------------------------------------------------------------------------------

void TfrmLocalizarPedido::ShowFilterPanel(int code, std::string_view label) {
    // Only opens the question; the condition is applied when Button1Click hands the panel's input
    // to the model.
    const FilterOperator& op = model_.openFilter(code);
    Panel1_->showFor(op, model_.filterHeading(label));
}

void TfrmLocalizarPedido::Button1Click() {
    // applyFilter returns the text of a problem, or nothing once the filter is in force. The bar
    // is therefore updated only after success.
    if (std::optional<std::string> problem = model_.applyFilter(Panel1_->input())) {
        ui::showError(hwnd(), *problem); // the panel stays open, the filter in force is kept
        return;
    }
    Panel2_->setFilterLine(model_.filterLine());
    showNotes();
    Panel1_->hide();
    SetFocus(grid_->hwnd());
}

void TfrmLocalizarPedido::Button2Click() {
    Panel1_->hide();
    SetFocus(grid_->hwnd());
}

void TfrmLocalizarPedido::LimparFiltro1Click() {
    model_.clearFilter();
    // Read back from the model instead of blanked, so the wording for "no filter" stays in one
    // place.
    Panel2_->setFilterLine(model_.filterLine());
    showNotes();
}

void TfrmLocalizarPedido::FiltrarPorValoresClick() {
    // Declared before the dialog and so destroyed after it: the dialog and the callback both hold
    // references to this list.
    const std::unique_ptr<ValueChecklist> list = model_.openValueChecklist();
    if (!list) return;
    Panel1_->hide(); // the checklist is the column's filter now, not the operator asked before
    TValueChecklistDialog dialog(hwnd(), font_.get(), *list,
                                 [&] { return model_.applyValueChecklist(*list); });
    valueChecklist_ = &dialog;
    const bool confirmed = dialog.showModal();
    valueChecklist_ = nullptr;
    // The detail window may have been closed while the dialog's own loop ran; its controls must
    // not be touched then.
    if (!alive()) return;
    // The callback has already applied the choice to the model, so only the bar is left to update.
    // After Cancel nothing changed.
    if (confirmed) {
        Panel2_->setFilterLine(model_.filterLine());
        showNotes();
    }
    SetFocus(grid_->hwnd());
}

// ---- Window messages --------------------------------------------------------------------------

LRESULT TfrmLocalizarPedido::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        layout();
        return 0;
    case WM_NOTIFY:
        // Controls can send notifications while they are being created, before grid_ is assigned.
        if (grid_)
            if (std::optional<LRESULT> result = grid_->notify(*reinterpret_cast<const NMHDR*>(lParam)))
                return *result;
        break;
    case WM_CONTEXTMENU:
        openColumnMenuFromContext(reinterpret_cast<HWND>(wParam), lParam);
        return 0;
    case WM_COMMAND:
        // A control puts its handle in lParam and an accelerator has 1 in the high word, so both
        // zero means a menu.
        if (lParam == 0 && HIWORD(wParam) == 0) { // a menu item
            menuCommand(LOWORD(wParam));
            return 0;
        }
        break;
    // The default handling would destroy the window without releasing the owner first.
    case WM_CLOSE:
        close();
        return 0;
    }
    return defaultHandling(message, wParam, lParam);
}

} // namespace sorvane

/*
 * Runs the detail window: it loads the rows, keeps the grid and the labels in step with the model,
 * and turns clicks and keys into sorting, filtering and export. The data and the filter state live
 * in model_; the handlers change it there and then refresh the widgets, through showLoaded after a
 * load and showFilter after a filter change. Column commands depend on DBGrid1TitleClick having
 * selected the column first. Keys and context menu requests arrive through a filter on the whole
 * application, which passes on what does not concern this window.
 */
#include "detail/qt/UClique.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QFrame>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QStandardPaths>
#include <QTableView>

#include "detail/model/DetailExport.h"
#include "detail/model/DetailWindowTexts.h"
#include "detail/qt/GridPresentation.h"
#include "detail/qt/ValueChecklistDialog.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/MemTableModel.h"

namespace sorvane {
namespace {

QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
std::string ss(const QString& s) {
    return s.toUtf8().toStdString();
}

Date toDate(const QDate& d) {
    return Date{std::chrono::year{d.year()}, std::chrono::month{static_cast<unsigned>(d.month())},
                std::chrono::day{static_cast<unsigned>(d.day())}};
}

} // namespace

// ---- Construction ----------------------------------------------------------------------------

TfrmLocalizarPedido::TfrmLocalizarPedido(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmLocalizarPedido"));
    // Closing destroys the window, so it must be created with new, and a pointer kept by the
    // opener is dead after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
    setWindowTitle(QStringLiteral("Localizar Pedido"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Light));
    setPalette(pal);
    setAutoFillBackground(true);

    buildWindow();
    buildFilterPanel();
    MenuNumero = buildMenu(DetailMenu::Numero);
    MenuData = buildMenu(DetailMenu::Data);
    MenuString = buildMenu(DetailMenu::String);
    // Installed last, because eventFilter reads DBGrid1 and the panel's inputs, which must exist
    // by then. Being set on the application, it sees the events of other windows as well.
    qApp->installEventFilter(this);
}

TfrmLocalizarPedido::~TfrmLocalizarPedido() {
    qApp->removeEventFilter(this);
    // The grid model lets go of the table before the tables go.
    if (dsTodos_) dsTodos_->setTable(nullptr);
}

// ---- Loading -------------------------------------------------------------------------------

void TfrmLocalizarPedido::GetData(std::string_view FModel, std::string_view FCD, std::string_view FDate1,
                                  std::string_view FDate2, TVelmoraConnection& FConnection) {
    // Paint the opener's wait notice before the request blocks.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Kept for the file name that exportRows proposes. They are set before the request, so they
    // describe the latest attempt even if it fails.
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

void TfrmLocalizarPedido::loadResponse(std::string_view FModel, const std::optional<json::Value>& response) {
    try {
        // Takes a response already at hand and ends like GetData, showing the outcome before an
        // exception goes on to the caller. The store key and the days are not touched, so an
        // export still uses those of the last GetData.
        model_.load(FModel, response);
    } catch (...) {
        showLoaded();
        throw;
    }
    showLoaded();
}

void TfrmLocalizarPedido::showLoaded() {
    // An empty title leaves the caption that the window already has.
    if (!model_.title().empty()) setWindowTitle(qs(model_.title()));
    TMemTable* t = model_.boundTable();
    if (t != shownTable_) { // a table already shown tells the grid of its new rows itself
        shownTable_ = t;
        dsTodos_->setTable(t);
    }
    syncSelection(dsTodos_->currentRow());
    // A load that brought no rows says why where the total stands, in red.
    const bool failed = !model_.loadError().empty();
    Label2->setText(qs(failed ? model_.loadError() : model_.totalLine()));
    QPalette pal = Label2->palette();
    // The normal colour is taken from the window and not from the label, whose own palette may
    // still be red from an earlier failed load.
    pal.setColor(QPalette::WindowText, failed ? QColor(Qt::red) : palette().color(QPalette::WindowText));
    Label2->setPalette(pal);

    const Reconciliation r = model_.reconciliation();
    LabelConfere->setText(qs(model_.reconcileLine()));
    // Without a reconciliation the "agrees" colour is chosen too, but the label is then hidden
    // below.
    const auto& c = r == Reconciliation::Differs ? ReconcileColours::differs : ReconcileColours::agrees;
    QPalette cp = LabelConfere->palette();
    cp.setColor(QPalette::WindowText, QColor(c.r, c.g, c.b));
    LabelConfere->setPalette(cp);
    QFont f = LabelConfere->font();
    f.setBold(r == Reconciliation::Differs);
    LabelConfere->setFont(f);
    LabelConfere->setVisible(r != Reconciliation::None);
    showFilter();
}

void TfrmLocalizarPedido::showFilter() {
    Panel2->setText(qs(model_.filterLine()));
    LabelFiltrado->setText(qs(model_.subtotalLine()));
    LabelFiltrado->setVisible(!model_.subtotalLine().empty());
}

QString TfrmLocalizarPedido::totalLine() const {
    return Label2->text();
}
QString TfrmLocalizarPedido::reconcileLine() const {
    // isVisibleTo asks whether the label would show once the window does, so the answer is also
    // right before the window is on screen. The same holds for subtotalLine.
    return LabelConfere->isVisibleTo(this) ? LabelConfere->text() : QString();
}
QString TfrmLocalizarPedido::subtotalLine() const {
    return LabelFiltrado->isVisibleTo(this) ? LabelFiltrado->text() : QString();
}
QString TfrmLocalizarPedido::filterLine() const {
    return Panel2->text();
}

// ---- Grid, menus and sorting ---------------------------------------------------------------

void TfrmLocalizarPedido::syncSelection(int row) {
    QItemSelectionModel* sel = DBGrid1->selectionModel();
    // Without a valid current row just the selection is cleared. The view's current index stays,
    // so no row change is reported back to the model.
    if (row < 0 || row >= dsTodos_->rowCount()) {
        sel->clearSelection();
        return;
    }
    // The column of the current cell is kept while the row changes. With no current cell it is -1
    // and becomes 0; if it was 3 and the model now has two columns, the min gives 1.
    const int column = std::max(0, DBGrid1->currentIndex().column());
    const QModelIndex index = dsTodos_->index(row, std::min(column, dsTodos_->columnCount() - 1));
    // The second test matters after clearSelection: the index may still be the current one while
    // its row is no longer highlighted, and must then be selected again.
    if (DBGrid1->currentIndex() != index || !sel->isRowSelected(row, {}))
        sel->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    DBGrid1->scrollTo(index);
}

void TfrmLocalizarPedido::DBGrid1TitleClick(int column, QPoint globalPos) {
    QMenu* menu = nullptr;
    // Selecting the column comes before anything else, since the caption below and the menu's
    // actions refer to the selected column. A column of kind None opens no menu.
    switch (model_.selectColumn(column)) {
    case DetailMenu::Numero:
        menu = MenuNumero;
        break;
    case DetailMenu::Data:
        menu = MenuData;
        break;
    case DetailMenu::String:
        menu = MenuString;
        break;
    case DetailMenu::None:
        return;
    }
    for (QMenu* sub : menu->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
        sub->setTitle(qs(model_.filterMenuCaption()));
    lastMenu_ = menu;
    menu->popup(globalPos);
}

void TfrmLocalizarPedido::ClassificardoMenorparaoMaior1Click() {
    model_.sort(false);
}
void TfrmLocalizarPedido::ClassificardoMaiorparaoMenor1Click() {
    model_.sort(true);
}
void TfrmLocalizarPedido::MenuItem1Click() {
    model_.sort(false);
}
void TfrmLocalizarPedido::MenuItem2Click() {
    model_.sort(true);
}
void TfrmLocalizarPedido::MenuItem8Click() {
    model_.sort(false);
}
void TfrmLocalizarPedido::MenuItem12Click() {
    model_.sort(true);
}

void TfrmLocalizarPedido::FitGridColumns() {
    fitGridColumns(*DBGrid1, model_.boundTable());
}

// ---- AutoFilter ----------------------------------------------------------------------------

void TfrmLocalizarPedido::ShowFilterPanel(int code, const QString& label) {
    const FilterOperator& op = model_.openFilter(code);
    // The inputs share one row of the panel, so those of the operator used before must go first.
    // The list names its type because line edits and date edits have no common type that could be
    // deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{Edit1, Edit2, Edit3, Data1, Data2})
        w->hide();
    Label4->setText(qs(model_.filterHeading(ss(label))));
    QWidget* first = nullptr;
    auto showEdit = [&](QLineEdit* e) {
        e->clear();
        e->move(e->x(), FilterPanelDesign::inputTop);
        e->show();
        // The first input shown gets the focus. For Edit2Edit3 that is Edit2: when Edit3 follows,
        // first is already set.
        if (!first) first = e;
    };
    auto showDate = [&](QDateEdit* d) {
        d->setDate(QDate::currentDate());
        d->move(d->x(), FilterPanelDesign::inputTop);
        d->show();
        if (!first) first = d;
    };
    switch (op.inputs()) {
    case FilterInputs::Edit1:
        showEdit(Edit1);
        break;
    case FilterInputs::Edit2Edit3:
        showEdit(Edit2);
        showEdit(Edit3);
        break;
    case FilterInputs::Data1:
        showDate(Data1);
        break;
    case FilterInputs::Data1Data2:
        showDate(Data1);
        showDate(Data2);
        break;
    }
    Panel1->show();
    // The panel lies outside the layout and must be brought above the grid.
    Panel1->raise();
    if (first) first->setFocus(Qt::OtherFocusReason);
}

void TfrmLocalizarPedido::Button1Click() {
    // All five inputs are read, hidden ones included, as this handler does not look at which
    // operator is open.
    FilterInput in;
    in.v = ss(Edit1->text());
    in.a = ss(Edit2->text());
    in.b = ss(Edit3->text());
    in.d1 = toDate(Data1->date());
    in.d2 = toDate(Data2->date());
    // A returned text is the reason why the filter was not applied. The panel then stays open with
    // its inputs, so the user can correct them.
    if (std::optional<std::string> problem = model_.applyFilter(in)) {
        ui::showError(this, qs(*problem));
        return;
    }
    showFilter();
    Panel1->hide();
}

void TfrmLocalizarPedido::Button2Click() {
    Panel1->hide();
}

void TfrmLocalizarPedido::LimparFiltro1Click() {
    model_.clearFilter();
    showFilter();
}

void TfrmLocalizarPedido::FiltrarPorValoresClick() {
    // The checklist must outlive the dialog, which works on it by reference, as does the lambda.
    // Declared in this order, the dialog is destroyed first. With no checklist, nothing opens.
    const std::unique_ptr<ValueChecklist> list = model_.openValueChecklist();
    if (!list) return;
    ValueChecklistDialog dialog(
        *list, [&] { return model_.applyValueChecklist(*list); }, this);
    if (ui::execModal(&dialog) == QDialog::Accepted) showFilter();
}

// ---- Window events -------------------------------------------------------------------------

void TfrmLocalizarPedido::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window can be shown more than once. Placing and fitting happen the first time only, so
    // that the position and column widths the user has set since are kept.
    if (fitted_) return;
    fitted_ = true;
    // Centred over the application's main window.
    QWidget* main = nullptr;
    // The active window is preferred, but it may be this one; then the parent's window is used,
    // and failing that the screen.
    for (QWidget* w : {QApplication::activeWindow(), parentWidget() ? parentWidget()->window() : nullptr})
        if (w && w != this) {
            main = w;
            break;
        }
    QRect area = main ? main->frameGeometry() : (screen() ? screen()->availableGeometry() : QRect());
    if (area.isValid()) {
        QRect frame = frameGeometry();
        frame.moveCenter(area.center());
        move(frame.topLeft());
    }
    // The layout is applied now because the grid would otherwise still have its old width when
    // FitGridColumns measures it.
    if (layout()) layout()->activate();
    FitGridColumns();
}

void TfrmLocalizarPedido::closeEvent(QCloseEvent* event) {
    Panel1->hide();
    QDialog::closeEvent(event);
}

void TfrmLocalizarPedido::openColumnMenuFromContext(QEvent* event) {
    // A right click opens the menu of the column under the pointer; the menu key the current
    // cell's.
    auto* request = static_cast<QContextMenuEvent*>(event);
    if (request->reason() != QContextMenuEvent::Mouse) {
        openColumnMenuAtCurrentCell();
        return;
    }
    // The position is mapped to the viewport because columnAt counts from there. To the right of
    // the last column it returns -1, and the max turns that into the first column.
    const int column = DBGrid1->columnAt(DBGrid1->viewport()->mapFromGlobal(request->globalPos()).x());
    ui::runGuarded(this, [&] { DBGrid1TitleClick(std::max(column, 0), request->globalPos()); });
}

void TfrmLocalizarPedido::openColumnMenuAtCurrentCell() {
    // The keyboard's way to a column's menu (menu key, Shift+F10): the current cell's column,
    // opened under that cell.
    const QRect cell = DBGrid1->visualRect(DBGrid1->currentIndex());
    // Without a current cell the rectangle is invalid, and the menu opens at the grid's top left
    // corner.
    const QPoint at = DBGrid1->viewport()->mapToGlobal(cell.isValid() ? cell.bottomLeft() : QPoint(0, 0));
    ui::runGuarded(this, [&] { DBGrid1TitleClick(std::max(DBGrid1->currentIndex().column(), 0), at); });
}

// ---- Export --------------------------------------------------------------------------------

void TfrmLocalizarPedido::exportRows() {
    if (!model_.boundTable()) {
        ui::showInformation(this, qs(kNothingToExport), qs(kExportCaption));
        return;
    }
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString folder = docs.isEmpty() ? QDir::homePath() : docs;
    const std::string name =
        detailExportName(model_.title(), storeKey_, firstDay_, lastDay_, DetailFileType::Xlsx);
    const QString path =
        ui::askSaveFileName(this, qs(kExportCaption), QDir(folder).filePath(qs(name)), qs(kExportFileTypes));
    if (path.isEmpty()) return;
    // The file type follows from the path the user chose, not from the Xlsx used for the proposed
    // name.
    const DetailExportTarget target = detailExportTarget(ss(path));
    ui::runGuarded(this, [&] { exportDetail(model_, target.path, target.type); });
}

bool TfrmLocalizarPedido::eventFilter(QObject* watched, QEvent* event) {
    // Mouse events of a scroll area arrive at its viewport, while others go to the view itself, so
    // both are tested. Returning true ends the handling of the event here.
    if (event->type() == QEvent::ContextMenu && (watched == DBGrid1 || watched == DBGrid1->viewport())) {
        openColumnMenuFromContext(event);
        return true;
    }
    // Key events also pass through objects that are not widgets, such as the native window object,
    // for which the cast below would be wrong.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QDialog::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    // Menus, the calendar popup and dialogs are windows of their own and keep their keys: Esc in
    // an open menu closes the menu, not this window.
    if (widget->window() != this) return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier &&
        (widget == DBGrid1 || widget == DBGrid1->viewport())) {
        openColumnMenuAtCurrentCell();
        return true;
    }
    // The modifiers must match exactly, so Ctrl+Shift+S does not export.
    if (key->key() == Qt::Key_S && key->modifiers() == Qt::ControlModifier) {
        exportRows();
        return true;
    }
    if (key->key() == Qt::Key_L && key->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)) {
        openColumnMenuAtCurrentCell();
        return true;
    }
    // Esc closes the whole window, even with the filter panel open. The deletion that follows is
    // deferred to the event loop, so returning from here still works on a live object.
    if (key->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // A date edit contains a line edit of its own, which may be the one receiving the key;
        // isAncestorOf covers that case. Enter anywhere else goes on to QDialog.
        for (QWidget* input : std::initializer_list<QWidget*>{Edit1, Edit2, Edit3, Data1, Data2})
            if (widget == input || input->isAncestorOf(widget)) {
                ui::runGuarded(this, [&] { Button1Click(); });
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace sorvane

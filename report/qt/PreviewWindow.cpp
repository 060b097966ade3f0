/*
 * Builds the modal preview and connects its widgets to the model. The constructor makes the
 * widgets and wires their signals to methods that ask model_ first and then bring the widgets into
 * line with it. The page itself is drawn by paintPage when the preview widget asks, so a changed
 * report or mark reaches the screen through refresh, and previewPrinter_ must get the new page
 * layout before that. Dialog methods collect a path, printer or setup and hand it to the method
 * that does the work without a dialog. The export choice outlives the window in a process-wide
 * static, read at construction and written back by the destructor.
 */
#include "report/qt/PreviewWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QShortcut>
#include <QSplitter>
#include <QStandardPaths>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/ui/Cursor.h"
#include "platform/ui/Dialogs.h"
#include "report/model/PreviewModel.h"
#include "report/qt/PageSetupDialog.h"
#include "report/qt/Painter.h"
#include "report/qt/QtTypes.h"

namespace sorvane::report {

namespace {

const QString kTitle = QStringLiteral("Visualizar impressão");

QString defaultFolder() {
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return docs.isEmpty() ? QDir::homePath() : docs;
}

// The last export of this process, for the next preview's quick export (UI thread only).
ExportChoice& lastExportOfProcess() {
    // Made on the first call and returned by reference, so the constructor reads and the
    // destructor writes the same object.
    static ExportChoice choice;
    return choice;
}

// Indexed together with pageActions_ and with pageButtons and pageTips in the constructor, so a
// change of order here must be made there too.
constexpr PageMove kPageMoves[] = {PageMove::First, PageMove::Previous, PageMove::Next, PageMove::Last};

} // namespace

// The model starts from the process's last export choice. Child widgets are created with a parent
// and deleted by Qt along with the window; the pointer members only refer to them.
TfrxPreviewForm::TfrxPreviewForm(const Report& report, QWidget* parent)
    : QDialog(parent), model_(report, lastExportOfProcess()), previewPrinter_(QPrinter::ScreenResolution) {
    setObjectName(QStringLiteral("frxPreviewForm"));
    setWindowTitle(kTitle);
    setModal(true);
    setSizeGripEnabled(true);
    // The open and save dialogs start in the export folder, but from here on they follow their own
    // folder and exports no longer move it.
    lastFolder_ = exportFolder();

    // With a full page the painter's origin is the sheet's corner, not the printable area's, which
    // matches the paperRect used in paintPage.
    previewPrinter_.setFullPage(true);
    setReportPage(previewPrinter_, model_.report());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(bar);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("PreviewSplitter"));
    outline_ = new QTreeWidget(splitter);
    outline_->setObjectName(QStringLiteral("OutlineTree"));
    outline_->setHeaderHidden(true);
    outline_->hide();
    connect(outline_, &QTreeWidget::itemActivated, this, &TfrxPreviewForm::outlineChosen);
    connect(outline_, &QTreeWidget::itemClicked, this, &TfrxPreviewForm::outlineChosen);
    preview_ = new QPrintPreviewWidget(&previewPrinter_, splitter);
    preview_->setObjectName(QStringLiteral("Preview"));
    preview_->setViewMode(QPrintPreviewWidget::SinglePageView);
    connect(preview_, &QPrintPreviewWidget::paintRequested, this, &TfrxPreviewForm::paintPage);
    connect(preview_, &QPrintPreviewWidget::previewChanged, this, &TfrxPreviewForm::updateNavigator);
    splitter->addWidget(outline_);
    splitter->addWidget(preview_);
    // Index 1 is the preview, so it takes the extra width when the window grows and the outline
    // keeps its own.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 1000});
    layout->addWidget(splitter, 1);
    fillOutline();

    // The slot's type is left open so that both member functions and lambdas fit. The triggered
    // signal carries a checked flag, which slots without a parameter ignore and the outline's
    // lambda uses. An empty key leaves the action without a shortcut.
    const auto addTo = [&](QToolBar* on, const char* name, const QString& text, const QString& tip,
                           QKeySequence key, auto slot) {
        QAction* a = on->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(tip);
        if (!key.isEmpty()) a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    const auto addAction = [&](auto&&... args) { return addTo(bar, args...); };
    addAction("PrintAction", QStringLiteral("Imprimir"), QStringLiteral("Imprimir o relatório"),
              QKeySequence::Print, &TfrxPreviewForm::print);
    addAction("OpenAction", QStringLiteral("Abrir"), QStringLiteral("Abrir um relatório preparado"),
              QKeySequence::Open, &TfrxPreviewForm::openWithDialog);
    addAction("SaveAction", QStringLiteral("Salvar"), QStringLiteral("Salvar o relatório preparado"),
              QKeySequence::Save, &TfrxPreviewForm::saveWithDialog);

    auto* exportButton = new QToolButton(bar);
    exportButton->setObjectName(QStringLiteral("ExportButton"));
    exportButton->setText(QStringLiteral("Exportar"));
    exportButton->setToolTip(QStringLiteral("Exportar para outro formato"));
    exportButton->setPopupMode(QToolButton::InstantPopup);
    auto* exportMenu = new QMenu(exportButton);
    exportMenu->setObjectName(QStringLiteral("ExportMenu"));
    for (const ExportFormatInfo& info : exportFormats()) {
        QAction* a = exportMenu->addAction(QString::fromUtf8(info.menuText));
        a->setObjectName(QStringLiteral("Export_") + QString::fromLatin1(info.suffix));
        // The lambda outlives the loop, so it captures a copy of the format and not the reference
        // info.
        const ExportFormat format = info.format;
        connect(a, &QAction::triggered, this, [this, format] { exportWithDialog(format); });
    }
    exportButton->setMenu(exportMenu);
    bar->addWidget(exportButton);
    quickExport_ = addAction("QuickExportAction", toQString(model_.quickExportText()), QString(),
                             QKeySequence(), &TfrxPreviewForm::quickExport);
    addAction("PageSetupAction", QStringLiteral("Configurar página"),
              QStringLiteral("Papel, orientação, margens e impressora"), QKeySequence(),
              &TfrxPreviewForm::pageSetupWithDialog);
    bar->addSeparator();

    // Steps start from the factor the widget shows, not from the model's, so after a fit to width
    // the next step continues from what the user sees.
    addAction("ZoomOutAction", QStringLiteral("−"), QStringLiteral("Reduzir"), QKeySequence::ZoomOut,
              [this] { setZoomPercent(zoomOutFrom(zoomPercent())); });
    zoomBox_ = new QComboBox(bar);
    zoomBox_->setObjectName(QStringLiteral("ZoomBox"));
    zoomBox_->setEditable(true);
    for (int s : zoomSteps())
        zoomBox_->addItem(QStringLiteral("%1%").arg(s), s);
    // The data -1 and -2 mark the two fit modes for the handler below; the other entries carry
    // their percentage.
    zoomBox_->addItem(QStringLiteral("Largura da página"), -1);
    zoomBox_->addItem(QStringLiteral("Página inteira"), -2);
    connect(zoomBox_, &QComboBox::activated, this, [this](int index) {
        const int v = zoomBox_->itemData(index).toInt();
        if (v == -1)
            preview_->fitToWidth();
        else if (v == -2)
            preview_->setZoomMode(QPrintPreviewWidget::FitInView);
        else
            setZoomPercent(v);
        // Choosing an entry leaves its own text in the edit field, such as "Largura da página";
        // this puts the resulting percentage there. The fit branches do not pass through
        // setZoomPercent, so they depend on this call.
        updateZoomBox();
    });
    connect(zoomBox_->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (const auto v = zoomFromText(toUtf8(zoomBox_->currentText()))) setZoomPercent(*v);
        updateZoomBox();
    });
    bar->addWidget(zoomBox_);
    addAction("ZoomInAction", QStringLiteral("+"), QStringLiteral("Ampliar"), QKeySequence::ZoomIn,
              [this] { setZoomPercent(zoomInFrom(zoomPercent())); });
    bar->addSeparator();

    findEdit_ = new QLineEdit(bar);
    findEdit_->setObjectName(QStringLiteral("FindEdit"));
    findEdit_->setPlaceholderText(QStringLiteral("Localizar texto"));
    findEdit_->setClearButtonEnabled(true);
    findEdit_->setMaximumWidth(220);
    connect(findEdit_, &QLineEdit::returnPressed, this, &TfrxPreviewForm::findNext);
    bar->addWidget(findEdit_);
    addAction("FindAction", QStringLiteral("Localizar"), QStringLiteral("Localizar o próximo (F3)"),
              QKeySequence::FindNext, &TfrxPreviewForm::findNext);
    // This shortcut only focuses the field and selects its text, so that typing replaces the
    // former search; the search starts with Return or the find action.
    auto* focusFind = new QShortcut(QKeySequence::Find, this);
    connect(focusFind, &QShortcut::activated, this, [this] {
        findEdit_->setFocus();
        findEdit_->selectAll();
    });
    addAction("CopyAction", QStringLiteral("Copiar"),
              QStringLiteral("Copiar a página para a área de transferência"), QKeySequence::Copy,
              &TfrxPreviewForm::copyPage);
    bar->addSeparator();

    QAction* outlineAction = addAction("OutlineAction", QStringLiteral("Tópicos"),
                                       QStringLiteral("Mostrar as seções do relatório"), QKeySequence(),
                                       [this](bool on) { outline_->setVisible(on); });
    // Needed for the lambda above: an action that is not checkable reports false each time, and
    // the outline would never show.
    outlineAction->setCheckable(true);
    bar->addSeparator();
    addAction("CloseAction", QStringLiteral("Fechar"), QStringLiteral("Fechar a visualização"),
              QKeySequence(), &TfrxPreviewForm::reject);

    // The status line, and the page navigator at its right.
    auto* lower = new QToolBar(this);
    lower->setObjectName(QStringLiteral("NavigatorBar"));
    lower->setToolButtonStyle(Qt::ToolButtonTextOnly);
    status_ = new QLabel(lower);
    status_->setObjectName(QStringLiteral("StatusLabel"));
    status_->setContentsMargins(6, 2, 6, 2);
    status_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    lower->addWidget(status_);
    const std::pair<const char*, const char*> pageButtons[] = {{"FirstPageAction", "|◀"},
                                                               {"PriorPageAction", "◀"},
                                                               {"NextPageAction", "▶"},
                                                               {"LastPageAction", "▶|"}};
    const char* pageTips[] = {"Primeira página", "Página anterior", "Próxima página", "Última página"};
    for (int i = 0; i < 4; ++i) {
        const PageMove move = kPageMoves[i];
        pageActions_[i] =
            addTo(lower, pageButtons[i].first, QString::fromUtf8(pageButtons[i].second),
                  QString::fromUtf8(pageTips[i]), QKeySequence(), [this, move] { movePage(move); });
        // The next-page action has just been added, so inserting the label before it places it
        // between the previous and next buttons.
        if (i == 2) {
            pageLabel_ = new QLabel(lower);
            pageLabel_->setObjectName(QStringLiteral("PageLabel"));
            pageLabel_->setContentsMargins(6, 0, 6, 0);
            lower->insertWidget(pageActions_[i], pageLabel_);
        }
    }
    layout->addWidget(lower);

    // Going through setZoomPercent starts the model, the preview and the zoom box at the same
    // figure; it has to follow the creation of the last two.
    setZoomPercent(100);
    updateNavigator();
    resize(1100, 760);
}

// Runs however the window was closed. The whole choice is overwritten, so of two windows the one
// destroyed last decides what the next one starts with.
TfrxPreviewForm::~TfrxPreviewForm() {
    lastExportOfProcess() = model_.lastExport();
}

// The preview widget calls this whenever it rebuilds its pages, so it reads the report and the
// mark from the model each time. The mark is passed as a highlight only here; printReport draws
// the same report without these options.
void TfrxPreviewForm::paintPage(QPrinter* printer) {
    QPainter painter(printer);
    DisplayOptions options;
    options.highlight = model_.marked();
    renderReport(painter, model_.report(), printer->paperRect(QPrinter::DevicePixel), options);
}

// The order matters: updatePreview runs paintPage and rebuilds the scene, and scrollToMarked
// measures the page item in that new scene.
void TfrxPreviewForm::refresh() {
    preview_->updatePreview();
    preview_->setCurrentPage(model_.currentPage());
    updateZoomBox();
    updateNavigator();
    scrollToMarked();
}

// Maps the marked object from millimetres on the sheet to the preview's scene and scrolls there.
// It does nothing without a mark, when the report has no object of that name, or when the view has
// no scene yet.
void TfrxPreviewForm::scrollToMarked() {
    const ReportObject* marked =
        model_.marked().empty() ? nullptr : model_.report().findObject(model_.marked());
    // QPrintPreviewWidget gives no access to its view, so it is looked up among the widget's
    // children.
    auto* view = preview_->findChild<QGraphicsView*>();
    if (!marked || !view || !view->scene()) return;
    // The page is the largest item of the preview's scene (the others are its shadows).
    QRectF page;
    for (const QGraphicsItem* item : view->scene()->items()) {
        const QRectF r = item->sceneBoundingRect();
        if (r.width() * r.height() > page.width() * page.height()) page = r;
    }
    const SizeMm sheet = model_.report().paperSize;
    // The sheet's sides are divisors below, so a sheet without a size ends here.
    if (page.isEmpty() || sheet.width <= 0 || sheet.height <= 0) return;
    const RectMm at = placedOnSheet(model_.report(), marked->rect);
    // Scene units per millimetre. A page item 2100 units wide for a 210 mm sheet gives 10, so an
    // object 20 mm from the left edge lies 200 units right of page.left().
    const double sx = page.width() / sheet.width, sy = page.height() / sheet.height;
    view->ensureVisible(
        QRectF(page.left() + at.left * sx, page.top() + at.top * sy, at.width * sx, at.height * sy), 40, 40);
}

void TfrxPreviewForm::updateNavigator() {
    // The previewChanged signal is connected before the navigator is built, so a call in between
    // would meet null actions.
    if (!pageLabel_) return;
    pageLabel_->setText(toQString(model_.pageText()));
    for (int i = 0; i < 4; ++i)
        pageActions_[i]->setEnabled(model_.canMove(kPageMoves[i]));
    quickExport_->setText(toQString(model_.quickExportText()));
    // An empty name means there is nothing to propose, and the tip then says that the user will
    // choose. The path is composed as in quickExport, so the two belong together.
    const std::string name = model_.quickExportName();
    quickExport_->setToolTip(
        name.empty() ? QStringLiteral("Exportar (escolher o nome do arquivo)")
                     : QStringLiteral("Exportar para %1")
                           .arg(QDir::toNativeSeparators(QDir(exportFolder()).filePath(toQString(name)))));
}

// The model decides whether the move is possible, and the preview follows only then.
void TfrxPreviewForm::movePage(PageMove move) {
    if (model_.move(move)) preview_->setCurrentPage(model_.currentPage());
    updateNavigator();
}

// Each page becomes a top entry with its sections below. Clearing deletes the old items, so no
// item pointer may be kept across this call.
void TfrxPreviewForm::fillOutline() {
    outline_->clear();
    for (const OutlineNode& page : model_.outline()) {
        auto* top = new QTreeWidgetItem(outline_, {toQString(page.text)});
        top->setData(0, Qt::UserRole, page.page);
        for (const OutlineNode& section : page.children) {
            auto* item = new QTreeWidgetItem(top, {toQString(section.text)});
            // Sections store their page's number and, in the next role, their object. Page entries
            // leave that role unset, which outlineChosen reads back as an empty object name.
            item->setData(0, Qt::UserRole, page.page);
            item->setData(0, Qt::UserRole + 1, toQString(section.object));
        }
    }
    outline_->expandAll();
}

// Connected to both click and activation, so one user action can run it twice and it must bear
// repeating. It rebuilds the node from the item's stored data, and refresh leaves the tree alone,
// so the item stays valid throughout.
void TfrxPreviewForm::outlineChosen(QTreeWidgetItem* item) {
    if (!item) return;
    OutlineNode node;
    node.page = item->data(0, Qt::UserRole).toInt();
    node.object = toUtf8(item->data(0, Qt::UserRole + 1).toString());
    node.text = toUtf8(item->text(0));
    status_->setText(toQString(model_.showOutlineEntry(node)));
    refresh();
}

void TfrxPreviewForm::setZoomPercent(int percent) {
    model_.setZoom(percent);
    // A fit mode would keep adapting the factor to the window's size, so it is ended first. The
    // factor is then read back from the model, so the preview gets the zoom the model settled on:
    // 75 becomes 0.75.
    preview_->setZoomMode(QPrintPreviewWidget::CustomZoom);
    preview_->setZoomFactor(model_.zoom() / 100.0);
    updateZoomBox();
}

// Asks the widget and not the model, because the fit modes change the factor without telling the
// model. A factor of 0.667 gives 67.
int TfrxPreviewForm::zoomPercent() const {
    return qRound(preview_->zoomFactor() * 100.0);
}

void TfrxPreviewForm::updateZoomBox() {
    if (zoomBox_) zoomBox_->setEditText(QStringLiteral("%1%").arg(zoomPercent()));
}

// The folder is tested on each call, so one deleted or unplugged since the last export gives way
// to the default folder.
QString TfrxPreviewForm::exportFolder() const {
    const QString folder = toQString(model_.lastExport().folder);
    return folder.isEmpty() || !QFileInfo(folder).isDir() ? defaultFolder() : folder;
}

// The folder is stored as an absolute path, so it does not depend on the working directory later.
// The navigator update renews the quick export's text and tip.
void TfrxPreviewForm::exportedTo(ExportFormat format, const QString& path) {
    model_.exported(format, toUtf8(QFileInfo(path).absolutePath()));
    updateNavigator();
}

QString TfrxPreviewForm::proposedPath(ExportFormat format, const QString& folder) const {
    const std::string name = model_.proposedName(format);
    // The closing slash makes the path name a folder with no file; without it the last folder
    // would be taken for the proposed file name.
    if (name.empty()) return folder + QLatin1Char('/');
    return QDir(folder).filePath(toQString(name));
}

bool TfrxPreviewForm::exportTo(ExportFormat format, const QString& path) {
    return ui::runGuarded(this, [&] {
        ui::BusyCursor busy;
        status_->setText(QStringLiteral("Exportando..."));
        // setText only schedules a repaint, and the export keeps the event loop from running, so
        // the message is drawn at once.
        status_->repaint();
        try {
            exportReport(model_.report(), format, path);
        } catch (...) {
            // Takes back the "Exportando..." message before the error travels on to runGuarded.
            status_->clear();
            throw;
        }
        status_->setText(QStringLiteral("Exportado para %1").arg(QDir::toNativeSeparators(path)));
        // Reached only when the export did not throw, so a failed export leaves the remembered
        // format and folder as they were.
        exportedTo(format, path);
    });
}

bool TfrxPreviewForm::saveTo(const QString& path) {
    return ui::runGuarded(this, [&] {
        ui::BusyCursor busy;
        saveReport(model_.report(), toUtf8(path));
        status_->setText(QStringLiteral("Relatório salvo em %1").arg(QDir::toNativeSeparators(path)));
    });
}

bool TfrxPreviewForm::openFrom(const QString& path) {
    return ui::runGuarded(this, [&] {
        ui::BusyCursor busy;
        // Read into a local first: if openReport throws, the model, the page layout and the
        // outline still belong to the former report.
        Report opened = openReport(toUtf8(path));
        model_.replaceReport(std::move(opened));
        // The new report may have another sheet, and refresh paints straight away, so the layout
        // comes first.
        setReportPage(previewPrinter_, model_.report());
        fillOutline();
        refresh();
        status_->setText(QStringLiteral("Relatório aberto: %1").arg(QDir::toNativeSeparators(path)));
    });
}

bool TfrxPreviewForm::printTo(QPrinter& printer) {
    return ui::runGuarded(this, [&] {
        ui::BusyCursor busy;
        printReport(model_.report(), printer);
    });
}

// Without a status from the model the window stays as it was. Otherwise the status is shown and
// the page redrawn even if nothing was found, and the result tells whether an object is now
// marked.
bool TfrxPreviewForm::findText(const QString& text) {
    const std::optional<std::string> status = model_.findNext(toUtf8(text));
    if (!status) return false;
    status_->setText(toQString(*status));
    refresh();
    return !model_.marked().empty();
}

void TfrxPreviewForm::findNext() {
    // A field with only spaces counts as empty and gets the focus; other text goes to findText as
    // typed.
    if (findEdit_->text().trimmed().isEmpty()) {
        findEdit_->setFocus();
        return;
    }
    findText(findEdit_->text());
}

void TfrxPreviewForm::copyPage() {
    ui::BusyCursor busy;
    QApplication::clipboard()->setImage(renderImage(model_.report(), 150.0));
    status_->setText(QStringLiteral("Página copiada para a área de transferência."));
}

// Uses a printer of its own at high resolution, since previewPrinter_ works at screen resolution.
// The page is set before the dialog opens, so the dialog starts with the report's sheet.
void TfrxPreviewForm::print() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(toQString(model_.report().exportFileName));
    printer.setFullPage(true);
    const PageSetup setup = model_.pageSetup();
    // An empty name keeps the system's default printer. The choice comes before the page layout,
    // so the layout is set on the chosen device.
    if (!setup.printer.empty()) printer.setPrinterName(toQString(setup.printer));
    setReportPage(printer, model_.report());
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    dialog.setWindowTitle(QStringLiteral("Imprimir"));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (ui::execModal(&dialog) != QDialog::Accepted) return;
    printTo(printer);
}

void TfrxPreviewForm::exportWithDialog(ExportFormat format) {
    const ExportFormatInfo& info = exportFormatInfo(format);
    QString path = ui::askSaveFileName(this, QStringLiteral("Exportar"), proposedPath(format, exportFolder()),
                                       QString::fromUtf8(info.filter));
    if (path.isEmpty()) return;
    // Only a name without a suffix is completed: "abril" gets the format's suffix, while
    // "abril.txt" stays as typed whatever the format.
    if (QFileInfo(path).suffix().isEmpty()) path += QLatin1Char('.') + QString::fromLatin1(info.suffix);
    exportTo(format, path);
}

void TfrxPreviewForm::quickExport() {
    const ExportFormat format = model_.lastExport().format;
    const std::string name = model_.quickExportName();
    // No name to propose, or the last export's folder is gone: the user chooses where.
    const QString last = toQString(model_.lastExport().folder);
    // Tests the stored folder itself, since exportFolder would silently replace a lost one by the
    // default. An empty folder is no loss, and the default then serves.
    if (name.empty() || (!last.isEmpty() && !QFileInfo(last).isDir())) {
        exportWithDialog(format);
        return;
    }
    const QString path = QDir(exportFolder()).filePath(toQString(name));
    // No save dialog has asked about replacing the file on this path, so the question is put here;
    // a refusal leaves the file untouched.
    if (QFileInfo::exists(path) &&
        !ui::askYesNo(this,
                      QStringLiteral("O arquivo \"%1\" já existe. Deseja substituí-lo?")
                          .arg(QDir::toNativeSeparators(path)),
                      QStringLiteral("Exportação rápida")))
        return;
    exportTo(format, path);
}

// The model answers with an empty text on success and a reason otherwise. On a refusal neither the
// preview printer nor the page shown is touched.
bool TfrxPreviewForm::applyPageSetup(const PageSetup& setup) {
    const std::string why = model_.applyPageSetup(setup);
    if (!why.empty()) {
        ui::showError(this, toQString(why), QStringLiteral("Configurar página"));
        return false;
    }
    setReportPage(previewPrinter_, model_.report());
    refresh();
    status_->setText(QStringLiteral("Página configurada."));
    return true;
}

void TfrxPreviewForm::pageSetupWithDialog() {
    PageSetupDialog dialog(model_.pageSetup(), this);
    if (ui::execModal(&dialog) != QDialog::Accepted) return;
    applyPageSetup(dialog.setup());
}

void TfrxPreviewForm::saveWithDialog() {
    QString path = ui::askSaveFileName(
        this, QStringLiteral("Salvar relatório preparado"),
        QDir(lastFolder_).filePath(toQString(proposedPreparedReportName(model_.report()))),
        QString::fromUtf8(kPreparedReportFilter));
    if (path.isEmpty()) return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + QString::fromLatin1(kPreparedReportSuffix);
    // Remembered before the attempt, so the next dialog opens in this folder even if saving fails.
    lastFolder_ = QFileInfo(path).absolutePath();
    saveTo(path);
}

void TfrxPreviewForm::openWithDialog() {
    QFileDialog dialog(this, QStringLiteral("Abrir relatório preparado"), lastFolder_,
                       QString::fromUtf8(kPreparedReportFilter));
    dialog.setObjectName(QStringLiteral("OpenDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (ui::execModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString path = dialog.selectedFiles().constFirst();
    lastFolder_ = QFileInfo(path).absolutePath();
    openFrom(path);
}

// The form lives on the stack until the modal loop returns; its destructor then stores the export
// choice. Adding the flag keeps the window's other state flags.
void showPreview(const Report& report, QWidget* parent) {
    TfrxPreviewForm form(report, parent);
    form.setWindowState(form.windowState() | Qt::WindowMaximized);
    ui::execModal(&form);
}

void openPrintPreview(const PrintInput& input, QWidget* parent) {
    // The prepared report is a temporary that lives until showPreview returns, thus for the whole
    // time the window is open.
    showPreview(prepareReport(input), parent);
}

} // namespace sorvane::report

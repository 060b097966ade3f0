#include "report/qt/PreviewWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QShortcut>
#include <QStandardPaths>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/ui/Cursor.h"
#include "platform/ui/Dialogs.h"
#include "report/model/PreviewModel.h"
#include "report/qt/Painter.h"
#include "report/qt/QtTypes.h"

namespace sorvane::report {

namespace {

const QString kTitle = QStringLiteral("Visualizar impressão");

QString defaultFolder() {
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return docs.isEmpty() ? QDir::homePath() : docs;
}

} // namespace

TfrxPreviewForm::TfrxPreviewForm(const Report& report, QWidget* parent)
    : QDialog(parent), report_(report), previewPrinter_(QPrinter::ScreenResolution) {
    setObjectName(QStringLiteral("frxPreviewForm"));
    setWindowTitle(kTitle);
    setModal(true);
    setSizeGripEnabled(true);
    lastFolder_ = defaultFolder();

    previewPrinter_.setFullPage(true);
    previewPrinter_.setPageSize(QPageSize(QPageSize::A4));
    previewPrinter_.setPageOrientation(QPageLayout::Landscape);
    previewPrinter_.setPageMargins(QMarginsF(), QPageLayout::Millimeter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(bar);

    preview_ = new QPrintPreviewWidget(&previewPrinter_, this);
    preview_->setObjectName(QStringLiteral("Preview"));
    preview_->setViewMode(QPrintPreviewWidget::SinglePageView);
    connect(preview_, &QPrintPreviewWidget::paintRequested, this, &TfrxPreviewForm::paintPage);
    layout->addWidget(preview_, 1);

    const auto addAction = [&](const char* name, const QString& text, const QString& tip, QKeySequence key,
                               auto slot) {
        QAction* a = bar->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(tip);
        if (!key.isEmpty()) a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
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
        const ExportFormat format = info.format;
        connect(a, &QAction::triggered, this, [this, format] { exportWithDialog(format); });
    }
    exportButton->setMenu(exportMenu);
    bar->addWidget(exportButton);
    bar->addSeparator();

    addAction("ZoomOutAction", QStringLiteral("−"), QStringLiteral("Reduzir"), QKeySequence::ZoomOut,
              [this] { setZoomPercent(zoomOutFrom(zoomPercent())); });
    zoomBox_ = new QComboBox(bar);
    zoomBox_->setObjectName(QStringLiteral("ZoomBox"));
    zoomBox_->setEditable(true);
    for (int s : zoomSteps())
        zoomBox_->addItem(QStringLiteral("%1%").arg(s), s);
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
    auto* focusFind = new QShortcut(QKeySequence::Find, this);
    connect(focusFind, &QShortcut::activated, this, [this] {
        findEdit_->setFocus();
        findEdit_->selectAll();
    });
    addAction("CopyAction", QStringLiteral("Copiar"),
              QStringLiteral("Copiar a página para a área de transferência"), QKeySequence::Copy,
              &TfrxPreviewForm::copyPage);
    bar->addSeparator();
    addAction("CloseAction", QStringLiteral("Fechar"), QStringLiteral("Fechar a visualização"),
              QKeySequence(), &TfrxPreviewForm::reject);

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("StatusLabel"));
    status_->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(status_);

    setZoomPercent(100);
    resize(1100, 760);
}

TfrxPreviewForm::~TfrxPreviewForm() = default;

void TfrxPreviewForm::paintPage(QPrinter* printer) {
    QPainter painter(printer);
    DisplayOptions options;
    options.highlight = highlight_;
    renderReport(painter, report_, printer->paperRect(QPrinter::DevicePixel), options);
}

void TfrxPreviewForm::refresh() {
    preview_->updatePreview();
    updateZoomBox();
}

void TfrxPreviewForm::setZoomPercent(int percent) {
    preview_->setZoomMode(QPrintPreviewWidget::CustomZoom);
    preview_->setZoomFactor(percent / 100.0);
    updateZoomBox();
}

int TfrxPreviewForm::zoomPercent() const {
    return qRound(preview_->zoomFactor() * 100.0);
}

void TfrxPreviewForm::updateZoomBox() {
    if (zoomBox_) zoomBox_->setEditText(QStringLiteral("%1%").arg(zoomPercent()));
}

QString TfrxPreviewForm::proposedPath(ExportFormat format, const QString& folder) const {
    const std::string name = proposedExportName(report_, format);
    if (name.empty()) return folder + QLatin1Char('/');
    return QDir(folder).filePath(toQString(name));
}

bool TfrxPreviewForm::exportTo(ExportFormat format, const QString& path) {
    return ui::runGuarded(this, [&] {
        ui::BusyCursor busy;
        status_->setText(QStringLiteral("Exportando..."));
        status_->repaint();
        try {
            exportReport(report_, format, path);
        } catch (...) {
            status_->clear();
            throw;
        }
        status_->setText(QStringLiteral("Exportado para %1").arg(QDir::toNativeSeparators(path)));
    });
}

bool TfrxPreviewForm::saveTo(const QString& path) {
    return ui::runGuarded(this, [&] {
        ui::BusyCursor busy;
        saveReport(report_, toUtf8(path));
        status_->setText(QStringLiteral("Relatório salvo em %1").arg(QDir::toNativeSeparators(path)));
    });
}

bool TfrxPreviewForm::openFrom(const QString& path) {
    return ui::runGuarded(this, [&] {
        ui::BusyCursor busy;
        Report opened = openReport(toUtf8(path));
        report_ = std::move(opened);
        highlight_.clear();
        refresh();
        status_->setText(QStringLiteral("Relatório aberto: %1").arg(QDir::toNativeSeparators(path)));
    });
}

bool TfrxPreviewForm::printTo(QPrinter& printer) {
    return ui::runGuarded(this, [&] {
        ui::BusyCursor busy;
        printReport(report_, printer);
    });
}

bool TfrxPreviewForm::findText(const QString& text) {
    const std::optional<FindResult> found = findNextText(report_, toUtf8(text), highlight_);
    if (!found) return false;
    highlight_ = found->object;
    status_->setText(toQString(found->status));
    refresh();
    return !highlight_.empty();
}

void TfrxPreviewForm::findNext() {
    if (findEdit_->text().trimmed().isEmpty()) {
        findEdit_->setFocus();
        return;
    }
    findText(findEdit_->text());
}

void TfrxPreviewForm::copyPage() {
    ui::BusyCursor busy;
    QApplication::clipboard()->setImage(renderImage(report_, 150.0));
    status_->setText(QStringLiteral("Página copiada para a área de transferência."));
}

void TfrxPreviewForm::print() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(toQString(report_.exportFileName));
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setPageMargins(QMarginsF(), QPageLayout::Millimeter);
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    dialog.setWindowTitle(QStringLiteral("Imprimir"));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (ui::execModal(&dialog) != QDialog::Accepted) return;
    printTo(printer);
}

void TfrxPreviewForm::exportWithDialog(ExportFormat format) {
    const ExportFormatInfo& info = exportFormatInfo(format);
    QString path = ui::askSaveFileName(this, QStringLiteral("Exportar"), proposedPath(format, lastFolder_),
                                       QString::fromUtf8(info.filter));
    if (path.isEmpty()) return;
    if (QFileInfo(path).suffix().isEmpty()) path += QLatin1Char('.') + QString::fromLatin1(info.suffix);
    lastFolder_ = QFileInfo(path).absolutePath();
    exportTo(format, path);
}

void TfrxPreviewForm::saveWithDialog() {
    QString path =
        ui::askSaveFileName(this, QStringLiteral("Salvar relatório preparado"),
                            QDir(lastFolder_).filePath(toQString(proposedPreparedReportName(report_))),
                            QString::fromUtf8(kPreparedReportFilter));
    if (path.isEmpty()) return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + QString::fromLatin1(kPreparedReportSuffix);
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

void showPreview(const Report& report, QWidget* parent) {
    TfrxPreviewForm form(report, parent);
    form.setWindowState(form.windowState() | Qt::WindowMaximized);
    ui::execModal(&form);
}

void openPrintPreview(const PrintInput& input, QWidget* parent) {
    showPreview(prepareReport(input), parent);
}

} // namespace sorvane::report

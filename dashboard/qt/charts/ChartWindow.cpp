/*
 * Runs the chart window in one of two modes, told apart throughout by whether history_ is set: an
 * evolution that loads step by step, or a fixed store comparison. The static open functions
 * prepare the data and the constructor draws it. For an evolution the constructor also queues
 * loadNextMonth, which requeues itself until the history has no more to load. After each step the
 * canvas is redrawn and showProgress switches between the loading controls and the summary with
 * the exports. Drawing and exporting both read the data through chart().
 */
#include "dashboard/qt/charts/ChartWindow.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

#include "dashboard/model/DashboardModel.h"
#include "dashboard/model/DashboardTexts.h"
#include "dashboard/model/StoreComparison.h"
#include "dashboard/qt/charts/ChartCanvas.h"
#include "platform/ui/Dialogs.h"
#include "report/model/SafeWrite.h"

namespace sorvane {

namespace {

QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, const QString& tip) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(tip);
    b->setAutoDefault(false);
    return b;
}

// The name chosen in a save dialog, with the suffix added when it has none.
std::string withSuffix(const QString& chosen, const QString& suffix) {
    // Only a name without any suffix is extended: "vendas" becomes "vendas.png", while
    // "vendas.txt" and "vendas.2019" stay as typed, since "2019" counts as a suffix.
    QString path = chosen;
    if (QFileInfo(path).suffix().isEmpty()) path += '.' + suffix;
    return path.toStdString();
}

} // namespace

// The parameter `history` is empty once it has been moved into the member, so the body must test
// history_. Qt::Window gives the widget its own frame although the dashboard remains its parent
// and destroys it.
TChartWindow::TChartWindow(QWidget* dashboard, std::unique_ptr<FigureHistory> history, const ChartData& chart)
    : QWidget(dashboard, Qt::Window), history_(std::move(history)), fixed_(chart) {
    // Closing deletes the object, so a pointer returned by the open functions must not be used
    // after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(history_ ? QStringLiteral("EvolucaoWindow") : QStringLiteral("CompararLojasWindow"));
    // Named after the menu item that opened it.
    setWindowTitle(qs(history_ ? kTrendMenuItem : kCompareStoresMenuItem));
    resize(1040, 560);

    canvas_ = new TChartCanvas(history_ ? ChartStyle::Line : ChartStyle::Bars, this);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("progressBar"));
    // The store window gets a dummy range of 0 to 1, since 0 to 0 would turn the bar into a busy
    // indicator; showProgress hides the bar there anyway.
    progress_->setRange(0, history_ ? history_->total() : 1);
    progress_->setTextVisible(true);
    cancel_ = makeButton(this, "btnCancelar", qs(kCancelLoading),
                         QStringLiteral("Parar o carregamento; os meses já carregados ficam no gráfico"));
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("lblResumo"));
    summary_->setStyleSheet(QStringLiteral("color: #a05a00;"));
    exportPng_ = makeButton(this, "btnExportarPng", qs(kExportPng),
                            QStringLiteral("Salvar o gráfico como imagem PNG"));
    exportCsv_ = makeButton(this, "btnExportarCsv", qs(kExportCsv),
                            QStringLiteral("Salvar os valores do gráfico para planilha (CSV)"));

    auto* bar = new QHBoxLayout;
    // The bar and the summary have the same stretch and are never visible together, so each takes
    // the free space of the row in its turn.
    bar->addWidget(progress_, 1);
    bar->addWidget(cancel_);
    bar->addWidget(summary_, 1);
    bar->addWidget(exportPng_);
    bar->addWidget(exportCsv_);
    auto* root = new QVBoxLayout(this);
    root->addWidget(canvas_, 1);
    root->addLayout(bar);

    connect(cancel_, &QPushButton::clicked, this, [this] { cancelLoading(); });
    connect(exportPng_, &QPushButton::clicked, this, [this] { askAndExport(true); });
    connect(exportCsv_, &QPushButton::clicked, this, [this] { askAndExport(false); });

    // The constructor's parameter hides the method of the same name, hence `this->`.
    canvas_->showChart(this->chart());
    showProgress();
    // Queued rather than called, so that the opener can show the window before the first request.
    // With `this` as context the call is dropped if the window is destroyed first.
    if (history_) QTimer::singleShot(0, this, [this] { loadNextMonth(); });
}

TChartWindow::~TChartWindow() = default;

TChartWindow* TChartWindow::openEvolution(QWidget* dashboard, DashboardModel& model, int panelRow) {
    const DashboardInputs& in = model.inputs();
    auto history = std::make_unique<FigureHistory>(model.Connection(), panelRow, in.store, in.calculation);
    // Copied before the history is moved into the window, because the constructor takes both.
    const ChartData start = history->chart();
    auto* window = new TChartWindow(dashboard, std::move(history), start); // owned by the dashboard
    window->show();
    return window;
}

TChartWindow* TChartWindow::openStoreComparison(QWidget* dashboard, DashboardModel& model, int panelRow) {
    // No history is passed, which selects bars, the fixed chart and no loading.
    auto* window =
        new TChartWindow(dashboard, nullptr, compareStores(model, panelRow)); // owned by the dashboard
    window->show();
    return window;
}

const ChartData& TChartWindow::chart() const {
    return history_ ? history_->chart() : fixed_;
}

void TChartWindow::loadNextMonth() {
    // One request per turn of the event loop: between two months the window repaints and the
    // "Cancelar" click is taken.
    if (!history_ || history_->finished()) return;
    const bool more = history_->loadNext();
    canvas_->showChart(history_->chart());
    showProgress();
    // The next step is queued only after this one has been drawn, so at most one call is waiting
    // at a time.
    if (more) QTimer::singleShot(0, this, [this] { loadNextMonth(); });
}

void TChartWindow::cancelLoading() {
    if (!history_ || history_->finished()) return;
    history_->cancel();
    // Drawn again from the history, because no further loading step will refresh the canvas after
    // a cancel.
    canvas_->showChart(history_->chart());
    showProgress();
}

void TChartWindow::showProgress() {
    // Without a history nothing is ever loading, so the store window has its exports and summary
    // from the start.
    const bool loading = history_ && !history_->finished();
    progress_->setVisible(loading);
    cancel_->setVisible(loading);
    if (history_) {
        progress_->setValue(history_->done());
        progress_->setFormat(qs(history_->progressText()));
    }
    // The exports take the chart once it stands still.
    exportPng_->setEnabled(!loading);
    exportCsv_->setEnabled(!loading);
    std::string summary;
    if (history_) {
        summary = history_->summaryText();
    } else {
        // Only gaps are counted, against all the points: two gaps among eight stores give "2 de 8
        // lojas sem valor". With no gap the summary stays empty.
        int gaps = 0;
        for (const ChartPoint& p : fixed_.points)
            gaps += p.state == PointState::Gap;
        if (gaps)
            summary =
                std::to_string(gaps) + " de " + std::to_string(fixed_.points.size()) + " lojas sem valor";
    }
    summary_->setText(qs(summary));
    summary_->setVisible(!loading);
}

// The target is checked before any drawing work, and the picture is encoded in memory first, so a
// failed encoding throws before the file is written. The image shows the canvas alone, without the
// buttons, at its current size in the window; a larger window gives a larger picture.
void TChartWindow::exportPng(const std::string& utf8Path) const {
    report::checkTarget(utf8Path);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!canvas_->grab().toImage().save(&buffer, "PNG"))
        throw report::ExportError("Não foi possível gerar a imagem do gráfico.");
    report::writeWholeFile(utf8Path, std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

void TChartWindow::exportCsv(const std::string& utf8Path) const {
    exportChartCsv(chart(), utf8Path);
}

void TChartWindow::askAndExport(bool png) {
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The home folder stands in when the system names no documents folder.
    const QString folder = docs.isEmpty() ? QDir::homePath() : docs;
    const QString suffix = png ? QStringLiteral("png") : QStringLiteral("csv");
    const QString proposed = QDir(folder).filePath(qs(chart().fileStem) + '.' + suffix);
    const QString chosen = ui::askSaveFileName(this, qs(png ? kExportPng : kExportCsv), proposed,
                                               qs(png ? kPngFileType : kCsvFileType));
    // An empty name means the dialog was cancelled, and nothing is written.
    if (chosen.isEmpty()) return;
    const std::string path = withSuffix(chosen, suffix);
    // Both exports report failure by throwing, so they run inside runGuarded instead of letting
    // the exception leave a Qt slot.
    ui::runGuarded(this, [&] { png ? exportPng(path) : exportCsv(path); });
}

} // namespace sorvane

/*
 * Shows panel lines against stores in a table, under a heading and an export button. showGrid
 * keeps the grid in a member, points the table model at it, then sets the spans and column widths
 * from its texts; exportGrid writes that same member, so the file matches the grid last shown. The
 * table model copies nothing: it answers Qt's role queries from the grid on demand, with the
 * caption in column 0 and cell n in column n + 1.
 */
#include "dashboard/qt/AllStoresView.h"

#include <QAbstractTableModel>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStandardPaths>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "dashboard/model/AllStoresExport.h"
#include "dashboard/qt/PanelWidgets.h"
#include "platform/ui/Dialogs.h"

namespace sorvane {

namespace {

// The length is passed explicitly because a string_view need not end in a null character.
QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// A caption's indentation as the panel draws it, in spaces of the table's font.
QString indented(const AllStoresLine& line) {
    // Level 2 gives 8 leading spaces. showGrid measures this same string, so the indentation
    // counts towards the caption column's width.
    return QString(line.indent * 4, QLatin1Char(' ')) + QString::fromStdString(line.caption);
}

} // namespace

// The grid's lines as table rows: column 0 the caption, then the stores and Consolidado.
class AllStoresTableModel : public QAbstractTableModel {
public:
    explicit AllStoresTableModel(QObject* parent) : QAbstractTableModel(parent) {}

    // The grid is borrowed and must outlive its use here. The reset is needed even when the
    // address is unchanged, because the view must drop the row count and indexes it took from the
    // former contents.
    void setGrid(const AllStoresGrid* grid) {
        beginResetModel();
        grid_ = grid;
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        // A valid parent is a cell, and a flat table has no children below its cells.
        return parent.isValid() || !grid_ ? 0 : int(grid_->lines.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : kAllStoresColumns + 1;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || !grid_ || section < 0 || section > kAllStoresColumns) return {};
        // The titles include one for the caption column, so they are indexed by table column
        // directly, while a line's cells are shifted by one.
        if (role == Qt::DisplayRole) return QString::fromStdString(grid_->columnTitles[std::size_t(section)]);
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(section == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                                    : Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!grid_ || !index.isValid()) return {};
        const AllStoresLine& line = grid_->lines[std::size_t(index.row())];
        const int column = index.column();
        // Each role tests this before reading a cell, so a section line's cells are never indexed
        // here and may be absent.
        const bool section = line.kind == AllStoresLineKind::Section;
        switch (role) {
        case Qt::DisplayRole:
            if (column == 0) return section ? QString::fromStdString(line.caption) : indented(line);
            if (section) return {};
            return QString::fromStdString(line.cells[std::size_t(column - 1)].text);
        case Qt::ForegroundRole:
            return QColor(toQColor(column == 0 || section ? line.captionColour
                                                          : line.cells[std::size_t(column - 1)].colour));
        case Qt::BackgroundRole:
            // The line's own fill is tested first, so a filled line keeps one colour right across,
            // including the consolidated column.
            if (line.fill) return QColor(toQColor(*line.fill));
            if (column == kConsolidatedColumn + 1) return QColor(toQColor(kBandGrey));
            return {};
        case Qt::FontRole: {
            QFont f(QStringLiteral("Calibri"), 10);
            // The line's bold flag governs only its caption; among the figures, the consolidated
            // column is bold on every line and the stores' columns are not.
            f.setBold(column == 0 ? line.bold : column == kConsolidatedColumn + 1);
            return f;
        }
        case Qt::TextAlignmentRole:
            if (section) return QVariant::fromValue(Qt::AlignCenter);
            return QVariant::fromValue(column == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                                   : Qt::AlignRight | Qt::AlignVCenter);
        default:
            return {};
        }
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

private:
    // Null until the first showGrid; until then the model reports no rows and no header texts.
    const AllStoresGrid* grid_ = nullptr;
};

TAllStoresView::TAllStoresView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("AllStores"));
    // A child widget does not paint its own background by default, so the white palette colour
    // shows only with this switched on.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    heading_ = new QLabel(this);
    heading_->setObjectName(QStringLiteral("AllStoresHeading"));
    QFont headingFont(QStringLiteral("Calibri"), 11);
    headingFont.setBold(true);
    heading_->setFont(headingFont);
    export_ = new QToolButton(this);
    export_->setObjectName(QStringLiteral("AllStoresExport"));
    export_->setText(qs(kAllStoresExportCaption));
    export_->setToolTip(qs(kAllStoresExportHint));
    export_->setCursor(Qt::PointingHandCursor);
    connect(export_, &QToolButton::clicked, this, [this] { exportGrid(); });

    model_ = new AllStoresTableModel(this);
    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("AllStoresGrid"));
    table_->setModel(model_);
    // Same family and size as the model's font role. showGrid measures texts with this font, so
    // the two must change together.
    table_->setFont(QFont(QStringLiteral("Calibri"), 10));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    // Though hidden, the vertical header still sets the row height, here 20 pixels.
    table_->verticalHeader()->setDefaultSectionSize(20);
    table_->setShowGrid(false);
    table_->setAlternatingRowColors(false);
    table_->horizontalHeader()->setHighlightSections(false);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 2, 4, 2);
    // The stretch gives the heading the spare width and keeps the export button at the right edge.
    bar->addWidget(heading_, 1);
    bar->addWidget(export_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(bar);
    layout->addWidget(table_, 1);
}

// The widgets and the table model have this view as their parent, so Qt deletes them.
TAllStoresView::~TAllStoresView() = default;

void TAllStoresView::showGrid(AllStoresGrid grid) {
    // Moved into the member before the model gets its address: the model keeps only a pointer, and
    // one to the parameter would dangle after return.
    grid_ = std::move(grid);
    heading_->setText(QString::fromStdString(grid_.heading));
    // Spans belong to the view and are keyed by row, so old ones would merge figure rows of the
    // new grid.
    table_->clearSpans();
    model_->setGrid(&grid_);
    // Section lines run across the table, as the panel's heading bars do.
    for (std::size_t i = 0; i < grid_.lines.size(); ++i)
        if (grid_.lines[i].kind == AllStoresLineKind::Section)
            table_->setSpan(int(i), 0, 1, kAllStoresColumns + 1);
    const QFontMetrics metrics(table_->font());
    int captionWidth = metrics.horizontalAdvance(QString::fromStdString(grid_.columnTitles[0]));
    // Section captions are skipped because they span all columns and need not fit in the first.
    for (const AllStoresLine& line : grid_.lines)
        if (line.kind != AllStoresLineKind::Section)
            captionWidth = std::max(captionWidth, metrics.horizontalAdvance(indented(line)));
    table_->setColumnWidth(0, captionWidth + 16);
    // Every number column as wide as the widest figure of the grid: the same for all.
    int numberWidth = 0;
    for (int c = 1; c <= kAllStoresColumns; ++c)
        numberWidth =
            std::max(numberWidth,
                     metrics.horizontalAdvance(QString::fromStdString(grid_.columnTitles[std::size_t(c)])));
    // Cells without a value are skipped, so a long text standing in for a figure cannot widen all
    // the columns. A widest text of 90 pixels makes each number column 106.
    for (const AllStoresLine& line : grid_.lines)
        for (const AllStoresCell& cell : line.cells)
            if (cell.value)
                numberWidth =
                    std::max(numberWidth, metrics.horizontalAdvance(QString::fromStdString(cell.text)));
    for (int c = 1; c <= kAllStoresColumns; ++c)
        table_->setColumnWidth(c, numberWidth + 16);
}

void TAllStoresView::exportGrid() {
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Qt returns an empty path when it cannot determine a documents folder; the home folder then
    // serves as the starting place.
    const QString folder = docs.isEmpty() ? QDir::homePath() : docs;
    const QString path = ui::askSaveFileName(
        this, qs(kAllStoresExportCaption),
        QDir(folder).filePath(QString::fromStdString(allStoresExportName(grid_))), qs(kAllStoresFileTypes));
    // An empty path means no file was chosen, so nothing is written.
    if (path.isEmpty()) return;
    ui::runGuarded(this, [&] { exportAllStores(grid_, path.toStdString()); });
}

} // namespace sorvane

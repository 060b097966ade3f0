// The detail window's widgets as the design lays them out: the grid, the bars under it, the
// record navigator, the AutoFilter panel and the three column menus.
#include <QAction>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "detail/model/DetailWindowTexts.h"
#include "detail/qt/GridPresentation.h"
#include "detail/qt/UClique.h"
#include "platform/format/RegionalSettings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/MemTableModel.h"

namespace sorvane {
namespace {

// The length goes along with the pointer because a string_view need not end in a null byte.
// Decoding as UTF-8 keeps the accented Portuguese captions intact.
QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Turns every typed letter into a capital, keeping the cursor where it was.
void upperCaseInput(QLineEdit* edit) {
    // textEdited fires for the user's own edits and not for setText, so the setText below cannot
    // start this handler again. setText also sends the cursor to the end, which is why the
    // position is read first. Typing "b" between "A" and "C" gives "AbC" with the cursor at 2; the
    // text becomes "ABC" with the cursor at 3, and the last step puts it back at 2. The min keeps
    // the position inside the new text if its length has changed.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text) return;
        const int pos = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(std::min(pos, static_cast<int>(upper.size())));
    });
}

} // namespace

// Creates the grid model and the grid first, then the two bars under them, all in one vertical
// layout without margins. The constructor runs it before it installs the application-wide event
// filter, which reads DBGrid1.
void TfrmLocalizarPedido::buildWindow() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    dsTodos_ = new MemTableModel(this);
    dsTodos_->setObjectName(QStringLiteral("dsTodos"));

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // Setting the model is what gives the view the selection model that is connected further down,
    // so this must come before that connect. Setting another model later would bring a new
    // selection model without the connection; new data therefore goes through dsTodos_->setTable
    // instead.
    DBGrid1->setModel(dsTodos_);
    DBGrid1->setItemDelegate(new StripeDelegate(DBGrid1));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setFrameShape(QFrame::NoFrame);
    DBGrid1->setShowGrid(true);
    DBGrid1->setWordWrap(false);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 4);
    QHeaderView* header = DBGrid1->horizontalHeader();
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    header->setSectionsMovable(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    // Lets a column be dragged down to almost nothing; otherwise a minimum derived from the font
    // or the style would stop it earlier.
    header->setMinimumSectionSize(1);
    header->setStretchLastSection(false);
    header->setMouseTracking(true);
    header->setStyleSheet(QStringLiteral(
        "QHeaderView::section { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, "
        "stop:1 #d9e1ea); border: none; border-right: 1px solid #b4bec8; border-bottom: 1px solid #b4bec8; "
        "padding: 2px; }"
        "QHeaderView::section:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fff8e6, "
        "stop:1 #ffd98c); }"));
    {
        // Selected row painted with a gradient, also when the grid has lost the focus.
        QPalette gp = DBGrid1->palette();
        QLinearGradient gradient(0, 0, 0, 1);
        // In object mode the coordinates 0 to 1 stretch over whatever is being painted, so the
        // blend runs from the top to the bottom of the selected cell. In the default logical mode
        // they would be pixels and the blend would end after the first one.
        gradient.setCoordinateMode(QGradient::ObjectMode);
        gradient.setColorAt(0, QColor(86, 150, 220));
        gradient.setColorAt(1, QColor(40, 100, 175));
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
            gp.setBrush(g, QPalette::Highlight, QBrush(gradient));
            gp.setColor(g, QPalette::HighlightedText, Qt::white);
        }
        DBGrid1->setPalette(gp);
    }
    // sectionClicked carries the column but no position, so the menu opens where the mouse pointer
    // is at that moment.
    connect(header, &QHeaderView::sectionClicked, this,
            [this](int column) { ui::runGuarded(this, [&] { DBGrid1TitleClick(column, QCursor::pos()); }); });
    // This connection and the next keep the model's current record and the grid's selection in
    // step, each reacting to the other. The circle ends because both sides compare first:
    // syncSelection leaves an index that is already current and selected alone, and the handler
    // below calls setCurrentRow only for a different row. An invalid index is ignored, so a grid
    // that loses its current cell does not move the record.
    connect(dsTodos_, &MemTableModel::currentRowChanged, this, [this](int row) { syncSelection(row); });
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid() && dsTodos_->currentRow() != current.row())
                    dsTodos_->setCurrentRow(current.row());
            });
    DBGrid1->horizontalHeader()->setToolTip(qs(kColumnTitleHint));
    auto* gridBox = new QVBoxLayout();
    gridBox->setContentsMargins(3, 3, 3, 3);
    gridBox->addWidget(DBGrid1);
    // The stretch factor of 1 gives the grid the spare height; Panel3 and Panel2 have fixed
    // heights.
    layout->addLayout(gridBox, 1);

    // Panel3: the Esc hint and the record navigator.
    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFixedHeight(25);
    auto* p3 = new QHBoxLayout(Panel3);
    p3->setContentsMargins(3, 0, 3, 0);
    auto* label5 = new QLabel(qs(kEscHint), Panel3);
    label5->setObjectName(QStringLiteral("Label5"));
    label5->setFont(QFont(QStringLiteral("Arial"), 8));
    QPalette lp = label5->palette();
    lp.setColor(QPalette::WindowText, QColor(255, 128, 128));
    label5->setPalette(lp);
    p3->addWidget(label5);
    p3->addStretch(1);
    buildNavigator(Panel3);
    layout->addWidget(Panel3);

    // Panel2: the filter description centred, the total line on the right.
    auto* bottom = new QVBoxLayout();
    bottom->setContentsMargins(3, 3, 3, 3);
    // Panel2 is a label that shows the filter description itself and also carries a layout with
    // three more labels. Its own text is therefore centred over the full width of the bar,
    // whatever room the labels on top of it take.
    Panel2 = new QLabel(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(32);
    Panel2->setAlignment(Qt::AlignCenter);
    Panel2->setFrameShape(QFrame::NoFrame);
    auto* p2 = new QHBoxLayout(Panel2);
    p2->setContentsMargins(5, 0, 5, 0);
    // Beside the total: how the rows compare with the figure clicked, and while a filter is on
    // the total of the visible rows.
    LabelConfere = new QLabel(Panel2);
    LabelConfere->setObjectName(QStringLiteral("LabelConfere"));
    LabelConfere->hide();
    p2->addWidget(LabelConfere, 0, Qt::AlignVCenter);
    // The stretch keeps LabelConfere at the left edge and pushes the labels added after it to the
    // right. Hidden labels take no room, so Label2 stays at the right edge with or without a
    // subtotal beside it.
    p2->addStretch(1);
    LabelFiltrado = new QLabel(Panel2);
    LabelFiltrado->setObjectName(QStringLiteral("LabelFiltrado"));
    LabelFiltrado->hide();
    p2->addWidget(LabelFiltrado, 0, Qt::AlignVCenter);
    p2->addSpacing(16);
    Label2 = new QLabel(Panel2);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    p2->addWidget(Label2, 0, Qt::AlignVCenter);
    bottom->addWidget(Panel2);
    layout->addLayout(bottom);
}

// The bar must already have its layout, because the navigator and the export button are appended
// through bar->layout(). They land at the right end, after the hint and the stretch that
// buildWindow has added.
void TfrmLocalizarPedido::buildNavigator(QWidget* bar) {
    auto* navigator = new QWidget(bar);
    navigator->setObjectName(QStringLiteral("DBNavigator2"));
    navigator->setFixedSize(172, 23);
    auto* nav = new QHBoxLayout(navigator);
    nav->setContentsMargins(0, 0, 0, 0);
    nav->setSpacing(0);
    // Icons by the buttons' order: first, previous, next, last.
    const QStyle::StandardPixmap icons[] = {QStyle::SP_MediaSkipBackward, QStyle::SP_MediaSeekBackward,
                                            QStyle::SP_MediaSeekForward, QStyle::SP_MediaSkipForward};
    // The icons are matched to navigatorButtons() by position alone. A button added or moved there
    // needs the same change in the array above, which has four entries, so that the index stays
    // within it.
    int i = 0;
    for (const NavigatorButton& b : navigatorButtons()) {
        auto* button = new QToolButton(navigator);
        button->setObjectName(qs(b.name));
        button->setAutoRaise(true);
        button->setIcon(style()->standardIcon(icons[i++]));
        button->setToolTip(qs(b.hint));
        // Without focus on click, the keyboard stays with the grid while the user steps through
        // the records.
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // The table is asked for at each click, since a later load may bind another one; with none
        // bound the click does nothing. The member function pointer is copied into the lambda,
        // which then does not depend on the loop's reference.
        connect(button, &QToolButton::clicked, this, [this, move = b.move] {
            if (TMemTable* t = model_.boundTable()) (t->*move)();
        });
        nav->addWidget(button);
    }
    bar->layout()->addWidget(navigator);
    // The visible rows to a spreadsheet, beside the navigator.
    auto* exportButton = new QToolButton(bar);
    exportButton->setObjectName(QStringLiteral("btnExportar"));
    exportButton->setText(qs(kExportCaption));
    exportButton->setToolTip(qs(kExportHint));
    exportButton->setAutoRaise(true);
    exportButton->setFocusPolicy(Qt::NoFocus);
    exportButton->setFixedHeight(23);
    connect(exportButton, &QToolButton::clicked, this, [this] { exportRows(); });
    bar->layout()->addWidget(exportButton);
}

// Builds the panel with fixed coordinates, outside the window's layout, so that it floats over the
// grid and opening it does not shift anything. Sibling widgets are stacked in the order of their
// creation: the two background shapes must come first, or they would cover the labels and inputs.
void TfrmLocalizarPedido::buildFilterPanel() {
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    using D = FilterPanelDesign;
    Panel1->setGeometry(D::left, D::top, D::width, D::height);

    auto* shape1 = new QFrame(Panel1);
    shape1->setObjectName(QStringLiteral("Shape1"));
    shape1->setGeometry(0, 0, D::width, D::height);
    shape1->setStyleSheet(
        QStringLiteral("#Shape1 { background: rgb(238,238,238); border: 1px solid rgb(0,128,192); }"));
    auto* shape2 = new QFrame(Panel1);
    shape2->setObjectName(QStringLiteral("Shape2"));
    shape2->setGeometry(0, 0, D::width, D::headingHeight);
    shape2->setStyleSheet(QStringLiteral("#Shape2 { background: rgb(0,128,192); border: none; }"));

    QFont bold = font();
    bold.setBold(true);
    auto* label1 = new QLabel(qs(FilterPanelDesign::heading), Panel1);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setFont(bold);
    label1->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    label1->setGeometry(8, 0, D::width - 16, D::headingHeight);
    auto* label3 = new QLabel(qs(FilterPanelDesign::prompt), Panel1);
    label3->setObjectName(QStringLiteral("Label3"));
    label3->setFont(bold);
    label3->setGeometry(10, 32, 365, 16);
    Label4 = new QLabel(Panel1);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setGeometry(10, 50, 365, 16);

    // All the inputs share the same top, so they lie in one row and may overlap. ShowFilterPanel
    // hides the five of them and then shows those the chosen operator needs.
    auto makeEdit = [this](const char* name, int x, int width) {
        auto* edit = new QLineEdit(Panel1);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setGeometry(x, D::inputTop, width, D::inputHeight);
        upperCaseInput(edit);
        return edit;
    };
    Edit1 = makeEdit("Edit1", D::edit1Left, D::edit1Width);
    Edit2 = makeEdit("Edit2", D::edit2Left, D::boundWidth);
    Edit3 = makeEdit("Edit3", D::edit3Left, D::boundWidth);
    auto makeDate = [this](const char* name, int x) {
        auto* date = new QDateEdit(Panel1);
        date->setObjectName(QString::fromLatin1(name));
        date->setGeometry(x, D::inputTop, D::dateWidth, D::inputHeight);
        date->setCalendarPopup(true);
        // The regional date format is read once, while the window is being built; a change of the
        // settings reaches windows built afterwards.
        date->setDisplayFormat(qs(regionalSettings().shortDateFormat));
        return date;
    };
    Data1 = makeDate("Data1", D::data1Left);
    Data2 = makeDate("Data2", D::data2Left);

    auto* button1 = new QPushButton(qs(FilterPanelDesign::ok), Panel1);
    button1->setObjectName(QStringLiteral("Button1"));
    button1->setGeometry(D::okLeft, D::buttonTop, D::buttonWidth, D::buttonHeight);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter would then press
    // one of them. Here Enter is left to eventFilter, which applies the filter when an input of
    // the panel has the key.
    button1->setAutoDefault(false);
    connect(button1, &QPushButton::clicked, this, [this] { ui::runGuarded(this, [&] { Button1Click(); }); });
    auto* button2 = new QPushButton(qs(FilterPanelDesign::cancel), Panel1);
    button2->setObjectName(QStringLiteral("Button2"));
    button2->setGeometry(D::cancelLeft, D::buttonTop, D::buttonWidth, D::buttonHeight);
    button2->setAutoDefault(false);
    connect(button2, &QPushButton::clicked, this, [this] { Button2Click(); });

    Panel1->hide();
}

// Builds one menu per kind of column, shared by the columns of that kind. The actions therefore
// carry no column: they work on the one that DBGrid1TitleClick has selected in the model just
// before the menu pops up. For a kind without texts the result is an empty menu and not null, so
// the caller can keep the pointer without a test.
QMenu* TfrmLocalizarPedido::buildMenu(DetailMenu kind) {
    auto* menu = new QMenu(this);
    const ColumnMenuTexts* items = columnMenuTexts(kind);
    if (!items) return menu;
    menu->setObjectName(qs(items->name));
    QAction* asc = menu->addAction(qs(items->ascText));
    asc->setObjectName(qs(items->ascName));
    connect(asc, &QAction::triggered, this, [this] { ui::runGuarded(this, [&] { model_.sort(false); }); });
    QAction* desc = menu->addAction(qs(items->descText));
    desc->setObjectName(qs(items->descName));
    connect(desc, &QAction::triggered, this, [this] { ui::runGuarded(this, [&] { model_.sort(true); }); });
    menu->addSeparator();
    QAction* clear = menu->addAction(qs(kClearFilter));
    clear->setObjectName(qs(items->clearName));
    connect(clear, &QAction::triggered, this,
            [this] { ui::runGuarded(this, [&] { LimparFiltro1Click(); }); });
    menu->addSeparator();
    // The title is provisional. DBGrid1TitleClick replaces it with the model's caption each time
    // before the menu opens, and finds this submenu as a direct child of the menu.
    QMenu* filter = menu->addMenu(QStringLiteral("Filtro de "));
    filter->setObjectName(qs(items->filterName));
    // The operator list covers all the kinds, so those of other menus are skipped. The kind is
    // tested before groupStart, so that a group of another menu does not leave a separator here.
    for (const FilterOperator& op : filterOperators()) {
        if (op.menu != kind) continue;
        if (op.groupStart) filter->addSeparator();
        QAction* a = filter->addAction(qs(op.caption));
        a->setObjectName(qs(op.objectName));
        // The code and the label are copied for the lambda, which runs long after this loop has
        // ended.
        const int code = op.code;
        const QString label = qs(op.label);
        connect(a, &QAction::triggered, this,
                [this, code, label] { ui::runGuarded(this, [&] { ShowFilterPanel(code, label); }); });
    }
    QAction* values = menu->addAction(qs(kValueFilterItem));
    values->setObjectName(qs(items->valuesName));
    connect(values, &QAction::triggered, this,
            [this] { ui::runGuarded(this, [&] { FiltrarPorValoresClick(); }); });
    return menu;
}

} // namespace sorvane

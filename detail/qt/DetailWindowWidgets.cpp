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

#include "detail/qt/GridPresentation.h"
#include "detail/qt/UClique.h"
#include "platform/format/RegionalSettings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/MemTableModel.h"

namespace sorvane {
namespace {

QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Turns every typed letter into a capital, keeping the cursor where it was.
void upperCaseInput(QLineEdit* edit) {
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text) return;
        const int pos = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(std::min(pos, static_cast<int>(upper.size())));
    });
}

} // namespace

void TfrmLocalizarPedido::buildWindow() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    dsTodos_ = new MemTableModel(this);
    dsTodos_->setObjectName(QStringLiteral("dsTodos"));

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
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
        gradient.setCoordinateMode(QGradient::ObjectMode);
        gradient.setColorAt(0, QColor(86, 150, 220));
        gradient.setColorAt(1, QColor(40, 100, 175));
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
            gp.setBrush(g, QPalette::Highlight, QBrush(gradient));
            gp.setColor(g, QPalette::HighlightedText, Qt::white);
        }
        DBGrid1->setPalette(gp);
    }
    connect(header, &QHeaderView::sectionClicked, this,
            [this](int column) { ui::runGuarded(this, [&] { DBGrid1TitleClick(column, QCursor::pos()); }); });
    connect(dsTodos_, &MemTableModel::currentRowChanged, this, [this](int row) { syncSelection(row); });
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid() && dsTodos_->currentRow() != current.row())
                    dsTodos_->setCurrentRow(current.row());
            });
    auto* gridBox = new QVBoxLayout();
    gridBox->setContentsMargins(3, 3, 3, 3);
    gridBox->addWidget(DBGrid1);
    layout->addLayout(gridBox, 1);

    // Panel3: the Esc hint and the record navigator.
    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFixedHeight(25);
    auto* p3 = new QHBoxLayout(Panel3);
    p3->setContentsMargins(3, 0, 3, 0);
    auto* label5 = new QLabel(QStringLiteral("Tecle ESC para retornar "), Panel3);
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
    Panel2 = new QLabel(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(32);
    Panel2->setAlignment(Qt::AlignCenter);
    Panel2->setFrameShape(QFrame::NoFrame);
    auto* p2 = new QHBoxLayout(Panel2);
    p2->setContentsMargins(0, 0, 5, 0);
    p2->addStretch(1);
    Label2 = new QLabel(Panel2);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    p2->addWidget(Label2, 0, Qt::AlignVCenter);
    bottom->addWidget(Panel2);
    layout->addLayout(bottom);
}

void TfrmLocalizarPedido::buildNavigator(QWidget* bar) {
    auto* navigator = new QWidget(bar);
    navigator->setObjectName(QStringLiteral("DBNavigator2"));
    navigator->setFixedSize(172, 23);
    auto* nav = new QHBoxLayout(navigator);
    nav->setContentsMargins(0, 0, 0, 0);
    nav->setSpacing(0);
    struct NavButton {
        const char* name;
        QStyle::StandardPixmap icon;
        const char* tip;
        void (TMemTable::*move)();
    };
    const NavButton buttons[] = {
        {"nbFirst", QStyle::SP_MediaSkipBackward, "Primeiro registro", &TMemTable::first},
        {"nbPrior", QStyle::SP_MediaSeekBackward, "Registro anterior", &TMemTable::prior},
        {"nbNext", QStyle::SP_MediaSeekForward, "Próximo registro", &TMemTable::next},
        {"nbLast", QStyle::SP_MediaSkipForward, "Último registro", &TMemTable::last}};
    for (const NavButton& b : buttons) {
        auto* button = new QToolButton(navigator);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setAutoRaise(true);
        button->setIcon(style()->standardIcon(b.icon));
        button->setToolTip(QString::fromUtf8(b.tip));
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        connect(button, &QToolButton::clicked, this, [this, move = b.move] {
            if (TMemTable* t = model_.boundTable()) (t->*move)();
        });
        nav->addWidget(button);
    }
    bar->layout()->addWidget(navigator);
}

void TfrmLocalizarPedido::buildFilterPanel() {
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(72, 94, 385, 139);

    auto* shape1 = new QFrame(Panel1);
    shape1->setObjectName(QStringLiteral("Shape1"));
    shape1->setGeometry(0, 0, 385, 139);
    shape1->setStyleSheet(
        QStringLiteral("#Shape1 { background: rgb(238,238,238); border: 1px solid rgb(0,128,192); }"));
    auto* shape2 = new QFrame(Panel1);
    shape2->setObjectName(QStringLiteral("Shape2"));
    shape2->setGeometry(0, 0, 385, 25);
    shape2->setStyleSheet(QStringLiteral("#Shape2 { background: rgb(0,128,192); border: none; }"));

    QFont bold = font();
    bold.setBold(true);
    auto* label1 = new QLabel(QStringLiteral("Personalizar AutoFiltro"), Panel1);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setFont(bold);
    label1->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    label1->setGeometry(8, 0, 369, 25);
    auto* label3 = new QLabel(QStringLiteral("Mostrar linha onde:"), Panel1);
    label3->setObjectName(QStringLiteral("Label3"));
    label3->setFont(bold);
    label3->setGeometry(10, 32, 365, 16);
    Label4 = new QLabel(Panel1);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setGeometry(10, 50, 365, 16);

    auto makeEdit = [this](const char* name, int x, int width) {
        auto* edit = new QLineEdit(Panel1);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setGeometry(x, 72, width, 21);
        upperCaseInput(edit);
        return edit;
    };
    Edit1 = makeEdit("Edit1", 58, 279);
    Edit2 = makeEdit("Edit2", 58, 103);
    Edit3 = makeEdit("Edit3", 167, 103);
    auto makeDate = [this](const char* name, int x) {
        auto* date = new QDateEdit(Panel1);
        date->setObjectName(QString::fromLatin1(name));
        date->setGeometry(x, 72, 102, 21);
        date->setCalendarPopup(true);
        date->setDisplayFormat(qs(regionalSettings().shortDateFormat));
        return date;
    };
    Data1 = makeDate("Data1", 59);
    Data2 = makeDate("Data2", 167);

    auto* button1 = new QPushButton(QStringLiteral("Ok"), Panel1);
    button1->setObjectName(QStringLiteral("Button1"));
    button1->setGeometry(192, 107, 69, 21);
    button1->setAutoDefault(false);
    connect(button1, &QPushButton::clicked, this, [this] { ui::runGuarded(this, [&] { Button1Click(); }); });
    auto* button2 = new QPushButton(QStringLiteral("Cancelar"), Panel1);
    button2->setObjectName(QStringLiteral("Button2"));
    button2->setGeometry(265, 107, 69, 21);
    button2->setAutoDefault(false);
    connect(button2, &QPushButton::clicked, this, [this] { Button2Click(); });

    Panel1->hide();
}

QMenu* TfrmLocalizarPedido::buildMenu(DetailMenu kind, const char* objectName) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QString::fromLatin1(objectName));
    struct SortItems {
        const char* ascName;
        const char* ascText;
        const char* descName;
        const char* descText;
        const char* clearName;
        const char* filterName;
    };
    SortItems items{};
    switch (kind) {
    case DetailMenu::Numero:
        items = {"ClassificardoMenorparaoMaior1",
                 "Classificar do Menor para o Maior",
                 "ClassificardoMaiorparaoMenor1",
                 "Classificar do Maior para o Menor",
                 "LimparFiltro1",
                 "FiltroNumero"};
        break;
    case DetailMenu::Data:
        items = {"MenuItem1",     "Classificar do Mais Antigo para o Mais Novo",
                 "MenuItem2",     "Classificar do Mais Novo para o Mais Antigo",
                 "LimparFiltro2", "FiltroData"};
        break;
    case DetailMenu::String:
        items = {"MenuItem8",  "Classificar de A a Z", "MenuItem12", "Classificar de Z a A",
                 "MenuItem14", "FiltroString"};
        break;
    case DetailMenu::None:
        return menu;
    }
    QAction* asc = menu->addAction(QString::fromUtf8(items.ascText));
    asc->setObjectName(QString::fromLatin1(items.ascName));
    connect(asc, &QAction::triggered, this, [this] { ui::runGuarded(this, [&] { model_.sort(false); }); });
    QAction* desc = menu->addAction(QString::fromUtf8(items.descText));
    desc->setObjectName(QString::fromLatin1(items.descName));
    connect(desc, &QAction::triggered, this, [this] { ui::runGuarded(this, [&] { model_.sort(true); }); });
    menu->addSeparator();
    QAction* clear = menu->addAction(QStringLiteral("Limpar Filtro"));
    clear->setObjectName(QString::fromLatin1(items.clearName));
    connect(clear, &QAction::triggered, this,
            [this] { ui::runGuarded(this, [&] { LimparFiltro1Click(); }); });
    menu->addSeparator();
    QMenu* filter = menu->addMenu(QStringLiteral("Filtro de "));
    filter->setObjectName(QString::fromLatin1(items.filterName));
    for (const FilterOperator& op : filterOperators()) {
        if (op.menu != kind) continue;
        if (op.groupStart) filter->addSeparator();
        QAction* a = filter->addAction(qs(op.caption));
        a->setObjectName(qs(op.objectName));
        const int code = op.code;
        const QString label = qs(op.label);
        connect(a, &QAction::triggered, this,
                [this, code, label] { ui::runGuarded(this, [&] { ShowFilterPanel(code, label); }); });
    }
    return menu;
}

} // namespace sorvane

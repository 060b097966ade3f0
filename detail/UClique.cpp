/*
 * Fetches one kind of detail rows as JSON, keeps them in a memory table and shows them in a grid
 * that can be sorted and filtered by column. GetData leads through loadResponse and loadRows to
 * bind, which makes one of the prebuilt tables current for model, navigator, menus and filter. A
 * click on a column title stores currentField_ and opens the menu for its type; the menu's items
 * sort by that field or open the filter panel, which stores currentOperator_ for Button1Click.
 * Loading comes before the first show, because the columns are fitted then.
 */
#include "detail/UClique.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDate>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

#include "client/RouteEncoding.h"
#include "client/Velmora.Connection.h"
#include "detail/AutoFilter.h"
#include "detail/GridPresentation.h"
#include "platform/format/DateTime.h"
#include "platform/format/NumberFormat.h"
#include "platform/format/Text.h"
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

// Turns every typed letter into a capital, keeping the cursor where it was.
void upperCaseInput(QLineEdit* edit) {
    // textEdited fires for the user's typing and not for setText, so the setText below does not
    // call this lambda again.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text) return;
        const int pos = edit->cursorPosition();
        edit->setText(upper);
        // setText leaves the cursor at the end, so the old position is put back. It is kept within
        // the new length, which can differ from the typed one: a single "ß" becomes "SS".
        edit->setCursorPosition(std::min(pos, static_cast<int>(upper.size())));
    });
}

// ---- Reading the members of an answer ------------------------------------------------------

[[noreturn]] void missingMember(std::string_view name) {
    throw EDetailLoadError("Valor '" + std::string(name) + "' não encontrado");
}

json::Value member(const json::Value& object, std::string_view name) {
    // An absent key ends the load with an exception, so callers get a value without having to test
    // for one.
    std::optional<json::Value> v = object.find(name);
    if (!v) missingMember(name);
    return *v;
}

[[noreturn]] void unsupported(const json::Value& v, std::string_view target, std::string_view name) {
    throw EDetailLoadError("Conversão de " + std::string(json::typeName(v.type())) + " para " +
                           std::string(target) + " não suportada (valor '" + std::string(name) + "')");
}

// Takes JSON numbers alone; a number sent as a quoted string is refused by its type here, while
// readNumberText accepts one.
int readInteger(const json::Value& v, std::string_view name) {
    if (v.isNumber()) {
        std::optional<std::int64_t> i = v.getInteger();
        // The range is checked on the 64-bit value before the cast: 3000000000 is above the int
        // maximum of 2147483647 and is refused instead of being narrowed to a wrong number.
        if (i && *i >= std::numeric_limits<int>::min() && *i <= std::numeric_limits<int>::max())
            return static_cast<int>(*i);
        throw EDetailLoadError("'" + v.text() + "' não é um valor inteiro válido (valor '" +
                               std::string(name) + "')");
    }
    unsupported(v, "inteiro", name);
}

// A number in text under the regional settings; a JSON number is taken as the number it is.
double readNumberText(const json::Value& v, std::string_view name) {
    if (v.isNumber()) return v.getDouble();
    if (v.isArray() || v.isObject()) unsupported(v, "número", name);
    const std::string text = v.text();
    std::optional<double> d = parseDecimal(text);
    // Infinity and NaN are refused along with unreadable text, because one such value would spoil
    // the total it is added to.
    if (!d || !std::isfinite(*d))
        throw EDetailLoadError("'" + text + "' não é um número válido (valor '" + std::string(name) + "')");
    return *d;
}

} // namespace

// ---- Construction ----------------------------------------------------------------------------

TfrmLocalizarPedido::TfrmLocalizarPedido(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmLocalizarPedido"));
    // Closing the dialog deletes it, so it has to live on the heap, and a pointer kept elsewhere
    // is stale after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
    setWindowTitle(QStringLiteral("Localizar Pedido"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Light));
    setPalette(pal);
    setAutoFillBackground(true);

    // Table i belongs to kind i, and table() relies on the same pairing. The fields come from the
    // kind as well, in the order in which loadRows fills them.
    const std::vector<DetailKind>& kinds = detailKinds();
    for (std::size_t i = 0; i < kinds.size() && i < tables_.size(); ++i)
        tables_[i] = std::make_unique<TMemTable>(detailFieldDefs(kinds[i]));

    buildWindow();
    buildFilterPanel();
    MenuNumero = buildMenu(DetailMenu::Numero, "MenuNumero");
    MenuData = buildMenu(DetailMenu::Data, "MenuData");
    MenuString = buildMenu(DetailMenu::String, "MenuString");
    // Installed last because eventFilter uses DBGrid1 and the filter inputs, which have to exist
    // when the first event comes through. On the application object the filter sees key presses
    // before the child widgets do.
    qApp->installEventFilter(this);
}

// The members, tables_ among them, are destroyed after this body but before the QObject base
// deletes its children, which include dsTodos_. The model would outlive its table if it were not
// detached here.
TfrmLocalizarPedido::~TfrmLocalizarPedido() {
    qApp->removeEventFilter(this);
    // The model lets go of the table before the tables go.
    if (dsTodos_) dsTodos_->setTable(nullptr);
}

void TfrmLocalizarPedido::buildWindow() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    dsTodos_ = new MemTableModel(this);
    dsTodos_->setObjectName(QStringLiteral("dsTodos"));

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // setModel gives the view a new selection model, so it has to precede the connection to
    // selectionModel() further down. A load later swaps the table inside dsTodos_ and not the
    // model, which keeps that connection valid.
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
    // Qt raises widths set by code to the section minimum, so a low one lets the narrow results of
    // fitGridColumnWidths through unchanged.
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
        // In this mode 0 to 1 spans the painted object from top to bottom; in the default logical
        // mode the whole gradient would lie within one pixel.
        gradient.setCoordinateMode(QGradient::ObjectMode);
        gradient.setColorAt(0, QColor(86, 150, 220));
        gradient.setColorAt(1, QColor(40, 100, 175));
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
            gp.setBrush(g, QPalette::Highlight, QBrush(gradient));
            gp.setColor(g, QPalette::HighlightedText, Qt::white);
        }
        DBGrid1->setPalette(gp);
    }
    // sectionClicked carries the column but no position, so the menu opens at the pointer.
    connect(header, &QHeaderView::sectionClicked, this,
            [this](int column) { ui::runGuarded(this, [&] { DBGrid1TitleClick(column, QCursor::pos()); }); });
    // These two connections keep the model's current row and the grid's selection together. Each
    // side compares before it sets, so a change that has already arrived is not sent back and the
    // signals do not chase each other.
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
    auto* navigator = new QWidget(Panel3);
    navigator->setObjectName(QStringLiteral("DBNavigator2"));
    navigator->setFixedSize(172, 23);
    auto* nav = new QHBoxLayout(navigator);
    nav->setContentsMargins(0, 0, 0, 0);
    nav->setSpacing(0);
    struct NavButton {
        const char* name;
        QStyle::StandardPixmap icon;
        const char* tip;
        int move; // 0 first, 1 prior, 2 next, 3 last
    };
    const NavButton buttons[] = {{"nbFirst", QStyle::SP_MediaSkipBackward, "Primeiro registro", 0},
                                 {"nbPrior", QStyle::SP_MediaSeekBackward, "Registro anterior", 1},
                                 {"nbNext", QStyle::SP_MediaSeekForward, "Próximo registro", 2},
                                 {"nbLast", QStyle::SP_MediaSkipForward, "Último registro", 3}};
    for (const NavButton& b : buttons) {
        auto* button = new QToolButton(navigator);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setAutoRaise(true);
        button->setIcon(style()->standardIcon(b.icon));
        button->setToolTip(QString::fromUtf8(b.tip));
        // Without a focus policy a click on a button leaves the keyboard in the grid or in the
        // filter input.
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        const int move = b.move;
        connect(button, &QToolButton::clicked, this, [this, move] {
            // Before the first bind() there is no table to move in, and the button does nothing.
            // Afterwards the move is made on the table's cursor; the grid itself is not addressed
            // here.
            if (!bound_) return;
            switch (move) {
            case 0:
                bound_->first();
                break;
            case 1:
                bound_->prior();
                break;
            case 2:
                bound_->next();
                break;
            default:
                bound_->last();
                break;
            }
        });
        nav->addWidget(button);
    }
    p3->addWidget(navigator);
    layout->addWidget(Panel3);

    // Panel2: the filter description centred, the total line on the right.
    auto* bottom = new QVBoxLayout();
    bottom->setContentsMargins(3, 3, 3, 3);
    Panel2 = new QLabel(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(32);
    Panel2->setAlignment(Qt::AlignCenter);
    Panel2->setFrameShape(QFrame::NoFrame);
    // The layout sits inside the Panel2 label itself, so Label2 lies over its right end while the
    // label's own text stays centred on the full width.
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

void TfrmLocalizarPedido::buildFilterPanel() {
    // Panel1 belongs to no layout: it floats over the grid at a fixed place, and ShowFilterPanel
    // raises it above the other children.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(72, 94, 385, 139);

    // Siblings created later are drawn on top, so the two background frames have to come before
    // the labels and inputs.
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

    // The inputs share one row at y 72 and overlap: Edit1 runs from x 58 to 337, across the places
    // of Edit2 and Edit3. ShowFilterPanel therefore hides them all before it shows the ones an
    // operator needs.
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
    // Push buttons in a QDialog are auto-default, and Enter would press one of them; here Enter is
    // left to eventFilter.
    button1->setAutoDefault(false);
    connect(button1, &QPushButton::clicked, this, [this] { ui::runGuarded(this, [&] { Button1Click(); }); });
    auto* button2 = new QPushButton(QStringLiteral("Cancelar"), Panel1);
    button2->setObjectName(QStringLiteral("Button2"));
    button2->setGeometry(265, 107, 69, 21);
    button2->setAutoDefault(false);
    connect(button2, &QPushButton::clicked, this, [this] { Button2Click(); });

    Panel1->hide();
}

// Builds a menu for a column type, not for a single column. Its actions therefore carry no field:
// sortCurrent and ShowFilterPanel read currentField_ when they run, as DBGrid1TitleClick last set
// it.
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
    connect(asc, &QAction::triggered, this, [this] { ui::runGuarded(this, [&] { sortCurrent(false); }); });
    QAction* desc = menu->addAction(QString::fromUtf8(items.descText));
    desc->setObjectName(QString::fromLatin1(items.descName));
    connect(desc, &QAction::triggered, this, [this] { ui::runGuarded(this, [&] { sortCurrent(true); }); });
    menu->addSeparator();
    QAction* clear = menu->addAction(QStringLiteral("Limpar Filtro"));
    clear->setObjectName(QString::fromLatin1(items.clearName));
    connect(clear, &QAction::triggered, this,
            [this] { ui::runGuarded(this, [&] { LimparFiltro1Click(); }); });
    menu->addSeparator();
    // DBGrid1TitleClick completes this title with the name of the clicked field.
    QMenu* filter = menu->addMenu(QStringLiteral("Filtro de "));
    filter->setObjectName(QString::fromLatin1(items.filterName));
    for (const FilterOperator& op : filterOperators()) {
        // One operator list serves the number, date and text menus, so each menu picks its own
        // entries from it.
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

// ---- Loading -------------------------------------------------------------------------------

std::string TfrmLocalizarPedido::detailRoute(std::string_view FModel, std::string_view FCD,
                                             std::string_view FDate1, std::string_view FDate2) {
    // The model name is lower-cased here just as loadResponse lower-cases it to find the rows.
    // Each value is encoded on its own, so the slashes written here stay the separators of the
    // route.
    return "balancete/detalhamento/" + encodeRouteValue(asciiLower(FModel)) + "/" + encodeRouteValue(FCD) +
           "/" + encodeRouteValue(FDate1) + "/" + encodeRouteValue(FDate2);
}

void TfrmLocalizarPedido::GetData(std::string_view FModel, std::string_view FCD, std::string_view FDate1,
                                  std::string_view FDate2, TVelmoraConnection& FConnection) {
    // Paint the opener's wait notice before the request blocks.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const std::string route = detailRoute(FModel, FCD, FDate1, FDate2);
    TJSONValue response;
    // When FDB() gives nullptr, response keeps its default value and still goes through
    // loadResponse, so both cases end on the same path.
    if (TDB* db = FConnection.FDB()) response = db->Get(route, true);
    loadResponse(FModel, response);
}

void TfrmLocalizarPedido::loadResponse(std::string_view FModel, const std::optional<json::Value>& response) {
    // No answer, or the empty object the request layer gives for a failed request: an
    // empty window.
    if (!response || response->isEmptyObject()) return;
    if (!response->isObject()) unsupported(*response, "objeto", "resposta");
    // A missing member raises EDetailLoadError, while a success value other than "true" ends
    // quietly and leaves the window as it was. The comparison is made on the value's text.
    const json::Value success = member(*response, "success");
    if (success.text() != "true") return;
    const json::Value data = member(*response, "data");
    if (!data.isObject()) unsupported(data, "objeto", "data");
    // The rows sit under a key that is the lower-cased model name: for the model "ABC" they are
    // read from the member "abc" of data.
    const std::string routeName = asciiLower(FModel);
    const json::Value rows = member(data, routeName);
    if (!rows.isArray()) unsupported(rows, "array", routeName);
    // A name without a DetailKind loads nothing and raises no error, although its rows have to be
    // present and an array.
    if (const DetailKind* kind = findDetailKind(routeName)) loadRows(*kind, rows);
}

void TfrmLocalizarPedido::loadRows(const DetailKind& kind, const json::Value& rows) {
    // Set before the check for rows, so a window without rows still carries the title of its kind.
    setWindowTitle(qs(kind.title));
    const std::vector<json::Value> elements = rows.elements();
    // A kind without loadWhenEmpty stops here and binds nothing. One with it goes on to bind the
    // emptied table and to write a total line from sums of 0.
    if (elements.empty() && !kind.loadWhenEmpty) return;

    // table() looks the name up in detailKinds() and gives nullptr for a name it does not find, so
    // the kind passed in has to be one of those.
    TMemTable& t = *table(kind.name);
    // The destructor runs on a normal return and on an exception alike, so disableControls is
    // matched by enableControls on both paths.
    struct ControlsOff {
        TMemTable& t;
        explicit ControlsOff(TMemTable& table) : t(table) { t.disableControls(); }
        ~ControlsOff() {
            if (t.inserting()) t.cancel(); // the row that failed is not kept
            t.enableControls();
        }
    } off(t);
    // Rows of an earlier load go first, so loading the same kind twice does not pile them up.
    t.emptyTable();
    std::vector<double> sums(kind.sums.size(), 0.0);
    const int fieldCount = static_cast<int>(kind.fields.size());
    for (const json::Value& element : elements) {
        t.append();
        // The index i serves both sides: kind.fields[i] says which member to read and how, and
        // field i of the table receives the value. The two have to keep the same order.
        for (int i = 0; i < fieldCount; ++i) {
            const DetailField& f = kind.fields[static_cast<std::size_t>(i)];
            const json::Value v = member(element, f.member);
            switch (f.conversion) {
            case DetailConversion::Integer:
                t.setInteger(i, readInteger(v, f.member));
                break;
            case DetailConversion::Text:
                // Numbers and other plain values are taken as their text; a nested array or object
                // is refused.
                if (v.isArray() || v.isObject()) unsupported(v, "texto", f.member);
                t.setString(i, v.text());
                break;
            case DetailConversion::NumberText:
                t.setFloat(i, readNumberText(v, f.member));
                break;
            case DetailConversion::DateText: {
                // A date has to arrive as a string, so a JSON null or a number stops the load.
                if (!v.isString()) unsupported(v, "data", f.member);
                const std::string text(v.getString());
                std::optional<Date> d = parseShortDate(text);
                if (!d)
                    throw EDetailLoadError("'" + text + "' não é uma data válida (valor '" +
                                           std::string(f.member) + "')");
                t.setDate(i, *d);
                break;
            }
            case DetailConversion::DateTimeText: {
                if (!v.isString()) unsupported(v, "data e hora", f.member);
                const std::string text(v.getString());
                std::optional<DateTime> d = parseDateTime(text);
                if (!d)
                    throw EDetailLoadError("'" + text + "' não é uma data e hora válida (valor '" +
                                           std::string(f.member) + "')");
                t.setDateTime(i, *d);
                break;
            }
            }
        }
        // An exception before this point leaves the row in insert state, which ControlsOff detects
        // and cancels. Rows posted earlier stay in the table, but bind() and the total line are
        // not reached.
        t.post();
        // The totals are taken from the JSON element and not from the table, so a summed member
        // need not be one of the kind's fields.
        for (std::size_t s = 0; s < kind.sums.size(); ++s)
            sums[s] += readNumberText(member(element, kind.sums[s].member), kind.sums[s].member);
    }
    bind(&t);
    Label2->setText(qs(formatTotalLine(kind, sums)));
}

// Makes t the table that the navigator, the menus and the filter act on; nullptr takes it away
// again. The cursor goes to the first row before the model gets the table, and the explicit sync
// at the end selects the model's current row without waiting for a signal.
void TfrmLocalizarPedido::bind(TMemTable* t) {
    bound_ = t;
    if (t) t->first();
    dsTodos_->setTable(t);
    syncSelection(dsTodos_->currentRow());
}

// Ignores ASCII case and gives nullptr for an unknown name. The dialog keeps ownership, so the
// pointer is good until the window is deleted.
TMemTable* TfrmLocalizarPedido::table(std::string_view kind) const {
    const std::vector<DetailKind>& kinds = detailKinds();
    for (std::size_t i = 0; i < kinds.size() && i < tables_.size(); ++i)
        if (equalsIgnoringAsciiCase(kinds[i].name, kind)) return tables_[i].get();
    return nullptr;
}

QString TfrmLocalizarPedido::totalLine() const {
    return Label2->text();
}
QString TfrmLocalizarPedido::filterLine() const {
    return Panel2->text();
}

// ---- Grid, menus and sorting ---------------------------------------------------------------

void TfrmLocalizarPedido::syncSelection(int row) {
    QItemSelectionModel* sel = DBGrid1->selectionModel();
    // With no current row, as in an empty table, nothing may stay highlighted.
    if (row < 0 || row >= dsTodos_->rowCount()) {
        sel->clearSelection();
        return;
    }
    // The grid keeps its current column while the row changes. No current cell gives -1, which
    // becomes 0. The upper bound matters after a change to a table with fewer columns: column 6
    // becomes 3 when there are 4 columns.
    const int column = std::max(0, DBGrid1->currentIndex().column());
    const QModelIndex index = dsTodos_->index(row, std::min(column, dsTodos_->columnCount() - 1));
    // Leaving alone an index that is already current and selected ends the round trip with the
    // selection model's signal. The selection is tested separately because clearSelection leaves
    // the current index in place.
    if (DBGrid1->currentIndex() != index || !sel->isRowSelected(row, {}))
        sel->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    DBGrid1->scrollTo(index);
}

void TfrmLocalizarPedido::DBGrid1TitleClick(int column, QPoint globalPos) {
    if (!bound_ || column < 0 || column >= bound_->fieldCount()) return;
    const TFieldDef& def = bound_->fieldDef(column);
    // Stored before the menu opens, because this name is what tells the menu's actions which
    // column was meant.
    currentField_ = def.name;
    QMenu* menu = nullptr;
    switch (menuForType(def.type)) {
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
    // The submenu made by addMenu is a direct child of the menu. Its title is set at each click
    // because columns of the same type share one menu.
    for (QMenu* sub : menu->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
        sub->setTitle(QStringLiteral("Filtro de ") + qs(def.name));
    lastMenu_ = menu;
    // popup returns at once and the chosen action runs later from the event loop, so currentField_
    // has to hold its value until then.
    menu->popup(globalPos);
}

void TfrmLocalizarPedido::sortCurrent(bool descending) {
    if (!bound_ || currentField_.empty()) return;
    // A ":D" after the field name asks for descending order: the field "ABC" gives "ABC:D". The
    // cursor then goes to the first row of the new order.
    bound_->setIndexFieldNames(descending ? currentField_ + ":D" : currentField_);
    bound_->first();
}

// The six handlers from here to MenuItem12Click stand for the ascending and descending items of
// the three menus. They come down to sortCurrent, which the actions made in buildMenu call
// directly.
void TfrmLocalizarPedido::ClassificardoMenorparaoMaior1Click() {
    sortCurrent(false);
}
void TfrmLocalizarPedido::ClassificardoMaiorparaoMenor1Click() {
    sortCurrent(true);
}
void TfrmLocalizarPedido::MenuItem1Click() {
    sortCurrent(false);
}
void TfrmLocalizarPedido::MenuItem2Click() {
    sortCurrent(true);
}
void TfrmLocalizarPedido::MenuItem8Click() {
    sortCurrent(false);
}
void TfrmLocalizarPedido::MenuItem12Click() {
    sortCurrent(true);
}

void TfrmLocalizarPedido::FitGridColumns() {
    fitGridColumns(*DBGrid1, bound_);
}

// ---- AutoFilter ----------------------------------------------------------------------------

void TfrmLocalizarPedido::ShowFilterPanel(int code, const QString& label) {
    const FilterOperator& op = filterOperator(code);
    // Button1Click reads this code when the user confirms, so it has to match the inputs shown
    // below.
    currentOperator_ = code;
    for (QWidget* w : std::initializer_list<QWidget*>{Edit1, Edit2, Edit3, Data1, Data2})
        w->hide();
    Label4->setText(qs(currentField_) + QLatin1Char(' ') + label);
    QWidget* first = nullptr;
    // Clearing at each opening keeps the text of an earlier condition out of the new one.
    // Whichever input is shown first is remembered in first and gets the focus.
    auto showEdit = [&](QLineEdit* e) {
        e->clear();
        e->move(e->x(), 72);
        e->show();
        if (!first) first = e;
    };
    auto showDate = [&](QDateEdit* d) {
        d->setDate(QDate::currentDate());
        d->move(d->x(), 72);
        d->show();
        if (!first) first = d;
    };
    switch (op.inputs) {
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
    Panel1->raise();
    if (first) first->setFocus(Qt::OtherFocusReason);
    if (bound_) bound_->first();
}

void TfrmLocalizarPedido::Button1Click() {
    if (!bound_ || currentOperator_ < 0) {
        Panel1->hide();
        return;
    }
    FilterInput in;
    in.v = ss(Edit1->text());
    in.a = ss(Edit2->text());
    in.b = ss(Edit3->text());
    in.d1 = toDate(Data1->date());
    in.d2 = toDate(Data2->date());
    // A value that cannot make a condition is refused before the expression changes.
    if (std::optional<std::string> problem = checkFilterInput(currentOperator_, currentField_, in)) {
        // The panel stays open with its inputs unchanged, so the user can correct the value.
        ui::showError(this, qs(*problem));
        return;
    }
    // The new condition joins the filter text already set on the table, so conditions on several
    // columns add up until LimparFiltro1Click clears them.
    const std::string expression =
        appendCondition(bound_->filter(), buildCondition(currentOperator_, currentField_, in));
    // Kept for a refusal: setFilter is called with filtering switched off, and the catch block has
    // to put the former state back.
    const bool wasFiltered = bound_->filtered();
    bound_->disableControls();
    try {
        bound_->setFiltered(false);
        bound_->setFilter(expression); // the filter in force stays when this is refused
    } catch (const EMemTableError& e) {
        bound_->setFiltered(wasFiltered);
        bound_->enableControls();
        ui::showError(this, QString::fromUtf8(e.what()));
        return;
    }
    // The caption changes once the table has accepted the expression; a refused one leaves the old
    // caption and the open panel.
    Panel2->setText(qs(filterCaption(expression)));
    // Switched on before enableControls, so the controls come back to rows that are already
    // filtered.
    bound_->setFiltered(true);
    bound_->enableControls();
    Panel1->hide();
}

void TfrmLocalizarPedido::Button2Click() {
    Panel1->hide();
}

// Drops the conditions of all columns, not just those of the column whose menu was opened. The
// sort order is not touched.
void TfrmLocalizarPedido::LimparFiltro1Click() {
    if (bound_) {
        bound_->disableControls();
        bound_->setFiltered(false);
        bound_->setFilter("");
        bound_->enableControls();
    }
    Panel2->setText(QString());
}

// ---- Window events -------------------------------------------------------------------------

void TfrmLocalizarPedido::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Placing and fitting happen on the first show; hiding and showing the window again keeps its
    // position and the widths the user has set. A load after that does not refit the columns by
    // itself.
    if (fitted_) return;
    fitted_ = true;
    // Centred over the application's main window.
    QWidget* main = nullptr;
    // The active window may be this dialog, which cannot serve as its own reference. The parent's
    // window is tried next, and the available area of the screen is the last resort.
    for (QWidget* w : {QApplication::activeWindow(), parentWidget() ? parentWidget()->window() : nullptr})
        if (w && w != this) {
            main = w;
            break;
        }
    QRect area = main ? main->frameGeometry() : (screen() ? screen()->availableGeometry() : QRect());
    if (area.isValid()) {
        // frameGeometry includes the title bar and borders, so the window is centred as a whole
        // and not by its client area.
        QRect frame = frameGeometry();
        frame.moveCenter(area.center());
        move(frame.topLeft());
    }
    // The pending layout has to be carried out first: FitGridColumns reads the widths of the grid
    // and its viewport, which could otherwise still be those from before the layout.
    if (layout()) layout()->activate();
    FitGridColumns();
}

void TfrmLocalizarPedido::closeEvent(QCloseEvent* event) {
    Panel1->hide();
    QDialog::closeEvent(event);
}

// The filter sits on the application object and is called for events of other windows too, so each
// branch has to establish that the event belongs to this dialog before it acts. Returning true
// consumes the event.
bool TfrmLocalizarPedido::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ContextMenu && (watched == DBGrid1 || watched == DBGrid1->viewport())) {
        // The keyboard's way to a column's menu (menu key, Shift+F10): the current cell's
        // column, opened under that cell; a right click opens the menu of the column under
        // the pointer.
        auto* request = static_cast<QContextMenuEvent*>(event);
        QWidget* viewport = DBGrid1->viewport();
        int column = DBGrid1->currentIndex().column();
        QPoint at = request->globalPos();
        if (request->reason() == QContextMenuEvent::Mouse) {
            // columnAt expects viewport coordinates and gives -1 to the right of the last column.
            column = DBGrid1->columnAt(viewport->mapFromGlobal(request->globalPos()).x());
        } else {
            // Without a current cell the rectangle is invalid, and the menu opens at the
            // viewport's top left corner.
            const QRect cell = DBGrid1->visualRect(DBGrid1->currentIndex());
            at = viewport->mapToGlobal(cell.isValid() ? cell.bottomLeft() : QPoint(0, 0));
        }
        // A column of -1, from a missing current cell or a click beside the columns, becomes 0 and
        // opens the first column's menu.
        ui::runGuarded(this, [&] { DBGrid1TitleClick(std::max(column, 0), at); });
        return true;
    }
    // Key events also reach objects that are not widgets, such as a QWindow, and the cast below
    // depends on this type check.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QDialog::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    // An open menu or calendar popup is a window of its own, so Escape pressed there does not
    // close the dialog.
    if (widget->window() != this) return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Escape closes the whole dialog, even while the filter panel is open. The deletion set by
    // WA_DeleteOnClose is deferred to the event loop, so this function can still return normally.
    if (key->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // A date edit contains a line edit that can be the receiver, hence the ancestor test.
        // Consuming the key at the first match keeps it from travelling up to the parent and
        // applying the condition twice.
        for (QWidget* input : std::initializer_list<QWidget*>{Edit1, Edit2, Edit3, Data1, Data2})
            if (widget == input || input->isAncestorOf(widget)) {
                ui::runGuarded(this, [&] { Button1Click(); });
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace sorvane

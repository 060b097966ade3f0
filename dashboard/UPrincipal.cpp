/*
 * Runs the balance dashboard: loads the balance of one date, and of a comparison date if wanted,
 * shows one store's figures on the panel, prints them and opens the detail windows behind linked
 * figures. A date change or Atualizar goes through dataUpdate, which loads with getData, picks the
 * store with getFilter and ends in fillPanel. A store click skips the loading, since the loaded
 * rows cover the stores together. The two views, the date pickers and the store buttons are the
 * state these steps share. getConfig gives the connection its address and must run before the
 * first load; the constructor does not call it.
 */
#include "dashboard/UPrincipal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLayout>
#include <QVBoxLayout>

#include <cmath>
#include <optional>
#include <stdexcept>

#include "client/Velmora.Settings.h"
#include "dashboard/Background.h"
#include "detail/UClique.h"
#include "platform/format/Text.h"
#include "platform/memtable/Filter.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/Window.h"
#include "report/PrintCommand.h"
#include "shell/Config.h"
#include "shell/HostCalls.h"
#include "shell/PluginState.h"
#include "shell/StoreTable.h"

namespace sorvane {

// The chrono month and day types do not convert to int by themselves, hence the step through
// unsigned.
QDate toQDate(Date d) {
    return QDate(int(d.year()), int(unsigned(d.month())), int(unsigned(d.day())));
}

// The inverse of toQDate. A null QDate reports 0 for year, month and day, which makes a Date that
// is no calendar day, so callers have to pass a valid one.
Date fromQDate(QDate d) {
    return Date{std::chrono::year(d.year()), std::chrono::month(unsigned(d.month())),
                std::chrono::day(unsigned(d.day()))};
}

// ---------------------------------------------------------------------------------------------

TRadioGroup::TRadioGroup(const QStringList& items, QWidget* parent)
    : QGroupBox(parent), group_(new QButtonGroup(this)) {
    group_->setExclusive(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(2);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        b->setObjectName(QStringLiteral("eLojasItem%1").arg(i));
        // The position serves as the button id, so checkedId() is the item index without a lookup,
        // and -1 while nothing is checked.
        group_->addButton(b, i);
        layout->addWidget(b);
        buttons_.push_back(b);
    }
    // idClicked follows clicks and not setChecked, so setItemIndex changes the choice without
    // emitting itemClicked and without running the store handler.
    connect(group_, &QButtonGroup::idClicked, this, &TRadioGroup::itemClicked);
}

int TRadioGroup::itemIndex() const {
    return group_->checkedId();
}

// Null for an index outside the list. setItemIndex uses this to tell a choice from a request to
// clear.
QRadioButton* TRadioGroup::item(int index) const {
    return index >= 0 && index < count() ? buttons_[std::size_t(index)] : nullptr;
}

// An index in range checks that button, and the exclusive group releases the previous one. Another
// index, such as the -1 that storeIndexOf gives for an unknown key, leaves no button checked.
void TRadioGroup::setItemIndex(int index) {
    if (QRadioButton* b = item(index)) {
        b->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked; clearing needs it released for a moment.
    group_->setExclusive(false);
    for (QRadioButton* b : buttons_)
        b->setChecked(false);
    group_->setExclusive(true);
}

// ---------------------------------------------------------------------------------------------

namespace {

QToolButton* makeTopButton(QWidget* parent, const char* name, const QString& caption, const QString& tip,
                           int pointSize, bool bold) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    // The button takes focus by the Tab key only. A mouse click therefore leaves the focus in Dt1,
    // and Dt1Exit does not load the data once more ahead of the button's own action.
    b->setFocusPolicy(Qt::TabFocus);
    QFont f(QStringLiteral("Arial"), pointSize);
    f.setBold(bold);
    b->setFont(f);
    b->setStyleSheet(QStringLiteral("QToolButton { color: white; background: transparent; border: none; "
                                    "padding: 0 6px; }"
                                    "QToolButton:hover { background: rgba(255,255,255,40); }"
                                    "QToolButton:pressed { background: rgba(0,0,0,60); }"));
    return b;
}

QLabel* makeYellowCaption(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    QFont f(QStringLiteral("Arial"), 8);
    f.setBold(true);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: yellow; background: transparent;"));
    return l;
}

QDateEdit* makeDateEdit(QWidget* parent, const char* name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // Set before the caller connects dateChanged, so building a picker does not start a load.
    d->setDate(QDate::currentDate());
    return d;
}

} // namespace

TFormPrincipal::TFormPrincipal(QWidget* parent)
    : QWidget(parent), rvBalancete(balanceFieldDefs()), rvBalancete2(balanceFieldDefs()) {
    // The two balance views: open and empty, on the window's connection, with the balance
    // route template and the date parameter replaced before every load.
    for (TVelmoraView* view : {&rvBalancete, &rvBalancete2}) {
        view->setConnection(&Connection);
        // Route() replaces ":data" by the value of the parameter "data", so these starting values
        // give "balancete/2018-10-01". getData writes both again but finds them by name, so they
        // have to be created here or ParamByName raises EParamNotFound.
        view->Params().CreateParam(TParamDataType::WideString, "route").setAsString("balancete/:data");
        view->Params().CreateParam(TParamDataType::String, "data").setAsString("2018-10-01");
    }

    setObjectName(QStringLiteral("FormPrincipal"));
    // Closing destroys the window, so it has to be created with new, and a pointer kept elsewhere
    // must not be used after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    if (!parent) setWindowFlag(Qt::FramelessWindowHint);
    setFont(QFont(QStringLiteral("Arial"), 8));
    setAutoFillBackground(true);
    resize(1195, 690);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // Each build function creates the panel that is then added to a layout, so it has to run
    // first. buildFigurePanel also fills the panel member that connectPanelLinks reads further
    // down.
    buildTopBar();
    root->addWidget(Panel4);
    auto* body = new QHBoxLayout;
    body->setContentsMargins(3, 3, 3, 3);
    body->setSpacing(6);
    buildSideBar();
    buildFigurePanel();
    body->addWidget(Panel1);
    body->addWidget(Panel2, 1);
    root->addLayout(body, 1);

    if (parent) {
        // Lets eventFilter see the parent's later resizes; the call below fits the window to the
        // size the parent has now.
        parent->installEventFilter(this);
        win::fitToParent(this);
    }
    connectPanelLinks();
    FormCreate();
    show(); // visible as soon as it exists, so the first refresh's wait label can be seen
}

TFormPrincipal::~TFormPrincipal() = default;

void TFormPrincipal::buildTopBar() {
    Panel4 = new QWidget(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFixedHeight(25);
    // Left out of the bar's layout. Qt stacks children in order of creation, so the buttons and
    // labels made after it lie above it.
    Image8 = new TBackgroundImage(Panel4, 8);
    Image8->setObjectName(QStringLiteral("Image8"));

    // The caption doubles as the state that btnClick reads, so it has to start as "<<" while the
    // side bar is visible.
    btn = makeTopButton(Panel4, "btn", QStringLiteral("<<"), QStringLiteral("Esconde/Mostra barra lateral"),
                        10, true);
    SpeedButton1 = makeTopButton(Panel4, "SpeedButton1", QStringLiteral("Imprimir"),
                                 QStringLiteral("Imprimir balancete"), 8, false);
    SpeedButton2 = makeTopButton(Panel4, "SpeedButton2", QStringLiteral("Atualizar"),
                                 QStringLiteral("Executar cálculo conforme barra lateral"), 8, false);

    lblAguarde = makeYellowCaption(Panel4, "lblAguarde", QStringLiteral("Aguarde... Atualizando Dados..."));
    lblAguarde->hide();

    Label141 = new QLabel(Panel4);
    Label141->setObjectName(QStringLiteral("Label141"));
    Label141->setFixedWidth(206);
    Label141->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont stamp(QStringLiteral("Arial"), 8);
    stamp.setBold(true);
    Label141->setFont(stamp);
    Label141->setStyleSheet(QStringLiteral("color: white; background: transparent;"));

    auto* bar = new QHBoxLayout(Panel4);
    bar->setContentsMargins(2, 0, 4, 0);
    bar->setSpacing(2);
    bar->addWidget(btn);
    bar->addWidget(SpeedButton1);
    bar->addWidget(SpeedButton2);
    bar->addSpacing(12);
    bar->addWidget(lblAguarde);
    bar->addStretch(1);
    bar->addWidget(Label141);

    // Runs unguarded because it just shows or hides Panel1. The two handlers below load or print
    // and can raise, and an exception must not pass from a slot into Qt's event loop.
    connect(btn, &QToolButton::clicked, this, [this] { btnClick(); });
    connect(SpeedButton1, &QToolButton::clicked, this,
            [this] { ui::runGuarded(this, [this] { SpeedButton1Click(); }); });
    connect(SpeedButton2, &QToolButton::clicked, this,
            [this] { ui::runGuarded(this, [this] { SpeedButton2Click(); }); });
}

void TFormPrincipal::buildSideBar() {
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedWidth(150);
    Image1 = new TBackgroundImage(Panel1, 1);
    Image1->setObjectName(QStringLiteral("Image1"));

    Label1 = makeYellowCaption(Panel1, "Label1", QStringLiteral("Data do Cálculo"));
    Dt1 = makeDateEdit(Panel1, "Dt1");
    Label2 = makeYellowCaption(Panel1, "Label2", QStringLiteral("Comparativo"));
    Dt2 = makeDateEdit(Panel1, "Dt2");
    Dt2Check = new QCheckBox(Panel1);
    Dt2Check->setObjectName(QStringLiteral("Dt2Check"));
    Dt2Check->setToolTip(QStringLiteral("Comparar com esta data"));

    QStringList captions;
    // The button positions follow stores() and are later used with storeCodeAt and storeKeys, so
    // these lists must keep one common order. The length is passed along, so a caption need not
    // end in a zero byte.
    for (const Store& s : stores())
        captions << QString::fromUtf8(s.caption.data(), qsizetype(s.caption.size()));
    eLojas = new TRadioGroup(captions, Panel1);
    eLojas->setObjectName(QStringLiteral("eLojas"));
    eLojas->setAutoFillBackground(true);
    eLojas->setStyleSheet(QStringLiteral("QGroupBox#eLojas { background: white; border: 1px solid #9a9a9a; "
                                         "margin-top: 0; }"));

    auto* side = new QVBoxLayout(Panel1);
    side->setContentsMargins(3, 6, 3, 3);
    side->setSpacing(3);
    side->addWidget(Label1);
    side->addWidget(Dt1);
    side->addSpacing(6);
    side->addWidget(Label2);
    auto* dt2Row = new QHBoxLayout;
    dt2Row->setSpacing(3);
    dt2Row->addWidget(Dt2Check);
    dt2Row->addWidget(Dt2, 1);
    side->addLayout(dt2Row);
    side->addSpacing(8);
    side->addWidget(eLojas);
    side->addStretch(1);

    // Connected once the picker has its first date. From here on a date set by code loads the data
    // just like one picked by the user.
    connect(Dt1, &QDateEdit::dateChanged, this, [this] { ui::runGuarded(this, [this] { Dt1Change(); }); });
    Dt1->installEventFilter(this); // focus leaving the picker: Dt1Exit
    connect(Dt2, &QDateEdit::dateChanged, this, [this] { ui::runGuarded(this, [this] { Dt2Change(); }); });
    // Ticking or clearing the box needs a refresh as well, because the figures switch between
    // plain values and differences.
    connect(Dt2Check, &QCheckBox::toggled, this, [this] { ui::runGuarded(this, [this] { Dt2Change(); }); });
    connect(eLojas, &TRadioGroup::itemClicked, this,
            [this] { ui::runGuarded(this, [this] { eLojasClick(); }); });
}

void TFormPrincipal::buildFigurePanel() {
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    SC = new QScrollArea(Panel2);
    SC->setObjectName(QStringLiteral("SC"));
    SC->setFrameShape(QFrame::NoFrame);
    // The content keeps the size that buildPanel gives it, and a smaller window scrolls instead of
    // squeezing the columns.
    SC->setWidgetResizable(false);
    QPalette white = SC->palette();
    white.setColor(QPalette::Window, Qt::white);
    SC->setPalette(white);
    SC->setAutoFillBackground(true);
    // Created without a parent because setWidget hands it to the scroll area, which then owns and
    // deletes it.
    SCContent = new QWidget;
    SCContent->setObjectName(QStringLiteral("SCContent"));
    SCContent->setPalette(white);
    SCContent->setAutoFillBackground(true);
    SCContent->setFont(QFont(QStringLiteral("Calibri"), 10));
    panel = buildPanel(SCContent); // pictures and labels of the five columns
    SC->setWidget(SCContent);
    // The viewport shows wherever the window is larger than the content, so it has to be white
    // too.
    SC->viewport()->setPalette(white);
    SC->viewport()->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(Panel2);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(SC);
}

// Must run before storeIndexOf and eLojasClick, which read the keys. The qualified name is needed
// because the member storeKeys hides the function.
void TFormPrincipal::FormCreate() {
    storeKeys = sorvane::storeKeys();
}

// Takes the service host and the current store from the host's ini file, composes the URL and
// connects last, when the connection knows its address. If the client settings report a problem,
// the plugin state and the URL are already updated, but this method no longer asks the connection
// to open.
void TFormPrincipal::getConfig() {
    const HostConfig config = readHostConfig(kvxIniPath(), defaultServiceAddress());
    PluginState& state = pluginState();
    state.serviceHost = config.serviceHost;
    state.currentStoreKey = config.currentStoreKey;
    serviceUrl = composeServiceURL(state.serviceHost, clientSettings().servicePort);
    Connection.setURL(serviceUrl);
    // A deployment setting that cannot be used (an unreadable password file, a bad port) is
    // reported rather than connecting without it and showing zeros.
    if (!clientSettings().problem.empty()) throw std::runtime_error(clientSettings().problem);
    Connection.setConnected(true);
}

// Gives the radio position of a key, ignoring ASCII case, or -1 when no store has it.
int TFormPrincipal::storeIndexOf(const std::string& key) const {
    for (std::size_t i = 0; i < storeKeys.size(); ++i)
        if (equalsIgnoringAsciiCase(storeKeys[i], key)) return int(i);
    return -1;
}

// ---- refresh cycle -------------------------------------------------------------------------

void TFormPrincipal::showWait(const QString& text) {
    lblAguarde->setText(text);
    lblAguarde->show();
    // The label has just become visible, and its place in the bar would normally be worked out by
    // a later event. The layout is applied now so that the immediate repaint draws the label where
    // it belongs.
    if (QLayout* bar = Panel4->layout()) bar->activate();
    lblAguarde->repaint(); // the request that follows blocks the event loop
}

void TFormPrincipal::hideWait() {
    lblAguarde->hide();
    lblAguarde->repaint();
}

// Builds the condition that keeps the records whose cd equals the store's code. The code goes
// through filterStringLiteral so that the filter reads it as a text value. A position without a
// code gives an empty filter text.
std::string TFormPrincipal::storeFilterText(int position) {
    const std::string code = storeCodeAt(position);
    if (code.empty()) return {};
    return "cd = " + memtable::filterStringLiteral(code);
}

// Switches the filter off while its text changes, so the table does not work with a filter in
// transition, and on again afterwards. The move to the first row matters because the panel and the
// printout take their values from the current record.
void TFormPrincipal::getFilter(TVelmoraView& xTable) {
    const std::string text = storeFilterText(eLojas->itemIndex());
    xTable.setFiltered(false);
    xTable.setFilter(text);
    xTable.setFiltered(true);
    xTable.first();
}

void TFormPrincipal::getData(Date fDate, TVelmoraView& xTable) {
    // Reload keeps the rows when the service fails and raises nothing, so without emptying the
    // table first the figures of the previous date would stay and pass for the new one.
    xTable.emptyTable();
    // Nulls "data" but spares the parameter named "route"; both get their values for this load in
    // the next lines, before Reload builds the route from them.
    xTable.Clear();
    xTable.Params().ParamByName("route").setAsString("balancete/:data");
    xTable.Params().ParamByName("data").setAsString(formatRouteDate(fDate));
    xTable.Reload();
    getFilter(xTable);
}

// The full refresh: wait label, loading, panel. If a load raises on malformed data, fillPanel is
// skipped and the panel keeps its old figures; a failure at the service raises nothing, and the
// panel is filled from an empty table.
void TFormPrincipal::dataUpdate() {
    showWait(QStringLiteral("Aguarde... Atualizando Dados..."));
    // Runs when the refresh ends, also by an error: cursor back, wait label hidden, before
    // the error reaches its message box.
    struct WaitGuard {
        TFormPrincipal* form;
        ~WaitGuard() { form->hideWait(); }
    } wait{this};
    // Declared after the wait guard and so destroyed before it: the cursor comes back first, then
    // the label disappears.
    const ui::BusyCursor busy;
    getData(calculationDate(), rvBalancete);
    // Without a comparison the second view keeps whatever it held. That does no harm to the
    // figures, because panelFigures reads it only while comparing.
    if (comparing()) getData(comparisonDate(), rvBalancete2);
    fillPanel();
}

void TFormPrincipal::Dt1Change() {
    dataUpdate();
}

// Loads even when the date is unchanged, as nothing here compares it with the date loaded last.
void TFormPrincipal::Dt1Exit() {
    dataUpdate();
}

// Serves both the second date and its check box. It loads the main date again too, since
// dataUpdate does not ask what changed.
void TFormPrincipal::Dt2Change() {
    dataUpdate();
}

void TFormPrincipal::SpeedButton2Click() {
    dataUpdate();
}

// Needs no request: the rows of the date are already loaded, and only the filter moves to another
// store. The second view is filtered only while comparing; turning the comparison on later runs
// dataUpdate, which loads and filters it afresh.
void TFormPrincipal::eLojasClick() {
    const int position = eLojas->itemIndex();
    // Position -1, with no button checked, must not index the keys. The key stored here is the one
    // openDetail sends with its request.
    if (position >= 0 && position < int(storeKeys.size()))
        pluginState().currentStoreKey = storeKeys[std::size_t(position)];
    getFilter(rvBalancete);
    if (comparing()) getFilter(rvBalancete2);
    fillPanel();
}

// ---- panel ---------------------------------------------------------------------------------

PanelFigures TFormPrincipal::panelFigures() const {
    // Read once, so that the values handed over and the flag that tells how to use them agree.
    // Without a comparison an empty record takes the second place.
    const bool cmp = comparing();
    return computePanelFigures(currentBalanceValues(rvBalancete),
                               cmp ? currentBalanceValues(rvBalancete2) : BalanceValues{}, cmp);
}

// Gives the text of a single balance field. When comparing, it is the first date minus the second:
// 1500 against 1200 is formatted from 300, and the other way round from -300, which makes the text
// negative. The parameter hides the method of the same name.
std::string TFormPrincipal::figureText(std::string_view field, bool comparing) const {
    double value = currentBalanceValues(rvBalancete).number(field);
    if (comparing) value -= currentBalanceValues(rvBalancete2).number(field);
    return sorvane::figureText(value);
}

// Finds the labels by their tag and not through the panel arrays, so any label tagged as a figure
// inside the window is reset, wherever it sits.
void TFormPrincipal::Limpe() {
    static const QString zero = QStringLiteral("0,00");
    for (TFigureLabel* l : findChildren<TFigureLabel*>())
        if (l->tag() == kTagFigure) l->setPassingCaption(zero);
}

// Blanks the percentages, which fillPanel does not show while two dates are compared.
void TFormPrincipal::LimpePerc() {
    for (TFigureLabel* l : panel.percentages)
        l->setCaption(QString());
}

// Decides by the text on the label, so it has to run after the captions are set: a minus sign
// anywhere gives red, and "0,00" gives black. Both colours are assigned, so red left from an
// earlier refresh is undone.
void TFormPrincipal::colourFigures() {
    static const QColor red = toQColor(kRed);
    static const QColor black = toQColor(kBlack);
    for (TFigureLabel* l : findChildren<TFigureLabel*>())
        if (l->tag() == kTagFigure) l->setFontColour(l->text().contains(QLatin1Char('-')) ? red : black);
}

void TFormPrincipal::fillPanel() {
    // Everything is worked out first, so a record that cannot be read leaves the panel as it
    // was instead of half filled.
    const bool cmp = comparing();
    const PanelFigures figures = panelFigures();
    Limpe();
    // Has to come before painting is held back, or the cleared panel would not appear. User input
    // is left out so that no click can start another refresh in the middle of this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); // paint the cleared panel
    // The labels are written with painting held back and repainted together once.
    SCContent->setUpdatesEnabled(false);
    struct Resume {
        QWidget* w;
        ~Resume() { w->setUpdatesEnabled(true); }
    } resume{SCContent};
    // The computed figures, the labels and panelRows() share one order, so index i means the same
    // row in all three.
    for (std::size_t i = 0; i < figures.figures.size(); ++i)
        panel.figures[i]->setCaption(QString::fromStdString(figures.figures[i].text));
    if (cmp) {
        LimpePerc();
    } else {
        for (std::size_t i = 0; i < figures.percentages.size(); ++i)
            panel.percentages[i]->setCaption(QString::fromStdString(figures.percentages[i].text));
    }
    Label141->setText(QString::fromStdString(figures.stamp));
    // Runs while painting is still held back, so the new texts and their colours appear together.
    colourFigures();
}

// Looks through the figures first and then the percentages, by exact object name. Labels outside
// these two arrays, such as Label141, give nullptr, so the result has to be tested.
TFigureLabel* TFormPrincipal::figureLabel(std::string_view name) const {
    const QString n = QString::fromUtf8(name.data(), qsizetype(name.size()));
    for (TFigureLabel* l : panel.figures)
        if (l->objectName() == n) return l;
    for (TFigureLabel* l : panel.percentages)
        if (l->objectName() == n) return l;
    return nullptr;
}

// ---- print ---------------------------------------------------------------------------------

void TFormPrincipal::SpeedButton1Click() {
    // Prints what the panel shows at this moment, text and colour label by label, without loading
    // or computing anything again. The labels go in under their object names, so two labels with
    // one name would overwrite each other.
    report::PrintInput input;
    auto take = [&](TFigureLabel* l) {
        input.labels[l->objectName().toStdString()] = report::LabelFigure{l->text(), l->fontColour()};
    };
    for (TFigureLabel* l : panel.figures)
        take(l);
    for (TFigureLabel* l : panel.percentages)
        take(l);
    input.calculationStamp = Label141->text();
    input.storeCode = QString::fromStdString(currentBalanceValues(rvBalancete).cd);
    input.calculationDate = calculationDate();
    // Passed along even when no comparison is on; the comparative flag below tells whether it
    // counts.
    input.comparisonDate = comparisonDate();
    input.comparative = comparing();
    input.settings = regionalSettings();
    report::SpeedButton1Click(input, this);
}

// ---- drill-down openers --------------------------------------------------------------------

std::pair<std::string, std::string> TFormPrincipal::detailPeriod(Date calculation, Date comparison,
                                                                 bool comparing) {
    // When comparing, the period starts the day after the comparison date, so that day itself is
    // left out: 30 September 2018 gives 1 October. Otherwise it starts on the first of the
    // calculation month: 17 October 2018 gives "2018-10-01". It ends on the calculation date in
    // both cases.
    std::string first;
    if (comparing)
        first = formatRouteDate(addDays(comparison, 1));
    else
        first = std::to_string(int(calculation.year())) + "-" +
                std::to_string(unsigned(calculation.month())) + "-01";
    return {first, formatRouteDate(calculation)};
}

// Loads the detail data before the window is shown, so an error in loading ends with a message and
// no half-filled window. The kind selects the data and is also the window's title.
void TFormPrincipal::openDetail(const std::string& kind) {
    const Date calculation = calculationDate();
    // The detail window takes 95 percent of this size. At the initial 1195 by 690 that is 1135 by
    // 656: 1135.25 rounds down, and the tie 655.5 goes to the even 656.
    const int w = width();
    const int h = height();
    showWait(QStringLiteral("Aguarde..."));
    // Held in an optional so that it can end before the modal window opens; otherwise the busy
    // cursor would stay for as long as that window is used.
    std::optional<ui::BusyCursor> busy(std::in_place);

    auto* form = new TfrmLocalizarPedido(); // no owner: it frees itself once closed
    form->setWindowTitle(QString::fromStdString(kind));
    // Rounded to the nearest pixel, ties to the even one.
    form->resize(int(std::nearbyint(0.95 * w)), int(std::nearbyint(0.95 * h)));
    const auto [date1, date2] = detailPeriod(calculation, comparisonDate(), comparing());
    try {
        form->GetData(kind, asciiLower(pluginState().currentStoreKey), date1, date2, Connection);
    } catch (...) {
        hideWait();
        busy.reset();
        // The form was not shown yet and so cannot free itself by closing; without this it would
        // leak on each failed load.
        delete form;
        throw;
    }
    hideWait();
    busy.reset();
    ui::execModal(form);
}

// The handlers from here to Label121Click differ only in the kind they pass on. They are named
// after one figure label but are connected by kind, so Label3Click also serves Label140 and
// Label142.
void TFormPrincipal::Label3Click() {
    openDetail("BalEntradas");
}
void TFormPrincipal::Label5Click() {
    openDetail("BalAjustes");
}
void TFormPrincipal::Label7Click() {
    openDetail("BalDevolucoes");
}
void TFormPrincipal::Label6Click() {
    openDetail("BalVendas");
}
void TFormPrincipal::Label9Click() {
    openDetail("BalEstoqueTransferencias");
}
void TFormPrincipal::Label8Click() {
    openDetail("BalTrocas");
}
void TFormPrincipal::Label15Click() {
    openDetail("BalCalculos");
}
void TFormPrincipal::Label14Click() {
    openDetail("BalAvarias");
}
void TFormPrincipal::Label26Click() {
    openDetail("BalInadimplencia");
}
void TFormPrincipal::Label30Click() {
    openDetail("BalPedidosEnviados");
}
void TFormPrincipal::Label36Click() {
    openDetail("BalPedidosPendentes");
}
void TFormPrincipal::Label43Click() {
    openDetail("BalTransferencias");
}
void TFormPrincipal::Label59Click() {
    openDetail("BalContasReceber");
}
void TFormPrincipal::Label83Click() {
    openDetail("BalMovimento");
}
void TFormPrincipal::Label99Click() {
    openDetail("BalPagarFornecedor");
}
void TFormPrincipal::Label85Click() {
    openDetail("BalContasPagar");
}
void TFormPrincipal::Label106Click() {
    openDetail("BalFaturamento");
}
void TFormPrincipal::Label116Click() {
    openDetail("BalSaldoLiquido");
}
void TFormPrincipal::Label117Click() {
    openDetail("BalSaldoCredito");
}
void TFormPrincipal::Label120Click() {
    openDetail("BalDespesasGeral");
}
void TFormPrincipal::Label121Click() {
    openDetail("BalPerdidos");
}

// Connects the linked figures to their handlers by detail kind, not by label name, so rows with
// the same kind share a handler. It needs the labels made by buildPanel and runs once, since a
// second run would open each detail twice.
void TFormPrincipal::connectPanelLinks() {
    // The handler of each detail kind; every linked row of the panel table opens its kind.
    using Handler = void (TFormPrincipal::*)();
    // A kind added to the panel table needs an entry here as well: a row whose kind is not listed
    // gets no connection, and clicking it does nothing, without any message.
    static const std::pair<std::string_view, Handler> handlers[] = {
        {"BalEntradas", &TFormPrincipal::Label3Click},
        {"BalAjustes", &TFormPrincipal::Label5Click},
        {"BalDevolucoes", &TFormPrincipal::Label7Click},
        {"BalVendas", &TFormPrincipal::Label6Click},
        {"BalEstoqueTransferencias", &TFormPrincipal::Label9Click},
        {"BalTrocas", &TFormPrincipal::Label8Click},
        {"BalCalculos", &TFormPrincipal::Label15Click},
        {"BalAvarias", &TFormPrincipal::Label14Click},
        {"BalInadimplencia", &TFormPrincipal::Label26Click},
        {"BalPedidosEnviados", &TFormPrincipal::Label30Click},
        {"BalPedidosPendentes", &TFormPrincipal::Label36Click},
        {"BalTransferencias", &TFormPrincipal::Label43Click},
        {"BalContasReceber", &TFormPrincipal::Label59Click},
        {"BalMovimento", &TFormPrincipal::Label83Click},
        {"BalPagarFornecedor", &TFormPrincipal::Label99Click},
        {"BalContasPagar", &TFormPrincipal::Label85Click},
        {"BalFaturamento", &TFormPrincipal::Label106Click},
        {"BalSaldoLiquido", &TFormPrincipal::Label116Click},
        {"BalSaldoCredito", &TFormPrincipal::Label117Click},
        {"BalDespesasGeral", &TFormPrincipal::Label120Click},
        {"BalPerdidos", &TFormPrincipal::Label121Click},
    };
    const auto rows = panelRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].linked()) continue;
        for (const auto& [kind, handler] : handlers) {
            if (kind != rows[i].detailKind) continue;
            // The handler is copied into the lambda under a name of its own because it comes from
            // a structured binding, which lambdas before C++20 cannot capture directly. Figure i
            // belongs to row i, as in fillPanel.
            connect(panel.figures[i], &TFigureLabel::clicked, this,
                    [this, h = handler] { ui::runGuarded(this, [this, h] { (this->*h)(); }); });
        }
    }
}

// Takes the button's caption as the state, "<<" meaning that the side bar is visible. Code that
// shows or hides Panel1 elsewhere has to change the caption too, or the next click does nothing
// visible.
void TFormPrincipal::btnClick() {
    if (btn->text() == QStringLiteral("<<")) {
        Panel1->hide();
        btn->setText(QStringLiteral(">>"));
    } else {
        Panel1->show();
        btn->setText(QStringLiteral("<<"));
    }
}

// Passes the host's value to the function of the same name; without the qualification the method
// would call itself. callResetLibOpen is the counterpart used on closing.
void TFormPrincipal::callSetLibOpen() {
    sorvane::callSetLibOpen(pluginState().hostValue);
}

void TFormPrincipal::callResetLibOpen() {
    sorvane::callResetLibOpen(pluginState().hostValue);
}

void TFormPrincipal::FormClose() {
    callResetLibOpen();
}

// Tells the host before the window goes away, while the window still exists.
void TFormPrincipal::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept(); // WA_DeleteOnClose frees the window once the event loop gets to it
}

// Watches two objects: the parent, whose resizes this window follows, and Dt1, whose loss of focus
// can start a refresh. The installation in the constructor and in buildSideBar decides what
// arrives here.
bool TFormPrincipal::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) win::fitToParent(this);
    // Leaving the picker means focus moving to another control of this window: neither its own
    // calendar popup nor another window becoming active (a detail window, the preview, a
    // message box) counts, or opening one of them would refresh behind it.
    if (watched == Dt1 && event->type() == QEvent::FocusOut) {
        // The cast relies on the type check above: Qt delivers FocusOut events as QFocusEvent.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            ui::runGuarded(this, [this] { Dt1Exit(); });
    }
    // Hands the event on in every case, so that the parent and the picker still handle it
    // themselves.
    return QWidget::eventFilter(watched, event);
}

} // namespace sorvane

#include "dashboard/qt/UPrincipal.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QRadioButton>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

#include "dashboard/model/AllStores.h"
#include "dashboard/model/DashboardTexts.h"
#include "dashboard/model/PrintFigures.h"
#include "dashboard/qt/AllStoresView.h"
#include "dashboard/qt/Background.h"
#include "dashboard/qt/DateField.h"
#include "dashboard/qt/QtDate.h"
#include "dashboard/qt/TRadioGroup.h"
#include "dashboard/qt/charts/FigureMenu.h"
#include "detail/qt/UClique.h"
#include "platform/format/RegionalSettings.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/Window.h"
#include "report/qt/PreviewWindow.h"
#include "shell/HostCalls.h"
#include "shell/PluginState.h"
#include "shell/StoreTable.h"

namespace sorvane {

namespace {

QToolButton* makeTopButton(QWidget* parent, const char* name, const QString& caption, const QString& tip,
                           int pointSize, bool bold) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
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
    // The regional short date, as every other date of the product is written.
    const std::string& format = regionalSettings().shortDateFormat;
    d->setDisplayFormat(QString::fromUtf8(format.data(), qsizetype(format.size())));
    d->setDate(QDate::currentDate());
    return d;
}

} // namespace

TFormPrincipal::TFormPrincipal(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FormPrincipal"));
    setAttribute(Qt::WA_DeleteOnClose);
    if (!parent) setWindowFlag(Qt::FramelessWindowHint);
    setFont(QFont(QStringLiteral("Arial"), 8));
    setAutoFillBackground(true);
    resize(1195, 690);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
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
        parent->installEventFilter(this);
        win::fitToParent(this);
    }
    connectPanelLinks();
    show(); // visible as soon as it exists, so the first refresh's wait label can be seen
}

TFormPrincipal::~TFormPrincipal() = default;

void TFormPrincipal::buildTopBar() {
    Panel4 = new QWidget(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFixedHeight(25);
    Image8 = new TBackgroundImage(Panel4, 8);
    Image8->setObjectName(QStringLiteral("Image8"));

    const auto qs = [](std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); };
    btn = makeTopButton(Panel4, "btn", QStringLiteral("<<"), qs(kToggleHint), 10, true);
    SpeedButton1 = makeTopButton(Panel4, "SpeedButton1", qs(kPrintCaption), qs(kPrintHint), 8, false);
    SpeedButton2 = makeTopButton(Panel4, "SpeedButton2", qs(kRefreshCaption), qs(kRefreshHint), 8, false);

    lblAguarde = makeYellowCaption(Panel4, "lblAguarde", QStringLiteral("Aguarde... Atualizando Dados..."));
    lblAguarde->hide();

    Label141 = new QLabel(Panel4);
    Label141->setObjectName(QStringLiteral("Label141"));
    Label141->setMinimumWidth(206); // a failure's reason may take more of the free width
    Label141->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont stamp(QStringLiteral("Arial"), 8);
    stamp.setBold(true);
    Label141->setFont(stamp);
    showStamp();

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

    connect(btn, &QToolButton::clicked, this, [this] { btnClick(); });
    connect(SpeedButton1, &QToolButton::clicked, this,
            [this] { ui::runGuarded(this, [this] { SpeedButton1Click(); }); });
    connect(SpeedButton2, &QToolButton::clicked, this,
            [this] { ui::runGuarded(this, [this] { SpeedButton2Click(); }); });

    // The keyboard's way to the two buttons, wherever the focus is inside the dashboard (the
    // host's own window and a detail window keep their keys).
    const auto shortcut = [this](const QKeySequence& keys, QToolButton* button) {
        auto* s = new QShortcut(keys, this);
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, button, &QToolButton::click);
    };
    shortcut(QKeySequence(Qt::Key_F5), SpeedButton2);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_P), SpeedButton1);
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
    // All stores at once: a choice of its own below the eight, on the same white.
    auto* allBox = new QGroupBox(Panel1);
    allBox->setObjectName(QStringLiteral("eTodasLojasBox"));
    allBox->setStyleSheet(
        eLojas->styleSheet().replace(QStringLiteral("#eLojas"), QStringLiteral("#eTodasLojasBox")));
    allBox->setAutoFillBackground(true);
    eTodasLojas = new QRadioButton(
        QString::fromUtf8(kAllStoresChoice.data(), qsizetype(kAllStoresChoice.size())), allBox);
    eTodasLojas->setObjectName(QStringLiteral("eTodasLojas"));
    eTodasLojas->setToolTip(QString::fromUtf8(kAllStoresHint.data(), qsizetype(kAllStoresHint.size())));
    eTodasLojas->setAutoExclusive(false);
    eTodasLojas->setFont(eLojas->font());
    auto* allLayout = new QVBoxLayout(allBox);
    allLayout->setContentsMargins(6, 4, 6, 4);
    allLayout->addWidget(eTodasLojas);
    side->addSpacing(4);
    side->addWidget(allBox);
    side->addStretch(1);

    // Both dates follow one typing rule; leaving Dt1 always refreshed, Dt2 only on its changes.
    new TDateField(Dt1, this, DateEntryPolicy::Leaving::Refreshes, [this] { Dt1Change(); });
    new TDateField(Dt2, this, DateEntryPolicy::Leaving::RefreshesNothing, [this] { Dt2Change(); });
    connect(Dt2Check, &QCheckBox::toggled, this, [this] { ui::runGuarded(this, [this] { Dt2Change(); }); });
    connect(eLojas, &TRadioGroup::itemClicked, this,
            [this] { ui::runGuarded(this, [this] { eLojasClick(); }); });
    connect(eTodasLojas, &QRadioButton::clicked, this,
            [this] { ui::runGuarded(this, [this] { eTodasLojasClick(); }); });
}

void TFormPrincipal::buildFigurePanel() {
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    SC = new QScrollArea(Panel2);
    SC->setObjectName(QStringLiteral("SC"));
    SC->setFrameShape(QFrame::NoFrame);
    // Neither the panel nor its labels take focus: a click on a figure is no leaving of Dt1.
    SC->setFocusPolicy(Qt::NoFocus);
    SC->setWidgetResizable(false);
    QPalette white = SC->palette();
    white.setColor(QPalette::Window, Qt::white);
    SC->setPalette(white);
    SC->setAutoFillBackground(true);
    SCContent = new QWidget;
    SCContent->setObjectName(QStringLiteral("SCContent"));
    SCContent->setPalette(white);
    SCContent->setAutoFillBackground(true);
    SCContent->setFont(QFont(QStringLiteral("Calibri"), 10));
    panel = buildPanel(SCContent); // pictures and labels of the five columns
    SC->setWidget(SCContent);
    SC->viewport()->setPalette(white);
    SC->viewport()->setAutoFillBackground(true);
    AllStores = new TAllStoresView(Panel2);
    AllStores->hide();
    auto* layout = new QVBoxLayout(Panel2);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(SC);
    layout->addWidget(AllStores);
}

// ---- binding to the model -----------------------------------------------------------------

DashboardInputs TFormPrincipal::sideBarInputs() const {
    return DashboardInputs{fromQDate(Dt1->date()), fromQDate(Dt2->date()), Dt2Check->isChecked(),
                           eLojas->itemIndex()};
}

void TFormPrincipal::showInputs(const DashboardInputs& inputs) {
    // Set by the program, not changed by the user: no refresh.
    const QSignalBlocker b1(Dt1), b2(Dt2), b3(Dt2Check);
    Dt1->setDate(toQDate(inputs.calculation));
    Dt2->setDate(toQDate(inputs.comparison));
    Dt2Check->setChecked(inputs.comparing);
    eLojas->setItemIndex(inputs.store);
    // While the opening connects nothing else paints: its dates are put on screen now.
    if (busy_) Panel1->repaint();
}

void TFormPrincipal::open(Date today) {
    // The opening connects before its first refresh, and both block the event loop: the frame
    // and the wait label are painted before, or the host would show an empty area meanwhile.
    beginWait(kRefreshWaitText);
    struct EndWait {
        TFormPrincipal& form;
        ~EndWait() { form.endWait(); }
    } endWait{*this};
    // Layouts the window's parts still have pending (the scroll box's among them) first.
    QCoreApplication::sendPostedEvents();
    repaint();
    model_.open(*this, today);
}

void TFormPrincipal::dataUpdate() {
    model_.setInputs(sideBarInputs());
    try {
        model_.dataUpdate(*this);
    } catch (...) {
        refreshAllStores();
        throw;
    }
    refreshAllStores();
}

void TFormPrincipal::fillPanel() {
    model_.setInputs(sideBarInputs());
    model_.fillPanel(*this);
}

void TFormPrincipal::beginWait(std::string_view text) {
    lblAguarde->setText(QString::fromUtf8(text.data(), qsizetype(text.size())));
    lblAguarde->show();
    if (QLayout* bar = Panel4->layout()) bar->activate();
    lblAguarde->repaint(); // the work that follows blocks the event loop
    busy_.emplace();
}

void TFormPrincipal::endWait() {
    busy_.reset();
    lblAguarde->hide();
    lblAguarde->repaint();
}

void TFormPrincipal::showStamp() {
    // A failed refresh keeps its zeros and says why where the stamp stands, until a good one.
    const std::string& failure = model_.refreshError();
    const QColor colour = toQColor(failure.empty() ? Rgb{255, 255, 255} : kFailureRed);
    Label141->setText(failure.empty() ? stamp_ : QString::fromStdString(failure));
    Label141->setToolTip(failure.empty() ? QString() : Label141->text());
    const QString style = QStringLiteral("color: %1; background: transparent;").arg(colour.name());
    if (Label141->styleSheet() != style) Label141->setStyleSheet(style); // restyling costs a polish
}

void TFormPrincipal::clearFigures() {
    static const QString zero = QStringLiteral("0,00");
    for (TFigureLabel* l : panel.figures)
        if (l->tag() == kTagFigure) l->setPassingCaption(zero);
    // Not painted on its own: the figures follow in the same fill and one paint shows them.
    // Painting the zeros first made the panel blink and doubled the paint work of every fill.
}

void TFormPrincipal::clearPercentages() {
    for (TFigureLabel* l : panel.percentages)
        l->setCaption(QString());
}

void TFormPrincipal::showFigures(const PanelFigures& figures) {
    // The section pictures write the labels: once the figures are written, each picture marks
    // the places of the figures it shows otherwise than before, and the event loop paints those
    // places in one paint per picture, with the window's other changes.
    for (std::size_t i = 0; i < figures.figures.size(); ++i)
        panel.figures[i]->setCaption(QString::fromStdString(figures.figures[i].text));
    if (figures.comparing) {
        clearPercentages();
    } else {
        for (std::size_t i = 0; i < figures.percentages.size(); ++i)
            panel.percentages[i]->setCaption(QString::fromStdString(figures.percentages[i].text));
    }
    stamp_ = QString::fromStdString(figures.stamp);
    showStamp();
    // Ordinary figures red or black by their sign; totals keep their design colour.
    const auto rows = panelRows();
    for (std::size_t i = 0; i < figures.figures.size(); ++i)
        if (rows[i].tag == kTagFigure) panel.figures[i]->setFontColour(toQColor(figures.figures[i].colour));
    for (TSectionPicture* picture : panel.pictures)
        picture->showChanges();
}

TFigureLabel* TFormPrincipal::figureLabel(std::string_view name) const {
    const QString n = QString::fromUtf8(name.data(), qsizetype(name.size()));
    for (TFigureLabel* l : panel.figures)
        if (l->objectName() == n) return l;
    for (TFigureLabel* l : panel.percentages)
        if (l->objectName() == n) return l;
    return nullptr;
}

// ---- event handlers ------------------------------------------------------------------------

void TFormPrincipal::Dt1Change() {
    dataUpdate();
}

void TFormPrincipal::Dt2Change() {
    dataUpdate();
}

void TFormPrincipal::SpeedButton2Click() {
    dataUpdate();
}

void TFormPrincipal::eLojasClick() {
    if (allStoresShown()) { // a store chosen: back to the panel
        AllStores->hide();
        SC->show();
        eTodasLojas->setChecked(false);
    }
    model_.setInputs(sideBarInputs());
    model_.changeStore(*this);
}

bool TFormPrincipal::allStoresShown() const {
    return !AllStores->isHidden();
}

void TFormPrincipal::eTodasLojasClick() {
    eTodasLojas->setChecked(true);
    if (allStoresShown()) return;
    SC->hide();
    AllStores->show();
    refreshAllStores();
}

void TFormPrincipal::refreshAllStores() {
    if (!allStoresShown()) return;
    model_.setInputs(sideBarInputs());
    AllStores->showGrid(allStoresGrid(model_.rvBalancete(), model_.rvBalancete2(), model_.inputs()));
}

PanelFigures TFormPrincipal::shownFigures() const {
    const auto shown = [](std::string_view name, const TFigureLabel* l) {
        const QColor c = l->fontColour();
        return LabelText{name, l->text().toStdString(),
                         Rgb{std::uint8_t(c.red()), std::uint8_t(c.green()), std::uint8_t(c.blue())}};
    };
    PanelFigures out;
    const auto rows = panelRows();
    std::size_t percentage = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        out.figures[i] = shown(rows[i].label, panel.figures[i]);
        if (rows[i].hasPercentage()) {
            out.percentages.at(percentage) = shown(rows[i].percentLabel, panel.percentages.at(percentage));
            ++percentage;
        }
    }
    out.stamp = stamp_.toStdString(); // the calculation time, also when a failure shows instead
    out.comparing = Dt2Check->isChecked();
    return out;
}

void TFormPrincipal::SpeedButton1Click() {
    // The report copies what the panel shows now.
    report::openPrintPreview(printInput(shownFigures(), model_.rvBalancete().current().cd, sideBarInputs()),
                             this);
}

void TFormPrincipal::btnClick() {
    if (btn->text() == QStringLiteral("<<")) {
        Panel1->hide();
        btn->setText(QStringLiteral(">>"));
    } else {
        Panel1->show();
        btn->setText(QStringLiteral("<<"));
    }
}

// ---- drill-down ----------------------------------------------------------------------------

void TFormPrincipal::connectPanelLinks() {
    const auto rows = panelRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // A right click on any figure offers its charts; the left click keeps opening the detail.
        TFigureLabel* figure = panel.figures[i];
        figure->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(figure, &QWidget::customContextMenuRequested, this, [this, figure, row = int(i)](QPoint at) {
            ui::runGuarded(this, [&] { openFigureMenu(row, figure->mapToGlobal(at)); });
        });
        if (!rows[i].linked()) continue;
        connect(panel.figures[i], &TFigureLabel::clicked, this,
                [this, row = int(i)] { ui::runGuarded(this, [this, row] { openDetail(row); }); });
    }
}

void TFormPrincipal::openFigureMenu(int row, const QPoint& globalPos) {
    model_.setInputs(sideBarInputs());
    popupFigureMenu(this, model_, row, globalPos);
}

void TFormPrincipal::openDetail(int row) {
    model_.setInputs(sideBarInputs());
    const DetailRequest request = model_.detailRequestOfRow(row);
    const auto [w, h] = detailWindowSize(width(), height());
    beginWait(kDetailWaitText);
    auto form = std::make_unique<TfrmLocalizarPedido>(); // no owner: it frees itself once closed
    form->setWindowTitle(QString::fromStdString(request.kind));
    form->resize(w, h);
    form->setPanelFigure(request.figure);
    try {
        form->GetData(request.kind, request.storeKey, request.firstDay, request.lastDay, model_.Connection());
    } catch (...) {
        endWait();
        throw;
    }
    endWait();
    ui::execModal(form.release());
}

// ---- host ----------------------------------------------------------------------------------

void TFormPrincipal::callSetLibOpen() {
    sorvane::callSetLibOpen(pluginState().hostValue);
}

void TFormPrincipal::callResetLibOpen() {
    sorvane::callResetLibOpen(pluginState().hostValue);
}

void TFormPrincipal::FormClose() {
    callResetLibOpen();
}

void TFormPrincipal::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept(); // WA_DeleteOnClose frees the window once the event loop gets to it
}

bool TFormPrincipal::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) win::fitToParent(this);
    return QWidget::eventFilter(watched, event);
}

} // namespace sorvane

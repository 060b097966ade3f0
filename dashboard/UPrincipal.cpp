#include "dashboard/UPrincipal.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "dashboard/Background.h"
#include "platform/format/Text.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/Window.h"
#include "shell/Config.h"
#include "shell/HostCalls.h"
#include "shell/PluginState.h"
#include "shell/StoreTable.h"

namespace sorvane {

QDate toQDate(Date d) {
    return QDate(int(d.year()), int(unsigned(d.month())), int(unsigned(d.day())));
}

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
        group_->addButton(b, i);
        layout->addWidget(b);
        buttons_.push_back(b);
    }
    connect(group_, &QButtonGroup::idClicked, this, &TRadioGroup::itemClicked);
}

int TRadioGroup::itemIndex() const {
    return group_->checkedId();
}

QRadioButton* TRadioGroup::item(int index) const {
    return index >= 0 && index < count() ? buttons_[std::size_t(index)] : nullptr;
}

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
    FormCreate();
    show(); // visible as soon as it exists, so the first refresh's wait label can be seen
}

TFormPrincipal::~TFormPrincipal() = default;

void TFormPrincipal::buildTopBar() {
    Panel4 = new QWidget(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFixedHeight(25);
    Image8 = new TBackgroundImage(Panel4, 8);
    Image8->setObjectName(QStringLiteral("Image8"));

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

    connect(btn, &QToolButton::clicked, this, [this] { btnClick(); });
    connect(SpeedButton2, &QToolButton::clicked, this,
            [this] { ui::runGuarded(this, [this] { dataUpdate(); }); });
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
    Dt2Check->setStyleSheet(QStringLiteral("background: transparent;"));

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
    side->addStretch(1);
}

void TFormPrincipal::buildFigurePanel() {
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    SC = new QScrollArea(Panel2);
    SC->setObjectName(QStringLiteral("SC"));
    SC->setFrameShape(QFrame::NoFrame);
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
    SCContent->resize(1150, 625); // the five columns of sections
    SC->setWidget(SCContent);
    SC->viewport()->setPalette(white);
    SC->viewport()->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(Panel2);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(SC);
}

void TFormPrincipal::FormCreate() {
    storeKeys = sorvane::storeKeys();
}

void TFormPrincipal::getConfig() {
    const HostConfig config = readHostConfig(kvxIniPath(), defaultServiceAddress());
    PluginState& state = pluginState();
    state.serviceHost = config.serviceHost;
    state.currentStoreKey = config.currentStoreKey;
    serviceUrl = composeServiceUrl(state.serviceHost, servicePortSetting());
}

int TFormPrincipal::storeIndexOf(const std::string& key) const {
    for (std::size_t i = 0; i < storeKeys.size(); ++i)
        if (equalsIgnoringAsciiCase(storeKeys[i], key)) return int(i);
    return -1;
}

void TFormPrincipal::dataUpdate() {}

void TFormPrincipal::btnClick() {
    if (btn->text() == QStringLiteral("<<")) {
        Panel1->hide();
        btn->setText(QStringLiteral(">>"));
    } else {
        Panel1->show();
        btn->setText(QStringLiteral("<<"));
    }
}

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

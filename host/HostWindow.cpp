/*
 * Loads a plug-in's shared library and drives it from a Qt main window. loadPlugin fills the
 * function table that the window copies; the constructor then asks the plug-in for its texts and
 * icon numbers and builds the list, menu and status bar from them. List and menu both lead to
 * openPlugin, which makes a tab, hands its native window id to the plug-in and looks for the
 * window created there. Reports come back through libOpened and libClosed, which keep open_ for
 * the status label. Closing the window runs closeTab for the tabs first.
 */
#include "host/HostWindow.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <dlfcn.h>

#include "platform/win/HostString.h"
#include "platform/win/SysString.h"

namespace {

// SetLibOpen and ResetLibOpen receive no window argument, so they reach the window through this
// pointer.
HostWindow* gInstance = nullptr;

// Failures are collected instead of stopping at the first: with Category and NewPosition absent,
// `missing` ends as "Category, NewPosition".
template <typename F> bool resolve(void* handle, const char* name, F& out, QString& missing) {
    out = reinterpret_cast<F>(dlsym(handle, name));
    if (!out) missing += (missing.isEmpty() ? QString() : QStringLiteral(", ")) + QString::fromLatin1(name);
    return out != nullptr;
}

// The plug-in hands over a string that the caller must free; fromUtf16 copies the characters, so
// freeing it afterwards leaves `text` intact.
QString textResult(sorvane::win::TextResultFunction f) {
    char16_t* result = nullptr;
    f(&result);
    const std::u16string_view v = sorvane::win::sysStringView(result);
    QString text = QString::fromUtf16(v.data(), qsizetype(v.size()));
    sorvane::win::SysFreeString(result);
    return text;
}

} // namespace

bool loadPlugin(const QString& path, PluginExports& exports, QString& error) {
    // RTLD_NOW makes an unresolved function fail here rather than at its first call; RTLD_LOCAL
    // keeps the plug-in's symbols out of the lookup for libraries loaded later.
    void* handle = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror may return null and a second call would clear the message, so it is read once
        // and kept.
        const char* why = dlerror();
        error = QStringLiteral("Não foi possível carregar o módulo %1: %2")
                    .arg(path, QString::fromLocal8Bit(why ? why : "erro desconhecido"));
        return false;
    }
    QString missing;
    resolve(handle, "CallProc", exports.CallProc, missing);
    resolve(handle, "Description", exports.Description, missing);
    resolve(handle, "Category", exports.Category, missing);
    resolve(handle, "SelectIcon", exports.SelectIcon, missing);
    resolve(handle, "CategoryIcon", exports.CategoryIcon, missing);
    resolve(handle, "NewPosition", exports.NewPosition, missing);
    if (!missing.isEmpty()) {
        error = QStringLiteral("O módulo %1 não exporta: %2").arg(path, missing);
        dlclose(handle);
        return false;
    }
    // Set only on success. After a false result some function pointers may already be filled, but
    // the library is unloaded and they must not be called.
    exports.handle = handle;
    return true;
}

HostWindow::HostWindow(const PluginExports& plugin) : plugin_(plugin) {
    gInstance = this;
    setObjectName(QStringLiteral("KvxHost"));
    setWindowTitle(QStringLiteral("KVX"));
    resize(1280, 820);

    // Read before any widget is built, because the list, the menu, the tabs and the status message
    // all show these texts.
    description_ = textResult(plugin_.Description);
    category_ = textResult(plugin_.Category);
    const int icon = plugin_.SelectIcon();
    const int categoryIcon = plugin_.CategoryIcon();

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("tabs"));
    tabs_->setTabsClosable(true);
    tabs_->setDocumentMode(true);
    setCentralWidget(tabs_);
    connect(tabs_, &QTabWidget::tabCloseRequested, this, &HostWindow::closeTab);

    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("modules"));
    list_->setHeaderLabels({QStringLiteral("Módulo"), QStringLiteral("Ícone")});
    list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    auto* categoryItem = new QTreeWidgetItem(list_, {category_, QString::number(categoryIcon)});
    auto* pluginItem = new QTreeWidgetItem(categoryItem, {description_, QString::number(icon)});
    pluginItem->setToolTip(0, QStringLiteral("Duplo clique para abrir"));
    list_->expandAll();
    // The category row is activated through the same signal, so the item is compared and only the
    // plug-in's row opens a tab.
    connect(list_, &QTreeWidget::itemActivated, this, [this, pluginItem](QTreeWidgetItem* item) {
        if (item == pluginItem) openPlugin();
    });
    auto* dock = new QDockWidget(QStringLiteral("Módulos"), this);
    dock->setObjectName(QStringLiteral("modulesDock"));
    dock->setWidget(list_);
    dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetClosable);
    addDockWidget(Qt::LeftDockWidgetArea, dock);
    resizeDocks({dock}, {220}, Qt::Horizontal);

    QMenu* modules = menuBar()->addMenu(QStringLiteral("&Módulos"));
    QMenu* categoryMenu = modules->addMenu(QStringLiteral("%1 (ícone %2)").arg(category_).arg(categoryIcon));
    QAction* open = categoryMenu->addAction(QStringLiteral("%1 (ícone %2)").arg(description_).arg(icon));
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(open, &QAction::triggered, this, [this] { openPlugin(); });
    modules->addSeparator();
    QAction* closeCurrent = modules->addAction(QStringLiteral("&Fechar aba"));
    closeCurrent->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    connect(closeCurrent, &QAction::triggered, this, [this] {
        // currentIndex is -1 when no tab is open.
        if (tabs_->currentIndex() >= 0) closeTab(tabs_->currentIndex());
    });
    QAction* quit = modules->addAction(QStringLiteral("Sai&r"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quit, &QAction::triggered, this, &QWidget::close);

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("openValues"));
    statusBar()->addPermanentWidget(status_);
    statusBar()->showMessage(QStringLiteral("%1 / %2 carregado").arg(category_, description_));
    updateStatus();
}

HostWindow::~HostWindow() {
    if (gInstance == this) gInstance = nullptr;
}

HostWindow* HostWindow::instance() {
    return gInstance;
}

bool HostWindow::openPlugin() {
    auto* container = new QWidget;
    container->setObjectName(QStringLiteral("pluginContainer"));
    // Values count up from 101 and are not reused: after closing 101 the next tab gets 102, so a
    // late report cannot be taken for a newer tab.
    const std::int32_t hostValue = nextHostValue_++;
    const int index = tabs_->addTab(container, description_);
    tabs_->setCurrentIndex(index);
    container->installEventFilter(this);
    const WId parent = container->winId(); // the exact container, as the plug-in finds it

    const std::u16string caption = description_.toStdU16String();
    // These strings are passed as raw pointers and must live until CallProc returns, hence the
    // named locals.
    const sorvane::win::HostString captionText(caption);
    const sorvane::win::HostString empty;
    plugin_.CallProc(captionText.get(), static_cast<std::uintptr_t>(parent), hostValue, 0, empty.get(),
                     empty.get(), empty.get(), empty.get());

    // The plug-in's window is recognised as a direct child of the container. Without one the
    // result is false, but the empty tab stays open.
    const auto children = container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // The tab's position is looked up again, since tabs may have been closed while CallProc ran an
    // event loop of its own.
    if (!children.isEmpty() && !children.first()->windowTitle().isEmpty())
        tabs_->setTabText(tabs_->indexOf(container), children.first()->windowTitle());
    return !children.isEmpty();
}

void HostWindow::closeTab(int index) {
    // widget() gives null for an index out of range.
    QWidget* container = tabs_->widget(index);
    if (!container) return;
    // The plug-in's windows close first (they tell the host), then the tab goes.
    for (QWidget* child : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->close();
    // removeTab does not delete the page. The deletion is deferred to the event loop, so events
    // still in progress for the container can finish.
    tabs_->removeTab(index);
    container->removeEventFilter(this);
    container->deleteLater();
}

void HostWindow::libOpened(std::int32_t hostValue) {
    open_.insert(hostValue);
    updateStatus();
}

void HostWindow::libClosed(std::int32_t hostValue) {
    auto it = open_.find(hostValue);
    // Erasing by iterator removes one entry; erasing by value would drop all equal ones. An
    // unknown value is ignored.
    if (it != open_.end()) open_.erase(it);
    updateStatus();
}

void HostWindow::updateStatus() {
    if (open_.empty()) {
        status_->setText(QStringLiteral("Nenhum módulo aberto"));
        return;
    }
    // The multiset iterates in ascending order: with 101, 102 and 103 opened and 102 closed, the
    // label reads "Abertos: 101, 103".
    QStringList values;
    for (std::int32_t v : open_)
        values << QString::number(v);
    status_->setText(QStringLiteral("Abertos: %1").arg(values.join(QStringLiteral(", "))));
}

void HostWindow::closeEvent(QCloseEvent* event) {
    // closeTab takes the tab away even if a child refuses to close, so the count falls each time
    // and the loop ends.
    while (tabs_->count() > 0)
        closeTab(0);
    event->accept();
}

bool HostWindow::eventFilter(QObject* watched, QEvent* event) {
    // The filter is installed on the containers in openPlugin and goes by the object name given
    // there. The event is passed on, so the container still handles its own resize.
    if (event->type() == QEvent::Resize && watched->objectName() == QLatin1String("pluginContainer"))
        plugin_.NewPosition();
    return QMainWindow::eventFilter(watched, event);
}

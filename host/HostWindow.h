#pragma once
// kvx-host's main window: lists the loaded plug-in under its category and description with
// their icon numbers, opens it in a tab with CallProc, refits it with NewPosition when the tab
// changes size, and shows which host values the plug-in reported open.
#include <QMainWindow>
#include <QString>

#include <cstdint>
#include <set>
#include <vector>

#include "platform/win/PluginAbi.h"

class QLabel;
class QTabWidget;
class QTreeWidget;

struct PluginExports {
    void* handle = nullptr;
    sorvane::win::CallProcFunction CallProc = nullptr;
    sorvane::win::TextResultFunction Description = nullptr;
    sorvane::win::TextResultFunction Category = nullptr;
    sorvane::win::IntegerFunction SelectIcon = nullptr;
    sorvane::win::IntegerFunction CategoryIcon = nullptr;
    sorvane::win::ProcedureFunction NewPosition = nullptr;
};

// Loads the library at `path` and resolves the six exports; `error` says why it failed.
bool loadPlugin(const QString& path, PluginExports& exports, QString& error);

class HostWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit HostWindow(const PluginExports& plugin);
    ~HostWindow() override;

    // Opens the plug-in in a new tab; true when a window of the plug-in appeared in it.
    bool openPlugin();

    // Called through the executable's exported SetLibOpen / ResetLibOpen.
    void libOpened(std::int32_t hostValue);
    void libClosed(std::int32_t hostValue);

    static HostWindow* instance();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void closeTab(int index);
    void updateStatus();

    PluginExports plugin_;
    QString description_;
    QString category_;
    std::int32_t nextHostValue_ = 101;
    std::multiset<std::int32_t> open_;
    QTabWidget* tabs_ = nullptr;
    QTreeWidget* list_ = nullptr;
    QLabel* status_ = nullptr;
};

// The Qt front end of the plug-in's exports: opens the dashboard window inside the host's
// window and refits the latest one.
#include "shell/PluginFrontEnd.h"

#include <QApplication>
#include <QPointer>

#include <cstdio>
#include <exception>

#include "dashboard/qt/UPrincipal.h"
#include "platform/format/DateTime.h"
#include "platform/format/RegionalSettings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/SystemSettings.h"
#include "platform/ui/Translations.h"
#include "platform/win/Window.h"
#include "shell/PluginState.h"

namespace sorvane {
namespace {

// The latest dashboard window; null before the first opening and once that window is gone.
QPointer<QWidget>& dashboardWindow() {
    static QPointer<QWidget> window;
    return window;
}

} // namespace

void openDashboard(std::u16string_view caption, std::uintptr_t parentWindow, std::int32_t hostValue) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fputs("Sorvane_Win: o programa hospedeiro não iniciou a interface gráfica.\n", stderr);
        return;
    }
    // An error anywhere in the opening is shown in an information box and ends it there; a
    // window already created stays open in whatever state it reached.
    TFormPrincipal* form = nullptr;
    try {
        installRegionalSettings(ui::systemRegionalSettings());
        ui::installQtTranslations();
        QWidget* parent = parentWindow ? QWidget::find(static_cast<WId>(parentWindow)) : nullptr;
        form = new TFormPrincipal(parent); // a child of the host's window, visible at once
        dashboardWindow() = form;
        pluginState().hostValue = hostValue;
        form->callSetLibOpen();
        form->setWindowTitle(QString::fromUtf16(caption.data(), qsizetype(caption.size())));
        form->open(today());
        form->show(); // not modal: the host's call returns while the window stays open
        form->raise();
    } catch (const std::exception& e) {
        ui::showInformation(form, QString::fromUtf8(e.what()));
    } catch (...) {
        ui::showInformation(form, QStringLiteral("Erro inesperado ao abrir o painel."));
    }
}

void repositionDashboard() {
    QWidget* window = dashboardWindow().data();
    win::showWindow(window, win::ShowCommand::Hide);
    win::showWindow(window, win::ShowCommand::ShowMaximized);
}

} // namespace sorvane

// The six exports of the plug-in library: the texts and icon numbers the host lists it under,
// the opening of the dashboard inside a window of the host, and its refitting.
#include <QApplication>
#include <QPointer>

#include <cstdint>
#include <cstdio>
#include <exception>

#include "dashboard/qt/UPrincipal.h"
#include "platform/format/DateTime.h"
#include "platform/format/RegionalSettings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/SystemSettings.h"
#include "platform/win/HostString.h"
#include "platform/win/SysString.h"
#include "platform/win/Window.h"
#include "shell/PluginState.h"

namespace {

// The latest dashboard window; null before the first opening and once that window is gone.
QPointer<QWidget>& dashboardWindow() {
    static QPointer<QWidget> window;
    return window;
}

void setTextResult(char16_t** result, std::u16string_view text) {
    sorvane::win::SysReAllocStringLen(result, text.data(), static_cast<std::uint32_t>(text.size()));
}

void openDashboard(const char16_t* caption, std::uintptr_t parentWindow, std::int32_t hostValue) {
    using namespace sorvane;
    TFormPrincipal* form = nullptr;
    try {
        installRegionalSettings(ui::systemRegionalSettings());
        QWidget* parent = parentWindow ? QWidget::find(static_cast<WId>(parentWindow)) : nullptr;
        form = new TFormPrincipal(parent); // 1. child of the host's window, visible
        dashboardWindow() = form;          // 2.
        pluginState().hostValue = hostValue;
        form->callSetLibOpen(); // 3.
        const std::u16string_view title = win::hostStringView(caption);
        form->setWindowTitle(QString::fromUtf16(title.data(), qsizetype(title.size()))); // 4.
        form->open(today()); // dates, getConfig, store selection, first refresh
        form->show();        // 10.
        form->raise();
    } catch (const std::exception& e) {
        ui::showInformation(form, QString::fromUtf8(e.what()));
    } catch (...) {
        ui::showInformation(form, QStringLiteral("Erro inesperado ao abrir o painel."));
    }
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) void CallProc(const char16_t* caption, std::uintptr_t parentWindow,
                                                     std::int32_t hostValue, std::int32_t /*reserved*/,
                                                     const char16_t*, const char16_t*, const char16_t*,
                                                     const char16_t*) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fputs("Sorvane_Win: o programa hospedeiro não iniciou a interface gráfica.\n", stderr);
        return;
    }
    openDashboard(caption, parentWindow, hostValue);
}

__attribute__((visibility("default"))) void Description(char16_t** result) {
    setTextResult(result, u"Clientes");
}

__attribute__((visibility("default"))) void Category(char16_t** result) {
    setTextResult(result, u"Cadastros");
}

__attribute__((visibility("default"))) std::int32_t SelectIcon() {
    return 18;
}

__attribute__((visibility("default"))) std::int32_t CategoryIcon() {
    return 0;
}

__attribute__((visibility("default"))) void NewPosition() {
    QWidget* window = dashboardWindow().data();
    sorvane::win::showWindow(window, sorvane::win::ShowCommand::Hide);
    sorvane::win::showWindow(window, sorvane::win::ShowCommand::ShowMaximized);
}

} // extern "C"

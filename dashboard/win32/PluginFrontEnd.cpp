// The Win32 front end of the plug-in's exports: opens the dashboard window inside the host's
// window and refits the latest one. The open windows are owned here and freed when destroyed.
#include "shell/PluginFrontEnd.h"

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

#include "dashboard/win32/UPrincipal.h"
#include "platform/format/DateTime.h"
#include "platform/format/RegionalSettings.h"
#include "platform/format/SystemRegionalSettings.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/WideText.h"
#include "platform/win/Window.h"
#include "shell/PluginState.h"

namespace sorvane {
namespace {

struct OpenDashboards {
    std::vector<std::unique_ptr<TFormPrincipal>> forms;
    HWND latest = nullptr; // the remembered dashboard window handle; null once it is gone
    ~OpenDashboards() { ui::Win32Window::leaveWindowsToTheSystem(); }
};

OpenDashboards& openDashboards() {
    static OpenDashboards open;
    return open;
}

void forget(TFormPrincipal& form, HWND former) {
    OpenDashboards& open = openDashboards();
    if (open.latest == former) open.latest = nullptr;
    auto it =
        std::find_if(open.forms.begin(), open.forms.end(), [&](const auto& f) { return f.get() == &form; });
    if (it != open.forms.end()) open.forms.erase(it);
}

// Windows of this library outlive a FreeLibrary of the host only if the library stays loaded.
void keepLibraryLoaded() {
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCWSTR>(&keepLibraryLoaded), &self);
}

void registerCommonControls() {
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                  ICC_WIN95_CLASSES | ICC_DATE_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
}

} // namespace

void openDashboard(std::u16string_view caption, std::uintptr_t parentWindow, std::int32_t hostValue) {
    const HWND parent = reinterpret_cast<HWND>(parentWindow);
    TFormPrincipal* form = nullptr;
    try {
        keepLibraryLoaded();
        registerCommonControls();
        installRegionalSettings(systemRegionalSettings());
        OpenDashboards& open = openDashboards();
        open.forms.push_back(std::make_unique<TFormPrincipal>(parent, forget)); // 1. child, visible
        form = open.forms.back().get();
        open.latest = form->hwnd(); // 2.
        pluginState().hostValue = hostValue;
        form->callSetLibOpen();                                                             // 3.
        SetWindowTextW(form->hwnd(), std::wstring(caption.begin(), caption.end()).c_str()); // 4.
        form->open(today());               // 5.-9. dates, getConfig, store selection, first refresh
        ShowWindow(form->hwnd(), SW_SHOW); // 10.
        BringWindowToTop(form->hwnd());
        // The keyboard starts in the dashboard, so that its keys (F5, Ctrl+P) work without a click.
        if (form->alive() && !IsChild(form->hwnd(), GetFocus())) SetFocus(form->hwnd());
    } catch (const std::exception& e) {
        ui::showInformation(form && form->alive() ? form->hwnd() : parent, e.what());
    } catch (...) {
        ui::showInformation(form && form->alive() ? form->hwnd() : parent,
                            "Erro inesperado ao abrir o painel.");
    }
}

void repositionDashboard() {
    const HWND window = openDashboards().latest;
    win::showWindow(window, win::ShowCommand::Hide);
    win::showWindow(window, win::ShowCommand::ShowMaximized);
}

} // namespace sorvane

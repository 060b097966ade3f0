// kvx-host.exe: plays the host application on Windows. Loads Sorvane_Win.dll, lists it, opens
// it, and exports SetLibOpen / ResetLibOpen (register convention) for the plug-in to call.
//
//   kvx-host.exe [--plugin PATH] [--open] [--screenshot FILE.png] [--quit-after SECONDS]
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <string>

#include "host/win32/KvxHostWindow.h"
#include "host/win32/PluginLibrary.h"
#include "host/win32/Screenshot.h"
#include "platform/ui/WideText.h"
#include "platform/win/RegisterCall.h"

// ---- the host's two functions: the host value arrives in EAX ---------------------------------

extern "C" {
[[gnu::used]] static void libOpened(std::int32_t hostValue) asm("kvxLibOpened");
[[gnu::used]] static void libClosed(std::int32_t hostValue) asm("kvxLibClosed");
static void libOpened(std::int32_t hostValue) {
    if (KvxHostWindow* w = KvxHostWindow::instance()) w->libOpened(hostValue);
    std::printf("SetLibOpen(%d)\n", int(hostValue));
    std::fflush(stdout);
}
static void libClosed(std::int32_t hostValue) {
    if (KvxHostWindow* w = KvxHostWindow::instance()) w->libClosed(hostValue);
    std::printf("ResetLibOpen(%d)\n", int(hostValue));
    std::fflush(stdout);
}

// The host value arrives in EAX; nothing is on the stack.
SORVANE_REGISTER_EXPORT_EAX(SetLibOpen, kvxLibOpened)
SORVANE_REGISTER_EXPORT_EAX(ResetLibOpen, kvxLibClosed)
}

namespace {

void say(const std::wstring& text) {
    std::fprintf(stderr, "kvx-host: %s\n", sorvane::ui::narrow(text).c_str());
    std::fflush(stderr);
}

struct Options {
    std::wstring plugin;
    bool open = false;
    std::wstring screenshot;
    double quitAfter = -1;
    bool valid = true;
};

Options parseOptions() {
    Options o;
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    for (int i = 1; argv && i < argc; ++i) {
        const std::wstring arg = argv[i];
        auto value = [&](std::wstring& out) {
            if (i + 1 < argc)
                out = argv[++i];
            else
                o.valid = false;
        };
        if (arg == L"--plugin") {
            value(o.plugin);
        } else if (arg == L"--open") {
            o.open = true;
        } else if (arg == L"--screenshot") {
            value(o.screenshot);
        } else if (arg == L"--quit-after") {
            std::wstring seconds;
            value(seconds);
            wchar_t* end = nullptr;
            o.quitAfter = std::wcstod(seconds.c_str(), &end);
            if (seconds.empty() || *end != L'\0' || o.quitAfter < 0) {
                say(L"valor inválido para --quit-after: " + seconds);
                o.valid = false;
            }
        } else {
            say(L"opção desconhecida: " + arg);
            o.valid = false;
        }
    }
    LocalFree(argv);
    return o;
}

std::wstring besideTheProgram(const wchar_t* name) {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return (std::filesystem::path(path).parent_path() / name).wstring();
}

// The state of a scripted run (--screenshot, --quit-after), reached from its timers.
struct ScriptedRun {
    HWND window = nullptr;
    std::wstring screenshot;
    UINT_PTR screenshotTimer = 0;
    UINT_PTR quitTimer = 0;
    bool opening = false;       // inside the plug-in's CallProc
    bool quitRequested = false; // the quit came while opening: the window closes once it returns
    int status = 0;
};

ScriptedRun& scriptedRun() {
    static ScriptedRun run;
    return run;
}

// Ends a message box of this thread (the plug-in's, shown while opening), so that its modal
// loop gives way.
BOOL CALLBACK endMessageBox(HWND w, LPARAM) {
    wchar_t cls[16] = {};
    if (IsWindowVisible(w) && GetClassNameW(w, cls, 16) && std::wcscmp(cls, L"#32770") == 0)
        EndDialog(w, IDOK);
    return TRUE;
}

void quitScriptedRun(ScriptedRun& run) {
    EnumThreadWindows(GetCurrentThreadId(), endMessageBox, 0);
    // Closing the window inside the plug-in's CallProc would pull its parent away under it.
    if (run.opening) {
        run.quitRequested = true;
    } else {
        SendMessageW(run.window, WM_CLOSE, 0, 0);
    }
}

void CALLBACK onScriptTimer(HWND, UINT, UINT_PTR id, DWORD) {
    ScriptedRun& run = scriptedRun();
    KillTimer(nullptr, id);
    if (id == run.screenshotTimer) {
        const std::wstring file = std::filesystem::absolute(run.screenshot).wstring();
        if (saveWindowImage(run.window, file)) {
            say(L"imagem da janela gravada em " + file);
        } else {
            say(L"não foi possível gravar a imagem em " + file);
            run.status = 3;
        }
        if (!run.quitTimer) quitScriptedRun(run);
    } else if (id == run.quitTimer) {
        quitScriptedRun(run);
    }
}

} // namespace

int main() {
    const Options options = parseOptions();
    if (!options.valid) return 64;
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);

    PluginLibrary plugin;
    std::wstring error;
    const std::wstring path = options.plugin.empty() ? besideTheProgram(L"Sorvane_Win.dll") : options.plugin;
    if (!PluginLibrary::load(path, plugin, error)) {
        say(error);
        return 1;
    }

    KvxHostWindow window(plugin);
    ShowWindow(window.hwnd(), SW_SHOW);
    UpdateWindow(window.hwnd()); // painted before the plug-in's first requests block the thread

    // The scripted run's timers count from the start and are armed before the plug-in opens.
    // They call back, so that they fire inside a modal loop too (a message box the plug-in shows
    // while opening).
    ScriptedRun& run = scriptedRun();
    run.window = window.hwnd();
    run.screenshot = options.screenshot;
    if (!options.screenshot.empty()) run.screenshotTimer = SetTimer(nullptr, 0, 400, onScriptTimer);
    if (options.quitAfter >= 0)
        run.quitTimer = SetTimer(nullptr, 0, UINT(options.quitAfter * 1000), onScriptTimer);

    if (options.open) {
        run.opening = true;
        const bool opened = window.openPlugin();
        run.opening = false;
        if (!opened) {
            say(L"o módulo não abriu a sua janela.");
            if (run.status == 0) run.status = 2;
        }
        if (run.quitRequested) SendMessageW(window.hwnd(), WM_CLOSE, 0, 0);
    }

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (TranslateAcceleratorW(window.hwnd(), window.accelerators(), &msg)) continue;
        if (IsDialogMessageW(window.hwnd(), &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return run.status;
}

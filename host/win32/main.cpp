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

    int status = 0;
    KvxHostWindow window(plugin);
    ShowWindow(window.hwnd(), SW_SHOW);
    UpdateWindow(window.hwnd());
    if (options.open && !window.openPlugin()) {
        say(L"o módulo não abriu a sua janela.");
        status = 2;
    }
    // Thread timers: the system chooses their ids.
    const UINT_PTR screenshotTimer = options.screenshot.empty() ? 0 : SetTimer(nullptr, 0, 400, nullptr);
    const UINT_PTR quitTimer =
        options.quitAfter >= 0 ? SetTimer(nullptr, 0, UINT(options.quitAfter * 1000), nullptr) : 0;

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_TIMER && msg.hwnd == nullptr && msg.wParam &&
            (msg.wParam == screenshotTimer || msg.wParam == quitTimer)) {
            KillTimer(nullptr, msg.wParam);
            if (msg.wParam == screenshotTimer) {
                const std::wstring file = std::filesystem::absolute(options.screenshot).wstring();
                if (saveWindowImage(window.hwnd(), file)) {
                    say(L"imagem da janela gravada em " + file);
                } else {
                    say(L"não foi possível gravar a imagem em " + file);
                    status = 3;
                }
                if (!quitTimer) SendMessageW(window.hwnd(), WM_CLOSE, 0, 0);
            } else {
                SendMessageW(window.hwnd(), WM_CLOSE, 0, 0);
            }
            continue;
        }
        if (TranslateAcceleratorW(window.hwnd(), window.accelerators(), &msg)) continue;
        if (IsDialogMessageW(window.hwnd(), &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return status;
}

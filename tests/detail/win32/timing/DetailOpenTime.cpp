// Times drill-downs in the Win32 dashboard as a user makes them: a click on a linked figure at
// its place on the panel, until the detail window's modal loop runs with the window shown and
// painted (the first timer message comes after the paint messages). Each window is closed by Esc.
//
//   detail-open-time URL USER PASSWORD_FILE CA_FILE DATE LABEL [TIMES]
// URL names the service by host name (https://localhost:PORT/velmora/v2/ovedra); DATE is the
// calculation date (YYYY-MM-DD); LABEL the figure ("Label6": the sales detail). Prints one line
// per click: milliseconds, rows loaded, the total line; and the memory the open window holds:
// the process's working set with the window shown less the same once it is closed, beside the
// answer's size (the request layer keeps the answer's text; the rows refer into it).
#include <windows.h>

#include <commctrl.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "client/Velmora.DB.h"
#include "dashboard/model/PanelTable.h"
#include "dashboard/win32/UPrincipal.h"
#include "platform/format/RegionalSettings.h"
#include "protocol/Routes.h"

using namespace sorvane;

namespace {

LARGE_INTEGER counterNow() {
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return t;
}

TFormPrincipal* dashboard = nullptr;
LARGE_INTEGER shownAt{};
int rowsShown = -1;
std::string totalShown;
double fitMs = 0;
double shownResidentMB = 0;
double answerMB = 0;

// The process's working set (its memory resident now), in MB of 10^6 bytes.
double residentMB() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    return double(counters.WorkingSetSize) / 1e6;
}

double msBetween(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return double(to.QuadPart - from.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

void CALLBACK windowShown(HWND, UINT, UINT_PTR timer, DWORD) {
    TfrmLocalizarPedido* detail = dashboard ? dashboard->detailWindow() : nullptr;
    if (!detail || !detail->alive()) return;
    KillTimer(nullptr, timer);
    shownAt = counterNow();
    rowsShown = ListView_GetItemCount(detail->DBGrid1().hwnd());
    totalShown = detail->totalLine();
    shownResidentMB = residentMB();
    const TDB* db = dashboard->model().Connection().FDB();
    answerMB = db ? double(db->LastMessage().size()) / 1e6 : 0;
    const LARGE_INTEGER fitFrom = counterNow();
    detail->FitGridColumns(); // once more, to see its share
    fitMs = msBetween(fitFrom, counterNow());
    PostMessageW(detail->DBGrid1().hwnd(), WM_KEYDOWN, VK_ESCAPE, 0);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 7) {
        std::fprintf(stderr,
                     "uso: detail-open-time URL USUARIO ARQUIVO_SENHA ARQUIVO_CA DATA LABEL [VEZES]\n");
        return 2;
    }
    const std::string url = argv[1];
    const auto colon = url.find(':', url.find("//"));
    const std::string port = url.substr(colon + 1, url.find('/', colon) - colon - 1);
    const auto ini = std::filesystem::temp_directory_path() / "sorvane-detail-open-time.ini";
    std::ofstream(ini) << "[General]\r\nURLBase=https://localhost/kvx\r\nStoreDefault=corvelo\r\n";
    _putenv_s("SORVANE_KVX_INI", ini.string().c_str());
    _putenv_s("SORVANE_SERVICE_PORT", port.c_str());
    _putenv_s("SORVANE_AUTH_USER", argv[2]);
    _putenv_s("SORVANE_AUTH_PASSWORD_FILE", argv[3]);
    _putenv_s("SORVANE_CA_FILE", argv[4]);
    const std::string date = argv[5];
    const std::string label = argv[6];
    const int times = argc > 7 ? std::atoi(argv[7]) : 3;

    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES | ICC_DATE_CLASSES};
    InitCommonControlsEx(&controls);
    installRegionalSettings(RegionalSettings::brazilian());
    const HWND host =
        CreateWindowExW(0, L"STATIC", L"KVX", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 1200,
                        760, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    auto form = std::make_unique<TFormPrincipal>(host, nullptr);
    dashboard = form.get();
    form->open(Date{std::chrono::year(std::atoi(date.substr(0, 4).c_str())),
                    std::chrono::month(unsigned(std::atoi(date.substr(5, 2).c_str()))),
                    std::chrono::day(unsigned(std::atoi(date.substr(8, 2).c_str())))});
    const int row = panelRowOfLabel(label);
    if (row < 0 || !panelRows()[std::size_t(row)].linked()) {
        std::fprintf(stderr, "%s não é um valor com detalhe\n", label.c_str());
        return 2;
    }
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    for (int i = 0; i < times; ++i) {
        rowsShown = -1;
        const double beforeMB = residentMB();
        SetTimer(nullptr, 0, 1, &windowShown);
        const RECT r = form->SC().figureRect(row);
        const LARGE_INTEGER clickedAt = counterNow();
        SendMessageW(form->SC().hwnd(), WM_LBUTTONUP, 0,
                     MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        if (rowsShown < 0) {
            std::fprintf(stderr, "a janela de detalhe não abriu\n");
            return 1;
        }
        const double ms = double(shownAt.QuadPart - clickedAt.QuadPart) * 1000.0 / double(frequency.QuadPart);
        std::printf("%s: %.0f ms, %d linhas, %s (colunas ajustadas em %.0f ms)\n", label.c_str(), ms,
                    rowsShown, totalShown.c_str(), fitMs);
        // Closed: the answer's text goes with the request layer's next answer, so the figure
        // is taken after a small request replaces it.
        form->model().Connection().FDB()->Get(protocol::kProbeRoute, true);
        const double closedMB = residentMB();
        const double window = shownResidentMB - closedMB;
        std::printf("memória da janela: %.1f MB = %.2f× a resposta (%.1f MB); processo antes do clique "
                    "%.1f MB, com a janela %.1f MB, depois %.1f MB\n",
                    window, answerMB > 0 ? window / answerMB : 0.0, answerMB, beforeMB, shownResidentMB,
                    closedMB);
    }
    // The load alone (request, answer read, rows into the table), in a window never shown.
    const DetailRequest request = form->model().detailRequest(panelRows()[std::size_t(row)].detailKind);
    for (int i = 0; i < times; ++i) {
        TfrmLocalizarPedido window(form->hwnd(), request.kind, 800, 600);
        const LARGE_INTEGER from = counterNow();
        window.GetData(request.kind, request.storeKey, request.firstDay, request.lastDay,
                       form->model().Connection());
        std::printf("GetData: %.0f ms\n", msBetween(from, counterNow()));
    }
    form.reset();
    DestroyWindow(host);
    return 0;
}

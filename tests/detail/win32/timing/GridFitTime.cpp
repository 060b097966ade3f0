// Times the Win32 detail grid's column fitting on the 100 000 sales rows the detail benchmarks
// load, in phases: the whole FitGridColumns of a shown grid; the widest values alone, measured
// through GDI as the grid measures them; and the same with a measure that costs nothing, which
// is the shared fitting code's own part.
//
//   grid-fit-time [TIMES]
// Prints the median of TIMES runs (default 5) of each phase, in milliseconds, and the widths.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "SalesAnswer.h"
#include "client/Velmora.DB.h"
#include "detail/model/DetailModel.h"
#include "detail/model/GridFit.h"
#include "detail/win32/DetailGrid.h"
#include "platform/format/RegionalSettings.h"
#include "platform/json/Json.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/WideText.h"

#include "Stopwatch.h"

using namespace sorvane;

namespace {

struct NoActions : DetailGridActions {
    void columnTitleClicked(int, POINT) override {}
};

} // namespace

int main(int argc, char** argv) {
    const int times = std::max(1, argc > 1 ? std::atoi(argv[1]) : 5);
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    installRegionalSettings(RegionalSettings::brazilian());

    std::string body = salesBody();
    body.reserve(body.size() + json::parsePadding());
    TDB db("https://localhost/velmora/v2/ovedra", "", "", "Velmora");
    DetailModel model;
    model.load("BalVendas", db.ParseResponse(std::move(body)));
    TMemTable* table = model.boundTable();
    if (!table || table->storedRowCount() != kRows) {
        std::fprintf(stderr, "as linhas não foram carregadas\n");
        return 1;
    }

    const HWND window = CreateWindowExW(0, L"STATIC", L"grade", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1000,
                                        600, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    const ui::Font font = ui::makeFont({L"Tahoma", 8});
    NoActions actions;
    TDetailGrid grid(window, 1, font.get(), actions);
    MoveWindow(grid.hwnd(), 0, 0, 980, 560, TRUE);
    grid.setTable(table);

    const double whole = medianMs(times, [&] { grid.fitColumns(); });

    const ui::WindowDc screen(grid.hwnd());
    const ui::Selection use(screen.dc(), font.get());
    std::vector<int> widths;
    const double gdi = medianMs(times, [&] {
        widths = widestValueWidths(*table, [&](std::string_view text) {
            SIZE extent{0, 0};
            const std::wstring w = ui::wide(text);
            GetTextExtentPoint32W(screen.dc(), w.c_str(), int(w.size()), &extent);
            return int(extent.cx);
        });
    });
    const double model_ = medianMs(times, [&] {
        widestValueWidths(*table, [](std::string_view text) { return int(text.size()) * 7; });
    });

    std::printf("%d linhas: FitGridColumns %.1f ms; maiores valores com GDI %.1f ms; "
                "sem medir (código comum) %.1f ms\nlarguras:",
                kRows, whole, gdi, model_);
    for (int w : widths)
        std::printf(" %d", w);
    std::printf("\n");
    DestroyWindow(window);
    return 0;
}

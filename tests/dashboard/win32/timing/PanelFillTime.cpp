// Times fillPanel in the Win32 dashboard as a refresh or a store change runs it, with the
// panel on screen: the fill, and the paint that the message loop makes of it afterwards, in
// simple and comparison mode, refilling the same store or alternating between two stores (so
// that every figure text changes).
//
//   panel-fill-time [TIMES]
// Prints the median of TIMES fills (default 200) per case, in milliseconds.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dashboard/model/PanelTable.h"
#include "dashboard/win32/UPrincipal.h"
#include "platform/format/RegionalSettings.h"
#include "shell/StoreTable.h"

#include "Stopwatch.h"

using namespace sorvane;

namespace {

// The eight stores' records; scale sets the two views apart, so that their difference (what
// the comparison mode shows) differs from store to store as well.
void loadRecords(TVelmoraView& view, double scale) {
    view.emptyTable();
    const auto fields = balanceFields();
    for (const Store& s : stores()) {
        view.append();
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const std::string name(fields[i].name);
            if (name == "cd")
                view.fieldByName(name).setAsString(s.code);
            else if (fields[i].type == TFieldType::Float)
                view.fieldByName(name).setAsFloat((double(i) * 1234.567 + s.position * 98.76 + 1) * scale *
                                                  ((i % 7) ? 1 : -1));
        }
        view.post();
    }
}

void pumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

} // namespace

int main(int argc, char** argv) {
    const int times = std::max(1, argc > 1 ? std::atoi(argv[1]) : 200);
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES | ICC_DATE_CLASSES};
    InitCommonControlsEx(&controls);
    installRegionalSettings(RegionalSettings::brazilian());
    const HWND host =
        CreateWindowExW(0, L"STATIC", L"KVX", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 1200,
                        760, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    TFormPrincipal form(host, nullptr);
    DashboardModel& model = form.model();
    loadRecords(model.rvBalancete(), 1.0);
    loadRecords(model.rvBalancete2(), 0.75);
    pumpMessages();

    for (const bool comparing : {false, true})
        for (const bool changing : {false, true}) {
            int store = 3;
            const auto select = [&] {
                const DashboardInputs inputs{std::chrono::year(2019) / 9 / 18,
                                             std::chrono::year(2019) / 8 / 31, comparing, store};
                form.showInputs(inputs);
                model.setInputs(inputs);
                model.getFilter(model.rvBalancete());
                model.getFilter(model.rvBalancete2());
                pumpMessages(); // the side bar's own repaint is not the fill's
            };
            select();
            model.fillPanel(form);
            pumpMessages();
            std::vector<double> fill, paint;
            for (int i = 0; i < times; ++i) {
                if (changing) {
                    store = store == 3 ? 4 : 3;
                    select();
                }
                const double from = nowMs();
                model.fillPanel(form);
                const double filled = nowMs();
                UpdateWindow(form.SC().hwnd()); // the paint the message loop makes next
                const double painted = nowMs();
                fill.push_back(filled - from);
                paint.push_back(painted - filled);
                pumpMessages();
            }
            std::sort(fill.begin(), fill.end());
            std::sort(paint.begin(), paint.end());
            const double f = fill[fill.size() / 2], p = paint[paint.size() / 2];
            std::printf(
                "comparativo=%d troca de loja=%d: preenchimento %.2f ms + pintura %.2f ms = %.2f ms\n",
                int(comparing), int(changing), f, p, f + p);
        }
    return 0;
}

/*
 * Shows a two-item context menu at a screen point, waits for the choice and turns its command id
 * into a chart kind.
 */
#include "dashboard/win32/charts/FigureMenu.h"

#include "dashboard/model/DashboardTexts.h"
#include "platform/ui/WideText.h"

namespace sorvane {
namespace {

// Ids start at 1 because TrackPopupMenu with TPM_RETURNCMD returns 0 for a dismissed menu.
enum ItemId : UINT { kTrend = 1, kStores };

} // namespace

std::optional<FigureChart> TFigureMenu::popup(HWND owner, POINT screen, bool trendOffered) {
    const HMENU menu = CreatePopupMenu();
    if (!menu) return std::nullopt;
    AppendMenuW(menu, MF_STRING | (trendOffered ? 0 : MF_GRAYED), kTrend, ui::wide(kTrendMenuItem).c_str());
    AppendMenuW(menu, MF_STRING, kStores, ui::wide(kCompareStoresMenuItem).c_str());
    // Set before TrackPopupMenu, which returns only once the menu has closed.
    open_ = menu;
    const UINT chosen = UINT(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, screen.x,
                                            screen.y, 0, owner, nullptr));
    open_ = nullptr;
    DestroyMenu(menu);
    switch (chosen) {
    case kTrend:
        return FigureChart::Trend;
    case kStores:
        return FigureChart::Stores;
    }
    return std::nullopt;
}

} // namespace sorvane

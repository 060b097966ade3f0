#pragma once
// The context menu of a panel figure (a right click): "Evolução nos últimos 13 meses" and
// "Comparar lojas". The evolution is offered only while a store is chosen.
#include <windows.h>

#include <optional>

namespace sorvane {

enum class FigureChart { Trend, Stores };

class TFigureMenu {
public:
    // Opens the menu at a screen point and returns the choice; none when it was dismissed.
    std::optional<FigureChart> popup(HWND owner, POINT screen, bool trendOffered);
    // The menu while it is open (null otherwise), for tests reading its items.
    HMENU openMenu() const { return open_; }

private:
    HMENU open_ = nullptr;
};

} // namespace sorvane

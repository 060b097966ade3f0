#pragma once
// The record navigator DBNavigator2 on Windows: four flat buttons (first, previous, next and
// last row of the bound table) drawn by the program, each with its hint as a tool tip, and
// beside them the flat "Exportar" button that writes the visible rows to a spreadsheet.
#include <array>

#include "platform/ui/ToolTips.h"
#include "platform/ui/Win32Window.h"

namespace sorvane {

class NavigatorActions {
public:
    virtual ~NavigatorActions() = default;
    virtual void navigatorClicked(int button) = 0; // by its place in navigatorButtons()
    virtual void exportClicked() = 0;
};

class TNavigator : public ui::Win32Window {
public:
    // Design pixels: the four row buttons, then the export button; the bar gives kWidth.
    static constexpr int kButtonsWidth = 172, kExportWidth = 60;
    static constexpr int kWidth = kButtonsWidth + kExportWidth, kHeight = 23;

    TNavigator(HWND parent, NavigatorActions& actions);

    HWND button(int index) const { return buttons_.at(std::size_t(index)); }
    HWND exportButton() const { return export_; }
    HWND toolTips() const { return toolTips_.hwnd(); }

protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void layout();
    void draw(const DRAWITEMSTRUCT& item) const;

    NavigatorActions& actions_;
    std::array<HWND, 4> buttons_{};
    HWND export_ = nullptr;
    ui::ToolTips toolTips_;
};

} // namespace sorvane

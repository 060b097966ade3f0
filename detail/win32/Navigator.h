#pragma once
// The record navigator DBNavigator2 on Windows: four flat buttons (first, previous, next and
// last row of the bound table) drawn by the program, each with its hint as a tool tip.
#include <array>

#include "platform/ui/Win32Window.h"

namespace sorvane {

class NavigatorActions {
public:
    virtual ~NavigatorActions() = default;
    virtual void navigatorClicked(int button) = 0; // by its place in navigatorButtons()
};

class TNavigator : public ui::Win32Window {
public:
    static constexpr int kWidth = 172, kHeight = 23; // design pixels

    TNavigator(HWND parent, NavigatorActions& actions);

    HWND button(int index) const { return buttons_.at(std::size_t(index)); }
    HWND toolTips() const { return toolTips_; }

protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void layout();
    void draw(const DRAWITEMSTRUCT& item) const;

    NavigatorActions& actions_;
    std::array<HWND, 4> buttons_{};
    HWND toolTips_ = nullptr;
};

} // namespace sorvane

#pragma once
// The dashboard's white scrolling figure panel (Panel2 with the scroll box SC), drawn by the
// program from the panel table: the six section pictures (heading bars, banded rows, captions),
// the 145 figures right-aligned at their column's edge in their colours, the 21 percentages and
// "(%)". Linked figures show the hand cursor and report a click; a right click on any figure
// asks for its context menu.
#include <array>
#include <memory>
#include <optional>
#include <string_view>

#include "dashboard/model/PanelFigures.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Win32Window.h"

namespace sorvane {

class FigurePanelActions {
public:
    virtual ~FigurePanelActions() = default;
    virtual void figureClicked(int row) = 0; // a linked figure, by its row in panelRows()
    // A right click on any figure: its context menu, at a screen point.
    virtual void figureMenuRequested(int row, POINT screen) = 0;
};

class TFigurePanel : public ui::Win32Window {
public:
    TFigurePanel(HWND parent, FigurePanelActions& actions);

    // Every ordinary figure (tag 10) "0,00"; painted with the figures that follow.
    void clearFigures();
    void showFigures(const PanelFigures& figures);

    // What the panel draws now (empty texts until the first fill).
    const PanelFigures& figures() const { return figures_; }
    // The text and colour drawn for a figure or percentage label ("Label3", "lf1"); null when
    // there is no such label.
    const LabelText* label(std::string_view name) const;
    // The linked figure under a point of the panel's client area, or -1.
    int linkAt(POINT client) const;
    // Any figure drawn under a point of the panel's client area, or -1.
    int figureAt(POINT client) const;
    // Where a figure is drawn, in client coordinates (after scrolling).
    RECT figureRect(int row) const;
    POINT scrollPosition() const { return {scrollX_, scrollY_}; }

protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void paint();
    void drawPictures(HDC dc) const;
    void drawFigures(HDC dc) const;
    void measureFigures();
    void updateScrollBars();
    void scrollTo(int x, int y);
    void onScroll(int bar, WPARAM wParam);

    FigurePanelActions& actions_;
    PanelFigures figures_;
    std::array<RECT, kPanelRowCount> figureRects_{}; // content coordinates
    ui::Font captionFont_, captionBold_, headingFont_, percentFont_;
    std::array<ui::Font, 8> figureFonts_;    // by Emphasis flags
    std::unique_ptr<ui::MemoryDc> pictures_; // the six pictures over the white panel, drawn once
    std::unique_ptr<ui::MemoryDc> buffer_;   // the back buffer of a paint, of bufferSize_
    SIZE bufferSize_{0, 0};
    int scrollX_ = 0, scrollY_ = 0;
};

} // namespace sorvane

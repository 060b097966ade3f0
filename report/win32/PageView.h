#pragma once
// The preview's page area: the sheet at the chosen zoom on a grey desk, centred when it is
// smaller than the area, scrolled with the scroll bars, the wheel and the keys otherwise.
// Drawn by GDI from the display list on every paint, off-screen first.
#include <optional>

#include "platform/ui/Win32Window.h"
#include "report/model/DisplayList.h"

namespace sorvane::report {

class PageViewActions {
public:
    virtual ~PageViewActions() = default;
    virtual void zoomStep(bool in) = 0; // Ctrl + wheel
};

class TPageView : public ui::Win32Window {
public:
    TPageView(HWND parent, PageViewActions& actions);

    // The page to show; its sheet keeps the scroll position when the size stays.
    void showPage(DisplayList page);
    const DisplayList& page() const { return page_; }

    void setZoom(int percent);
    int zoom() const { return zoom_; }
    // The zoom at which the sheet's width, or the whole sheet, fits the area.
    int fitWidthZoom() const;
    int fitPageZoom() const;

    // Scrolls so that a box of the sheet (mm) is in view.
    void reveal(const RectMm& box);
    // Where the sheet is drawn, in client coordinates.
    RECT sheetRect() const;
    POINT scrollPosition() const { return {scrollX_, scrollY_}; }
    // Scrolls by a key's move (arrows, page up/down, home/end); false for other keys.
    bool scrollKey(WPARAM key);

protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    SIZE sheetPixels(int zoom) const;
    SIZE contentSize() const;
    void paint();
    void updateScrollBars();
    void scrollTo(int x, int y);
    void onScroll(int bar, WPARAM wParam);

    PageViewActions& actions_;
    DisplayList page_;
    int zoom_ = 100;
    int scrollX_ = 0, scrollY_ = 0;
};

} // namespace sorvane::report

#pragma once
// The all-stores grid on Windows, in the figure panel's place: a heading with the date(s), the
// button "Exportar" and a report-style list view of every panel row with one column per store
// and the group's "Consolidado", as the model worked it out. Section lines are drawn in their
// heading colour with white text, figures right-aligned in their colours (negatives red as in
// the panel), bold captions and the Consolidado column in bold.
#include <windows.h>

#include <commctrl.h>

#include <string>

#include "dashboard/model/AllStores.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/ToolTips.h"
#include "platform/ui/Win32Window.h"

namespace sorvane {

class TAllStoresView : public ui::Win32Window {
public:
    explicit TAllStoresView(HWND parent);

    // Shows this grid (kept for the export).
    void showGrid(AllStoresGrid grid);
    const AllStoresGrid& grid() const { return grid_; }

    HWND list() const { return list_; }
    HWND exportButton() const { return export_; }
    // The text the list holds at a line and column (column 0 the caption).
    std::string cellText(int line, int column) const;

    // "Exportar": asks where, proposing the export's name in the documents folder, and writes
    // the workbook there; a failure reaches the user in an error box.
    void exportGrid();

protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void layout();
    void paint();
    LRESULT customDraw(NMLVCUSTOMDRAW& draw) const;

    AllStoresGrid grid_;
    HWND list_ = nullptr;
    HWND export_ = nullptr;
    ui::ToolTips toolTips_;
    ui::Font headingFont_, buttonFont_, cellFont_, boldFont_;
};

} // namespace sorvane

#pragma once
// The report's display list drawn with GDI: the same page on the preview's screen, on a
// printer and into the JPEG export's bitmap. Fonts are the designed families, or their metric
// match when the system lacks them; sizes follow the sheet's scale, not the device's DPI, so
// a page looks the same at every zoom and on every device.
#include <windows.h>

#include "report/model/DisplayList.h"

namespace sorvane::report {

// Where the sheet lands on the device, in device units; the sheet is stretched to fill it.
struct SheetPlacement {
    double left = 0, top = 0, width = 0, height = 0;
};

// Draws every item of list in order onto dc. The device context's state (objects, clip,
// colours, modes) is as before afterwards.
void paintDisplayList(HDC dc, const DisplayList& list, const SheetPlacement& sheet);

// Builds the report's display list with options and draws it.
void paintReport(HDC dc, const Report& report, const SheetPlacement& sheet,
                 const DisplayOptions& options = {});

// The installed font family GDI uses for a designed one: the first of fontFamiliesFor that the
// system has, else the last of them (GDI then substitutes its own).
std::wstring installedFamily(const std::string& family);

} // namespace sorvane::report

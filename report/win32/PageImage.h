#pragma once
// The report's sheet drawn into a bitmap of its size at a resolution: for the JPEG export and
// for copying the page to the clipboard; and a blank bitmap for other drawings (a chart).
#include <windows.h>

#include "platform/ui/Gdi.h"
#include "report/model/DisplayList.h"

namespace sorvane::report {

// A 24-bit top-down bitmap whose pixels the program can read.
struct PageImage {
    ui::Bitmap bitmap;
    int width = 0;
    int height = 0;
    int stride = 0;                      // bytes per row (rows are padded to four bytes)
    const unsigned char* bits = nullptr; // blue, green, red per pixel; owned by bitmap
};

// The sheet at dpi (its size in mm at that resolution), white paper first. Throws
// ExportError when the system cannot make the bitmap.
PageImage renderPageImage(const Report& report, double dpi, const DisplayOptions& options = {});

// A white bitmap of width x height pixels at dpi, to draw on. Throws ExportError when the
// system cannot make it.
PageImage blankImage(int width, int height, double dpi);

// A display list's sheet at dpi, white paper first.
PageImage renderImage(const DisplayList& list, double dpi);

// Pixels of a sheet's size at dpi.
SIZE sheetImageSize(const SizeMm& sheet, double dpi);
inline SIZE pageImageSize(const Report& report, double dpi) {
    return sheetImageSize(report.paperSize, dpi);
}

} // namespace sorvane::report

/*
 * Creates 24-bit bitmaps in memory and draws display lists into them. renderPageImage builds the
 * list, renderImage works out the pixel size, and blankImage makes the white bitmap that is then
 * painted on. The bits pointer leads into the bitmap's own memory, so it is good only while that
 * bitmap lives.
 */
#include "report/win32/PageImage.h"

#include <cmath>

#include "report/model/SafeWrite.h"
#include "report/win32/GdiPainter.h"

namespace sorvane::report {

// A4 at 300 dpi: 210 / 25.4 * 300 is 2480.3 and 297 / 25.4 * 300 is 3507.9, which gives 2480 x
// 3508 pixels.
SIZE sheetImageSize(const SizeMm& sheet, double dpi) {
    return {LONG(std::lround(sheet.width / 25.4 * dpi)), LONG(std::lround(sheet.height / 25.4 * dpi))};
}

PageImage renderPageImage(const Report& report, double dpi, const DisplayOptions& options) {
    return renderImage(buildDisplayList(report, options), dpi);
}

PageImage blankImage(int width, int height, double dpi) {
    PageImage image;
    image.width = width;
    image.height = height;
    // Rounds the row up to a multiple of four bytes, as GDI lays it out: 5 pixels take 15 bytes
    // and get 16.
    image.stride = ((image.width * 3) + 3) & ~3;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = image.width;
    info.bmiHeader.biHeight = -image.height; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    // An inch is 0.0254 m, so 300 dpi becomes 11811 pixels per metre.
    const int pixelsPerMetre = int(std::lround(dpi / 0.0254));
    info.bmiHeader.biXPelsPerMeter = pixelsPerMetre;
    info.bmiHeader.biYPelsPerMeter = pixelsPerMetre;
    void* bits = nullptr;
    const ui::CompatibleDc dc(nullptr);
    image.bitmap.reset(CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!image.bitmap || !dc.get() || !bits)
        throw ExportError("Não há memória suficiente para desenhar a imagem (" + std::to_string(image.width) +
                          " × " + std::to_string(image.height) + " pontos).");
    image.bits = static_cast<const unsigned char*>(bits);
    {
        // The inner block ends the selection before the image is returned, since a bitmap can be
        // selected into just one device context at a time.
        const ui::Selection selected(dc.get(), image.bitmap.get());
        const RECT all{0, 0, image.width, image.height};
        FillRect(dc.get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        GdiFlush();
    }
    return image;
}

PageImage renderImage(const DisplayList& list, double dpi) {
    const SIZE size = sheetImageSize(list.sheet, dpi);
    PageImage image = blankImage(int(size.cx), int(size.cy), dpi);
    const ui::CompatibleDc dc(nullptr);
    {
        const ui::Selection selected(dc.get(), image.bitmap.get());
        // The sheet is stretched over the whole rounded pixel size, so rounding leaves no
        // unpainted strip at the edges.
        paintDisplayList(dc.get(), list, {0, 0, double(image.width), double(image.height)});
        GdiFlush(); // the pixels are read directly afterwards
    }
    return image;
}

} // namespace sorvane::report

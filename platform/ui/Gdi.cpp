/*
 * Turns design pixels and point sizes into device pixels through one DPI value, which is read on
 * first use and then kept for the life of the process.
 */
#include "platform/ui/Gdi.h"

#include <string>

namespace sorvane::ui {

int systemDpi() {
    static const int dpi = [] {
        const WindowDc screen(nullptr);
        const int value = screen.dc() ? GetDeviceCaps(screen.dc(), LOGPIXELSY) : 0;
        return value > 0 ? value : 96;
    }();
    return dpi;
}

int scaled(int designPixels) {
    return MulDiv(designPixels, systemDpi(), 96);
}

Font makeFont(const FontSpec& spec) {
    const std::wstring face(spec.face);
    // A negative height asks for character height, not cell height: 9 points at 96 dpi give -12.
    return Font(CreateFontW(-MulDiv(spec.points, systemDpi(), 72), 0, 0, 0, spec.bold ? FW_BOLD : FW_NORMAL,
                            spec.italic, spec.underline, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                            face.c_str()));
}

} // namespace sorvane::ui

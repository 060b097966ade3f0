/*
 * Copies a window's rectangle from the screen into a bitmap, then has GDI+ encode that bitmap as a
 * PNG file. Because the source is the screen, whatever covers the window is in the picture too.
 */
#include "host/win32/Screenshot.h"

#include <gdiplus.h>

#include <memory>
#include <vector>

#include "platform/ui/Gdi.h"

namespace {

bool pngEncoder(CLSID& clsid) {
    UINT count = 0, size = 0;
    if (Gdiplus::GetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0) return false;
    // The size in bytes exceeds count structures, because the strings they point to lie in the
    // same buffer.
    std::vector<unsigned char> buffer(size);
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (Gdiplus::GetImageEncoders(count, size, encoders) != Gdiplus::Ok) return false;
    for (UINT i = 0; i < count; ++i) {
        if (std::wstring(encoders[i].MimeType) == L"image/png") {
            clsid = encoders[i].Clsid;
            return true;
        }
    }
    return false;
}

} // namespace

bool saveWindowImage(HWND window, const std::wstring& path) {
    RECT r;
    if (!GetWindowRect(window, &r)) return false;
    const int width = r.right - r.left, height = r.bottom - r.top;
    const sorvane::ui::WindowDc screen(nullptr);
    const sorvane::ui::CompatibleDc copy(screen.dc());
    const sorvane::ui::Bitmap bitmap(CreateCompatibleBitmap(screen.dc(), width, height));
    {
        // The scope deselects the bitmap before GDI+ reads it: a bitmap still selected into a
        // device context must not be handed over.
        const sorvane::ui::Selection use(copy.get(), bitmap.get());
        if (!BitBlt(copy.get(), 0, 0, width, height, screen.dc(), r.left, r.top, SRCCOPY)) return false;
    }
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return false;
    bool saved = false;
    {
        // The scope destroys the image before GdiplusShutdown, after which no GDI+ object may be
        // used.
        CLSID png;
        Gdiplus::Bitmap image(bitmap.get(), nullptr);
        saved = pngEncoder(png) && image.Save(path.c_str(), &png, nullptr) == Gdiplus::Ok;
    }
    Gdiplus::GdiplusShutdown(token);
    return saved;
}

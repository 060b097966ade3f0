#pragma once
// RAII holders for GDI objects and device contexts, and the system's DPI for scaling design
// pixels and point sizes.
#include <windows.h>

#include <string_view>
#include <utility>

namespace sorvane::ui {

// Owns a GDI object (pen, brush, font, bitmap, region) and deletes it.
template <typename Handle> class GdiObject {
public:
    GdiObject() = default;
    explicit GdiObject(Handle h) : h_(h) {}
    ~GdiObject() { reset(); }
    GdiObject(GdiObject&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
    GdiObject& operator=(GdiObject&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, nullptr);
        }
        return *this;
    }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;

    Handle get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }
    void reset(Handle h = nullptr) {
        if (h_) DeleteObject(h_);
        h_ = h;
    }

private:
    Handle h_ = nullptr;
};

using Font = GdiObject<HFONT>;
using Brush = GdiObject<HBRUSH>;
using Pen = GdiObject<HPEN>;
using Bitmap = GdiObject<HBITMAP>;

// Selects an object into a device context for the holder's life.
class Selection {
public:
    Selection(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
    ~Selection() { SelectObject(dc_, old_); }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

// BeginPaint / EndPaint.
class PaintDc {
public:
    explicit PaintDc(HWND hwnd) : hwnd_(hwnd), dc_(BeginPaint(hwnd, &ps_)) {}
    ~PaintDc() { EndPaint(hwnd_, &ps_); }
    PaintDc(const PaintDc&) = delete;
    PaintDc& operator=(const PaintDc&) = delete;
    HDC dc() const { return dc_; }
    const RECT& dirty() const { return ps_.rcPaint; }

private:
    HWND hwnd_;
    PAINTSTRUCT ps_{};
    HDC dc_;
};

// GetDC / ReleaseDC (null window: the screen).
class WindowDc {
public:
    explicit WindowDc(HWND hwnd) : hwnd_(hwnd), dc_(GetDC(hwnd)) {}
    ~WindowDc() {
        if (dc_) ReleaseDC(hwnd_, dc_);
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    HDC dc() const { return dc_; }

private:
    HWND hwnd_;
    HDC dc_;
};

// A device context made by CreateCompatibleDC, deleted with DeleteDC.
class CompatibleDc {
public:
    explicit CompatibleDc(HDC like) : dc_(CreateCompatibleDC(like)) {}
    ~CompatibleDc() {
        if (dc_) DeleteDC(dc_);
    }
    CompatibleDc(const CompatibleDc&) = delete;
    CompatibleDc& operator=(const CompatibleDc&) = delete;
    HDC get() const { return dc_; }

private:
    HDC dc_;
};

// An off-screen surface compatible with `dc`, `width` x `height`, for flicker-free painting.
class MemoryDc {
public:
    MemoryDc(HDC dc, int width, int height)
        : dc_(dc), bitmap_(CreateCompatibleBitmap(dc, width, height)), selection_(dc_.get(), bitmap_.get()) {}
    HDC dc() const { return dc_.get(); }

private:
    CompatibleDc dc_; // declared first: deleted last, after the bitmap is selected out
    Bitmap bitmap_;
    Selection selection_;
};

// Dots per inch of the screen as the system reports it (96 when unknown).
int systemDpi();
// A length in design pixels (drawn for 96 dpi) at the system's DPI.
int scaled(int designPixels);

struct FontSpec {
    std::wstring_view face;
    int points;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};
// The font at the system's DPI.
Font makeFont(const FontSpec& spec);

inline COLORREF rgb(unsigned char r, unsigned char g, unsigned char b) {
    return RGB(r, g, b);
}

} // namespace sorvane::ui

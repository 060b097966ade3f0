/*
 * Draws a green pattern into a memory bitmap of fixed size and stretches it over the area asked
 * for. The pattern is built in layers, gradient first, then curves, then hatching, so each one
 * covers the one before. Nothing is kept between calls: the whole picture is drawn again each
 * time.
 */
#include "dashboard/win32/Background.h"

#include <algorithm>
#include <array>
#include <random>

#include "platform/ui/Gdi.h"

namespace sorvane {
namespace {

constexpr int kDesignWidth = 600;
constexpr int kDesignHeight = 400;

// t = 0 gives a and t = 1 gives b; fractions are cut off. At y = 100 the gradient calls it with t
// = 0.5, which turns (6, 48, 30) and (12, 74, 44) into (9, 61, 37).
COLORREF mix(COLORREF a, COLORREF b, double t) {
    auto channel = [t](int x, int y) { return static_cast<BYTE>(x + (y - x) * t); };
    return RGB(channel(GetRValue(a), GetRValue(b)), channel(GetGValue(a), GetGValue(b)),
               channel(GetBValue(a), GetBValue(b)));
}

// The picture at its design size: a diagonal gradient, sweeping light green curves and a fine
// dark hatching. The same on every call (fixed seed).
void drawPattern(HDC dc) {
    const COLORREF dark = RGB(4, 36, 22), middle = RGB(12, 74, 44), deep = RGB(6, 48, 30);
    for (int y = 0; y < kDesignHeight; y += 2) {
        const double t = double(y) / kDesignHeight;
        const COLORREF c = t < 0.5 ? mix(deep, middle, t * 2) : mix(middle, dark, (t - 0.5) * 2);
        const ui::Brush band(CreateSolidBrush(c));
        const RECT r{0, y, kDesignWidth, y + 2};
        FillRect(dc, &r, band.get());
    }
    // Every number drawn moves the generator on, so adding, removing or reordering a draw changes
    // all the curves after it.
    std::mt19937 random(8);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < 26; ++i) {
        const int g = 120 + int(70 * unit(random));
        const ui::Pen pen(CreatePen(PS_SOLID, 1 + int(2 * unit(random)), RGB(30, g, 70)));
        const ui::Selection use(dc, pen.get());
        const std::array<POINT, 4> curve{
            {{-10, LONG(unit(random) * kDesignHeight)},
             {LONG(unit(random) * kDesignWidth), LONG(unit(random) * kDesignHeight)},
             {LONG(unit(random) * kDesignWidth), LONG(unit(random) * kDesignHeight)},
             {kDesignWidth + 10, LONG(unit(random) * kDesignHeight)}}};
        PolyBezier(dc, curve.data(), DWORD(curve.size()));
    }
    const ui::Pen hatch(CreatePen(PS_SOLID, 1, RGB(3, 30, 18)));
    const ui::Selection use(dc, hatch.get());
    // Starting 400 left of the picture lets the 45-degree lines reach the lower left corner too:
    // the one from x = -202 enters the left edge at y = 202.
    for (int x = -kDesignHeight; x < kDesignWidth; x += 6) {
        MoveToEx(dc, x, 0, nullptr);
        LineTo(dc, x + kDesignHeight, kDesignHeight);
    }
}

} // namespace

void paintBackground(HDC dc, const RECT& area) {
    const ui::MemoryDc picture(dc, kDesignWidth, kDesignHeight);
    drawPattern(picture.dc());
    SetStretchBltMode(dc, HALFTONE);
    StretchBlt(dc, area.left, area.top, std::max<LONG>(1, area.right - area.left),
               std::max<LONG>(1, area.bottom - area.top), picture.dc(), 0, 0, kDesignWidth, kDesignHeight,
               SRCCOPY);
}

} // namespace sorvane

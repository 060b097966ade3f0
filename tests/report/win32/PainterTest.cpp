// The GDI painter of the display list: the designed fonts or their metric matches, texts
// aligned, clipped and coloured in their cells, fills and lines where the list puts them, and
// the balance page's figures inside their cells in their colours.
#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <optional>

#include "platform/format/RegionalSettings.h"
#include "platform/ui/Gdi.h"
#include "report/win32/GdiPainter.h"
#include "report/win32/PageImage.h"
#include "tests/report/ReportFixtures.h"

using namespace sorvane;
using namespace sorvane::report;
using namespace sorvane::report::testing;

namespace {

// The tests here render at this resolution and read the pixels back, so their tolerances in mm are
// really pixel counts: 1 mm is about 11.8 pixels and 0.1 mm little more than one. A lower value
// would make the same tolerances finer than the raster can show.
constexpr double kDpi = 300.0;

struct Rgb {
    int r, g, b;
};

// Rows are `stride` bytes apart and pixels three bytes, stored blue, green, red, hence the
// reversed order in the result. There is no range check: x and y must lie inside the image, which
// inkIn ensures by clamping and the direct callers by staying on the sheet.
Rgb pixel(const PageImage& image, int x, int y) {
    const unsigned char* p = image.bits + std::size_t(y) * std::size_t(image.stride) + std::size_t(x) * 3;
    return {p[2], p[1], p[0]};
}

// Rounds to the nearest pixel: 10 mm gives 118.11 and so 118, 70 mm gives 826.77 and so 827.
int toPixel(double mm) {
    return int(std::lround(mm / 25.4 * kDpi));
}

// Compares channel by channel and the tolerance is inclusive, so 0 asks for exactly the same
// colour.
bool similar(const Rgb& a, const Colour& b, int tolerance) {
    return std::abs(a.r - b.red()) <= tolerance && std::abs(a.g - b.green()) <= tolerance &&
           std::abs(a.b - b.blue()) <= tolerance;
}

// The box (in mm) of the pixels inside `area` that differ clearly from `background`, and the
// darkest of them.
struct Ink {
    std::optional<RectMm> box;
    Rgb darkest{255, 255, 255};
};
// Scans the area pixel by pixel after clamping it to the image. With no differing pixel the box
// stays empty and the darkest colour white, so callers test the box before they use it.
Ink inkIn(const PageImage& image, const RectMm& area, const Colour& background) {
    Ink ink;
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN, darkest = INT_MAX;
    const int x0 = std::max(0, toPixel(area.left)), x1 = std::min(image.width, toPixel(area.right()));
    const int y0 = std::max(0, toPixel(area.top)), y1 = std::min(image.height, toPixel(area.bottom()));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Rgb p = pixel(image, x, y);
            // A pixel counts once a single channel is more than 60 away from the background. The
            // faint rim of smoothed glyphs drops out, which keeps the box close to the strokes.
            if (similar(p, background, 60)) continue;
            // Right and bottom are exclusive, one past the last inked pixel, so that right - left
            // is the width: a single column at x = 118 gives 118 and 119, a width of 1.
            left = std::min(left, x), right = std::max(right, x + 1);
            top = std::min(top, y), bottom = std::max(bottom, y + 1);
            // The channel sum finds the core of a stroke rather than its blended edge: on white,
            // pure red sums to 255 while half-blended red (255, 128, 128) sums to 511.
            if (p.r + p.g + p.b < darkest) darkest = p.r + p.g + p.b, ink.darkest = p;
        }
    // Without ink, left is still INT_MAX and right INT_MIN. The test keeps these start values out
    // of the subtraction below, which would overflow.
    if (left <= right && left != INT_MAX)
        ink.box = RectMm{left * 25.4 / kDpi, top * 25.4 / kDpi, (right - left) * 25.4 / kDpi,
                         (bottom - top) * 25.4 / kDpi};
    return ink;
}

TextItem textItem(const std::string& text, RectMm box, Alignment alignment, Colour colour = kBlack,
                  FontSpec font = {"Arial", 10.0, false, false}) {
    TextItem item;
    item.box = box;
    // Clipping starts out equal to the cell; a test that wants the two to differ replaces clipBox
    // afterwards.
    item.clipBox = box;
    item.text = text;
    item.font = std::move(font);
    item.colour = colour;
    item.alignment = alignment;
    return item;
}

int textWidth(const std::wstring& family, const std::wstring& text) {
    const ui::CompatibleDc dc(nullptr);
    // A negative height asks for an em height of 40 units instead of a line height, so families
    // are compared at the same character size.
    const ui::Font font(CreateFontW(-40, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                    OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH,
                                    family.c_str()));
    // Declared after the font and so destroyed before it; GDI does not delete a font that is still
    // selected into a device context.
    const ui::Selection use(dc.get(), font.get());
    SIZE size{};
    GetTextExtentPoint32W(dc.get(), text.c_str(), int(text.size()), &size);
    wchar_t face[LF_FACESIZE] = {};
    // CreateFontW succeeds even for a family that is not installed and GDI then picks a
    // substitute. Only the face name read back from the context shows that the width belongs to
    // the family asked for.
    GetTextFaceW(dc.get(), LF_FACESIZE, face);
    EXPECT_EQ(std::wstring(face), family) << "the system draws with the family asked for";
    return int(size.cx);
}

} // namespace

TEST(GdiPainter, DrawsWithTheDesignedFamiliesOrTheirMetricMatchesAndNarrowIsNarrow) {
    const std::wstring arial = installedFamily("Arial");
    const std::wstring narrow = installedFamily("Arial Narrow");
    EXPECT_TRUE(arial == L"Arial" || arial == L"Liberation Sans") << std::string(arial.begin(), arial.end());
    EXPECT_TRUE(narrow == L"Arial Narrow" || narrow == L"Liberation Sans Narrow")
        << std::string(narrow.begin(), narrow.end());
    const std::wstring sample = L"Transferências 1.234.567,89";
    // The margin of a tenth makes the test fail if both names end up at fonts of the same width.
    EXPECT_LT(textWidth(narrow, sample), textWidth(arial, sample) * 0.9);
}

TEST(GdiPainter, AlignsClipsAndColoursEachTextInItsCell) {
    const Colour red{255, 0, 0};
    DisplayList list;
    list.sheet = {100, 60};
    const struct {
        Alignment alignment;
        RectMm box;
    } cells[] = {{{HAlign::Left, VAlign::Top}, {10, 5, 60, 8}},
                 {{HAlign::Center, VAlign::Center}, {10, 15, 60, 8}},
                 {{HAlign::Right, VAlign::Bottom}, {10, 25, 60, 8}}};
    for (const auto& c : cells)
        list.items.emplace_back(textItem("Saldo 1.234,56", c.box, c.alignment, red));
    // A text longer than its cell is cut at the cell's edge.
    TextItem longText = textItem("XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX", {10, 40, 80, 8}, {}, kBlack);
    // Only the clip box is narrowed. The layout box reaches 90 mm, so ink ending at 40 mm (10 +
    // 30) can come only from the clipping.
    longText.clipBox = {10, 40, 30, 8};
    list.items.emplace_back(longText);
    const PageImage image = renderImage(list, kDpi);

    for (const auto& c : cells) {
        // Searches the whole sheet width and 2 mm above and below, so text outside its cell is
        // found too. The cells are 2 mm apart, so a band ends where the neighbouring cell starts:
        // the second covers 13 to 25 mm, between cells ending at 13 and starting at 25.
        const Ink ink = inkIn(image, {0, c.box.top - 2, 100, c.box.height + 4}, kWhite);
        ASSERT_TRUE(ink.box) << int(c.alignment.horizontal);
        const RectMm& at = *ink.box;
        EXPECT_LE(at.width, c.box.width);
        switch (c.alignment.horizontal) {
        case HAlign::Left:
            EXPECT_NEAR(at.left, c.box.left, 0.8);
            break;
        case HAlign::Center:
            EXPECT_NEAR(at.left + at.width / 2, c.box.left + c.box.width / 2, 0.8);
            break;
        case HAlign::Right:
            EXPECT_NEAR(at.right(), c.box.right(), 0.8);
            break;
        }
        switch (c.alignment.vertical) {
        case VAlign::Top:
            // Glyphs start a little below the top of their line, hence the 0.6 mm: for the cell at
            // 5 mm, ink may start between 4.6 and 6.6 mm.
            EXPECT_NEAR(at.top, c.box.top + 0.6, 1.0);
            break;
        case VAlign::Center:
            EXPECT_NEAR(at.top + at.height / 2, c.box.top + c.box.height / 2, 1.0);
            break;
        case VAlign::Bottom:
            EXPECT_NEAR(at.bottom(), c.box.bottom() - 0.8, 1.0);
            break;
        }
        // 10 pt digits and capitals stand about 2.5 mm high.
        EXPECT_NEAR(at.height, 2.6, 0.8);
        // High red with low green and blue tells the asked colour from black, which would fail the
        // first check, and from a washed-out red, which would fail the others.
        EXPECT_GT(ink.darkest.r, 200);
        EXPECT_LT(ink.darkest.g, 80);
        EXPECT_LT(ink.darkest.b, 80);
    }
    const Ink clipped = inkIn(image, {0, 38, 100, 12}, kWhite);
    ASSERT_TRUE(clipped.box);
    EXPECT_NEAR(clipped.box->right(), 40.0, 0.2);
    EXPECT_NEAR(clipped.box->left, 10.0, 0.8);
}

TEST(GdiPainter, FillsAndLinesLandWhereTheListPutsThem) {
    const Colour grey{192, 192, 192}, navy{0, 0, 128};
    DisplayList list;
    list.sheet = {100, 60};
    list.items.emplace_back(FillItem{{10, 10, 30, 4}, grey});
    list.items.emplace_back(FillItem{{40, 10, 30, 4}, navy}); // meets the first without a gap
    list.items.emplace_back(LineItem{10, 30, 90, 30, kLineWidth, kBlack});
    const PageImage image = renderImage(list, kDpi);

    EXPECT_TRUE(similar(pixel(image, toPixel(11), toPixel(12)), grey, 0));
    // Close to the far corner of the second fill, which ends at 70 and 14 mm, so a fill drawn too
    // short is noticed.
    EXPECT_TRUE(similar(pixel(image, toPixel(69), toPixel(13.9)), navy, 0));
    // One row through both fills, from pixel 118 to 826. A seam left by rounding the shared edge
    // at 40 mm would show as a white pixel near x = 472.
    for (int x = toPixel(10); x < toPixel(70); ++x) {
        const Rgb p = pixel(image, x, toPixel(12));
        ASSERT_FALSE(similar(p, kWhite, 10)) << "gap at x=" << x;
    }
    // Just outside the fills, 0.2 mm or about two pixels from an edge: these catch a fill drawn
    // too large, as the checks above catch one too small.
    EXPECT_TRUE(similar(pixel(image, toPixel(9.8), toPixel(12)), kWhite, 0));
    EXPECT_TRUE(similar(pixel(image, toPixel(20), toPixel(14.2)), kWhite, 0));

    const Ink line = inkIn(image, {0, 25, 100, 10}, kWhite);
    ASSERT_TRUE(line.box);
    EXPECT_NEAR(line.box->left, 10, 0.1);
    EXPECT_NEAR(line.box->right(), 90, 0.1);
    EXPECT_NEAR(line.box->height, kLineWidth, 0.1);
    EXPECT_NEAR(line.box->top + line.box->height / 2, 30, 0.15);
}

TEST(GdiPainter, TheBalancePageShowsEveryFigureInsideItsCellInItsColour) {
    installRegionalSettings(RegionalSettings::brazilian());
    const Report report = prepareReport(loadDashboardFixture("dashboard_simple"));
    const PageImage image = renderPageImage(report, kDpi);
    int figures = 0, red = 0;
    for (const ReportObject& object : report.objects) {
        if (object.kind != ObjectKind::Text || object.text.empty()) continue;
        if (object.role != CellRole::Value && object.role != CellRole::Percent) continue;
        SCOPED_TRACE(object.name + " " + object.text);
        // Object rectangles are measured from the margins while the image shows the whole sheet,
        // so the margins are added first.
        const RectMm cell = object.rect.translated(report.margins.left, report.margins.top);
        // An object without a valid fill stands on white paper. With the wrong background, a
        // shaded cell would count as ink from edge to edge.
        const Colour background = object.fill.isValid() ? object.fill : kWhite;
        const Ink inside = inkIn(image, cell, background);
        ASSERT_TRUE(inside.box);
        // Right-aligned figures end at the cell's inner edge.
        EXPECT_NEAR(inside.box->right(), cell.right() - kGapX, 0.5);
        // Nothing of the figure spills beyond its cell into the gap before the next column.
        const Ink beyond = inkIn(image, {cell.right(), cell.top + 0.5, 0.3, cell.height - 1}, background);
        EXPECT_FALSE(beyond.box);
        if (object.colour == Colour{255, 0, 0}) {
            ++red;
            EXPECT_GT(inside.darkest.r, 150);
            EXPECT_LT(inside.darkest.g, 100);
        } else if (object.colour == kBlack) {
            EXPECT_LT(inside.darkest.r + inside.darkest.g + inside.darkest.b, 200);
        }
        ++figures;
    }
    // The loop skips whatever is not a figure and would pass with nothing left to check; these
    // counts make sure that it looked at real figures, red ones included.
    EXPECT_GT(figures, 150);
    EXPECT_GT(red, 0) << "the fixture has negative figures";
}

TEST(GdiPainter, TheDeviceContextIsAsBeforeAfterDrawing) {
    const ui::CompatibleDc dc(nullptr);
    const ui::Bitmap bitmap(CreateCompatibleBitmap(dc.get(), 50, 50));
    // A new memory context holds a bitmap of one pixel, so a larger one is selected to give the
    // painter a surface.
    const ui::Selection use(dc.get(), bitmap.get());
    const HGDIOBJ font = GetCurrentObject(dc.get(), OBJ_FONT);
    const HGDIOBJ pen = GetCurrentObject(dc.get(), OBJ_PEN);
    // A colour that is not the default, so a painter that merely reset the text colour to black
    // would be caught.
    SetTextColor(dc.get(), RGB(1, 2, 3));
    installRegionalSettings(RegionalSettings::brazilian());
    paintReport(dc.get(), prepareReport(loadDashboardFixture("dashboard_simple")), {0, 0, 50, 35});
    EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_FONT), font);
    EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_PEN), pen);
    EXPECT_EQ(GetTextColor(dc.get()), RGB(1, 2, 3));
    // OPAQUE is the mode a new context starts with; nothing in the test sets it, so another value
    // here would come from the drawing.
    EXPECT_EQ(GetBkMode(dc.get()), OPAQUE);
}

/*
 * Draws a display list onto a device context, scaling millimetres to the rectangle given for the
 * sheet. paintDisplayList sets up one Mapping and one FontCache for the whole drawing and hands
 * each item to fill, line or text. Fonts are looked up through installedFamily, which remembers
 * its answer for each designed family for the life of the program. The context is saved before the
 * first change and restored at the end, while the cached fonts are still alive.
 */
#include "report/win32/GdiPainter.h"

#include <cmath>
#include <map>
#include <tuple>

#include "platform/ui/Gdi.h"
#include "platform/ui/WideText.h"

namespace sorvane::report {
namespace {

COLORREF toColorRef(const Colour& c) {
    return RGB(c.red(), c.green(), c.blue());
}

// Called by EnumFontFamiliesExW for each match; found carries the address of the caller's bool,
// and returning 0 ends the enumeration.
int CALLBACK familyFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0; // one is enough
}

bool systemHasFamily(const std::wstring& family) {
    // lfFaceName has room for LF_FACESIZE characters with the terminator, so a longer name cannot
    // be asked for and counts as missing.
    if (family.size() >= LF_FACESIZE) return false;
    const ui::WindowDc screen(nullptr);
    LOGFONTW wanted{};
    // DEFAULT_CHARSET makes the search cover every character set, so a family is not missed for
    // its charset.
    wanted.lfCharSet = DEFAULT_CHARSET;
    family.copy(wanted.lfFaceName, family.size());
    bool found = false;
    EnumFontFamiliesExW(screen.dc(), &wanted, &familyFound, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

// Maps the sheet's millimetres to device units.
struct Mapping {
    SheetPlacement sheet;
    double sx, sy; // device units per mm

    // A paper size of zero or less gives a scale of 0 instead of a division by zero, and
    // everything then falls on the sheet's left or top edge. A 210 mm sheet placed 420 units wide
    // gives 2 units per mm.
    Mapping(const SheetPlacement& s, const SizeMm& paper)
        : sheet(s), sx(paper.width > 0 ? s.width / paper.width : 0),
          sy(paper.height > 0 ? s.height / paper.height : 0) {}

    int x(double mm) const { return int(std::lround(sheet.left + mm * sx)); }
    int y(double mm) const { return int(std::lround(sheet.top + mm * sy)); }
    // Edges are rounded, not sizes, so that neighbouring cells meet without gaps or overlaps.
    RECT rect(const RectMm& r) const { return {x(r.left), y(r.top), x(r.right()), y(r.bottom())}; }
};

// The fonts of one drawing, made once per distinct face and size.
class FontCache {
public:
    HFONT font(const FontSpec& spec, int pixelHeight) {
        // The key holds the family as designed, not the installed one, so a hit skips the lookup.
        // The size is in whole pixels, so point sizes that round to the same height share a font.
        const auto key = std::make_tuple(spec.family, pixelHeight, spec.bold, spec.italic);
        auto it = fonts_.find(key);
        if (it == fonts_.end()) {
            const std::wstring face = installedFamily(spec.family);
            // A negative height asks GDI for the height of the characters themselves, without
            // internal leading, which is what a point size measures.
            ui::Font made(CreateFontW(-pixelHeight, 0, 0, 0, spec.bold ? FW_BOLD : FW_NORMAL, spec.italic,
                                      FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
                                      ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_SWISS, face.c_str()));
            it = fonts_.emplace(key, std::move(made)).first;
        }
        // The cache keeps ownership: the handle is valid as long as the cache lives, and callers
        // must not delete it.
        return it->second.get();
    }

private:
    std::map<std::tuple<std::string, int, bool, bool>, ui::Font> fonts_;
};

UINT drawTextFormat(const Alignment& a) {
    // GDI honours vertical centring and bottom alignment only for single-line text. DT_NOPREFIX
    // keeps an ampersand as a character, and DT_NOCLIP leaves clipping to the region set in text.
    UINT format = DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP;
    format |= a.horizontal == HAlign::Right ? DT_RIGHT : a.horizontal == HAlign::Center ? DT_CENTER : DT_LEFT;
    format |= a.vertical == VAlign::Bottom ? DT_BOTTOM : a.vertical == VAlign::Center ? DT_VCENTER : DT_TOP;
    return format;
}

void fill(HDC dc, const Mapping& map, const FillItem& item) {
    const ui::Brush brush(CreateSolidBrush(toColorRef(item.colour)));
    const RECT r = map.rect(item.box);
    FillRect(dc, &r, brush.get());
}

void line(HDC dc, const Mapping& map, const LineItem& item) {
    LOGBRUSH stroke{BS_SOLID, toColorRef(item.colour), 0};
    // A thin line never drops below one device unit: 0.1 mm at 4 units per mm rounds to 0 and is
    // drawn as 1.
    const DWORD width = DWORD(std::max(1L, std::lround(item.width * map.sy)));
    // Flat caps end the stroke exactly at its end points, where other caps would stick out by half
    // the width.
    const ui::Pen pen(ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, width, &stroke, 0, nullptr));
    const ui::Selection selected(dc, pen.get());
    MoveToEx(dc, map.x(item.x1), map.y(item.y1), nullptr);
    LineTo(dc, map.x(item.x2), map.y(item.y2));
}

void text(HDC dc, const Mapping& map, FontCache& fonts, const TextItem& item) {
    // A point is 25.4/72 mm; the font's height follows the sheet's scale.
    const int pixelHeight = std::max(1, int(std::lround(item.font.pointSize * 25.4 / 72.0 * map.sy)));
    // Clip regions only ever shrink when intersected, so each text saves and restores the context;
    // otherwise one item's clip would also cut the next. The restore also takes the cached font
    // out of the context.
    const int saved = SaveDC(dc);
    if (item.clip) {
        const RECT clip = map.rect(item.clipBox);
        IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
    }
    SelectObject(dc, fonts.font(item.font, pixelHeight));
    SetTextColor(dc, toColorRef(item.colour));
    RECT box = map.rect(item.box);
    const std::wstring shown = ui::wide(item.text);
    // One line per cell: no word wrap; what does not fit is cut at the clip edge.
    DrawTextW(dc, shown.c_str(), int(shown.size()), &box, drawTextFormat(item.alignment));
    RestoreDC(dc, saved);
}

} // namespace

std::wstring installedFamily(const std::string& family) {
    static std::map<std::string, std::wstring> chosen; // drawing runs on the window thread only
    const auto it = chosen.find(family);
    if (it != chosen.end()) return it->second;
    const std::vector<std::string> families = fontFamiliesFor(family);
    // The last family is the answer when none is installed, which needs fontFamiliesFor to return
    // at least one name.
    std::wstring pick = ui::wide(families.back());
    for (const std::string& f : families)
        if (systemHasFamily(ui::wide(f))) {
            pick = ui::wide(f);
            break;
        }
    chosen.emplace(family, pick);
    return pick;
}

void paintDisplayList(HDC dc, const DisplayList& list, const SheetPlacement& sheet) {
    const Mapping map(sheet, list.sheet);
    FontCache fonts; // deleted after the device context has its own font back
    const int saved = SaveDC(dc);
    // Without this, GDI would paint a background box behind each text and cover the fills drawn
    // before it.
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    // With MM_TEXT one logical unit is one device pixel, as Mapping assumes for its results.
    SetMapMode(dc, MM_TEXT);
    // Later items paint over earlier ones, so the list's order decides what stays visible.
    for (const DisplayItem& item : list.items) {
        if (const auto* f = std::get_if<FillItem>(&item))
            fill(dc, map, *f);
        else if (const auto* l = std::get_if<LineItem>(&item))
            line(dc, map, *l);
        else if (const auto* t = std::get_if<TextItem>(&item))
            text(dc, map, fonts, *t);
    }
    RestoreDC(dc, saved);
}

void paintReport(HDC dc, const Report& report, const SheetPlacement& sheet, const DisplayOptions& options) {
    paintDisplayList(dc, buildDisplayList(report, options), sheet);
}

} // namespace sorvane::report

// The display list every back end draws: what is drawn, where on the sheet, in which order,
// with which font, colour, alignment and clip; the find's mark; the fonts' metric matches.
#include <gtest/gtest.h>

#include "report/model/DisplayList.h"

using namespace sorvane::report;

namespace {

// The result points into list.items, so it holds just as long as the list is neither changed nor
// destroyed; with a repeated text the first in drawing order wins.
const TextItem* textOf(const DisplayList& list, std::string_view text) {
    for (const DisplayItem& item : list.items)
        if (const auto* t = std::get_if<TextItem>(&item); t && t->text == text) return t;
    return nullptr;
}

// Index of the first fill with exactly this box, or -1.
int fillAt(const DisplayList& list, const RectMm& box) {
    for (std::size_t i = 0; i < list.items.size(); ++i)
        if (const auto* f = std::get_if<FillItem>(&list.items[i]); f && f->box == box) return int(i);
    return -1;
}

// Sheet positions are sums such as 10 + 19.4, which binary doubles round, so boxes written out by
// hand are compared within 1e-9 mm.
void expectNear(const RectMm& a, const RectMm& b) {
    EXPECT_NEAR(a.left, b.left, 1e-9);
    EXPECT_NEAR(a.top, b.top, 1e-9);
    EXPECT_NEAR(a.width, b.width, 1e-9);
    EXPECT_NEAR(a.height, b.height, 1e-9);
}

} // namespace

TEST(DisplayList, PaperBandThenEachObjectOnTheSheet) {
    const Report r = Report::balanceTemplate();
    const DisplayList list = buildDisplayList(r);
    EXPECT_EQ(list.sheet, (SizeMm{297, 210}));
    ASSERT_GE(list.items.size(), 2u);
    const auto* paper = std::get_if<FillItem>(&list.items[0]);
    ASSERT_NE(paper, nullptr);
    EXPECT_EQ(paper->box, (RectMm{0, 0, 297, 210}));
    EXPECT_EQ(paper->colour, kWhite);
    const auto* band = std::get_if<FillItem>(&list.items[1]);
    ASSERT_NE(band, nullptr);
    // 277 is the sheet's 297 less a 10 mm margin on both sides; the height is the band's own 176,
    // not the 190 left between top and bottom margins.
    EXPECT_EQ(band->box, (RectMm{10, 10, 277, 176})) << "the band sits inside the margins";

    // A shaded heading: its fill comes right before its text, both at the cell moved by the margins.
    const TextItem* heading = textOf(list, "Estoque");
    ASSERT_NE(heading, nullptr);
    const RectMm cell{14, 29.4, 45, 4};
    expectNear(heading->clipBox, cell);
    EXPECT_TRUE(heading->clip);
    // The text box is inset by the gap on both sides, hence twice the gap off width and height,
    // while the clip stays the whole cell.
    expectNear(heading->box, {14 + kGapX, 29.4 + kGapY, 45 - 2 * kGapX, 4 - 2 * kGapY});
    EXPECT_EQ(heading->font.family, "Arial");
    EXPECT_EQ(heading->font.pointSize, 10);
    EXPECT_TRUE(heading->font.bold);
    EXPECT_FALSE(heading->font.italic);
    EXPECT_EQ(heading->colour, kWhite);
    EXPECT_EQ(heading->alignment, (Alignment{HAlign::Left, VAlign::Center}));
    // Looked up by the heading's own clipBox because fillAt compares with ==, where the
    // hand-written cell could miss by a rounding error.
    const int shade = fillAt(list, heading->clipBox);
    ASSERT_GE(shade, 0);
    EXPECT_EQ(std::get<FillItem>(list.items[std::size_t(shade)]).colour, Colour(128, 128, 128));
    // Items are painted in list order, so a fill placed after the text would cover it.
    EXPECT_TRUE(std::holds_alternative<TextItem>(list.items[std::size_t(shade) + 1]));

    // Lines are lines on the sheet, as wide as one designer pixel.
    int lines = 0;
    for (const DisplayItem& item : list.items)
        if (const auto* l = std::get_if<LineItem>(&item)) {
            ++lines;
            EXPECT_EQ(l->y1, l->y2);
            EXPECT_EQ(l->width, kLineWidth);
            EXPECT_EQ(l->colour, kBlack);
            // Picks the line in the top 20 mm of the sheet; it ends at 13.74 + 263.14 = 276.88 mm.
            if (l->y1 < 20) {
                EXPECT_NEAR(l->x1, 13.74, 1e-9);
                EXPECT_NEAR(l->x2, 13.74 + 263.14, 1e-9);
                EXPECT_NEAR(l->y1, 15.21, 1e-9);
            }
        }
    EXPECT_EQ(lines, 2);
}

TEST(DisplayList, EmptyTextsDrawNothingButTheirFill) {
    Report r = Report::balanceTemplate();
    int texts = 0;
    for (ReportObject& o : r.objects) {
        o.text.clear();
        // The comparison adds 1 for a text object and 0 for other kinds; the total shows at the
        // end that plenty of texts were emptied.
        texts += o.kind == ObjectKind::Text;
    }
    // One text is put back, so exactly one text item must come out.
    r.object("Memo48").text = "CORVELO";
    const DisplayList list = buildDisplayList(r);
    int textItems = 0, fills = 0;
    for (const DisplayItem& item : list.items) {
        textItems += std::holds_alternative<TextItem>(item);
        fills += std::holds_alternative<FillItem>(item);
    }
    EXPECT_EQ(textItems, 1);
    int shaded = 0;
    for (const ReportObject& o : r.objects)
        shaded += o.fill.isValid();
    EXPECT_EQ(fills, 2 + shaded) << "paper, band and every shaded cell";
    EXPECT_GT(texts, 300);
}

TEST(DisplayList, TheFindsMarkReplacesTheCellsFillAndIgnoresCase) {
    Report r = Report::balanceTemplate();
    // Object rectangles are relative to the margins; moving them by 10 mm gives the sheet position
    // the fills carry.
    const RectMm shadedCell = r.object("Memo222").rect.translated(10, 10);
    const RectMm plainCell = r.object("Memo28").rect.translated(10, 10);
    for (const char* mark : {"memo222", "MEMO28"}) {
        SCOPED_TRACE(mark);
        DisplayOptions options;
        options.highlight = mark;
        const DisplayList list = buildDisplayList(r, options);
        const RectMm marked = std::string_view(mark) == "memo222" ? shadedCell : plainCell;
        const RectMm other = std::string_view(mark) == "memo222" ? plainCell : shadedCell;
        const int at = fillAt(list, marked);
        ASSERT_GE(at, 0);
        EXPECT_EQ(std::get<FillItem>(list.items[std::size_t(at)]).colour, kHighlightColour);
        int fillsOfMarked = 0;
        for (const DisplayItem& item : list.items)
            if (const auto* f = std::get_if<FillItem>(&item); f && f->box == marked) ++fillsOfMarked;
        EXPECT_EQ(fillsOfMarked, 1) << "the mark instead of the shading, not over it";
        // An unshaded cell has no fill at all, so -1 passes; a fill that is there must not take
        // the mark's colour.
        const int otherFill = fillAt(list, other);
        if (otherFill >= 0) {
            EXPECT_NE(std::get<FillItem>(list.items[std::size_t(otherFill)]).colour, kHighlightColour);
        }
    }
    DisplayOptions noPaper;
    noPaper.paintPaper = false;
    EXPECT_EQ(fillAt(buildDisplayList(r, noPaper), RectMm{0, 0, 297, 210}), -1);
}

TEST(DisplayList, FontsFallBackToTheirMetricMatch) {
    using List = std::vector<std::string>;
    // The lookup ignores case but hands the requested spelling back first, and it takes the whole
    // name: "Arial Black" does not inherit Arial's match.
    const std::pair<const char*, List> cases[] = {
        {"Arial", {"Arial", "Liberation Sans"}},
        {"arial narrow", {"arial narrow", "Liberation Sans Narrow"}},
        {"Arial Black", {"Arial Black"}},
        {"Carlito", {"Carlito"}},
    };
    for (const auto& [family, expected] : cases)
        EXPECT_EQ(fontFamiliesFor(family), expected) << family;
}

// Column width fitting arithmetic and row stripes.
#include <gtest/gtest.h>

#include "detail/model/GridFit.h"

namespace sorvane {
namespace {

TEST(FitGridColumnsTest, FreeWidthSharedByTextSizes) {
    struct Case {
        const char* what;
        FitGrid grid;
        std::vector<int> widths;
    };
    const std::vector<Case> cases{
        // ID and Total keep their title widths, the only Text column takes the free width:
        // W = 20 + 70 + 40 + 3 lines = 133, free = 500 - 133 = 367.
        {"one text column", {{{20, 0}, {70, 100}, {40, 0}}, true, false, 500, 500, 64}, {20, 437, 40}},
        // W = 30 + 30 + 30 = 90 (no lines), free = 210; shares 210*60/90 = 140, 210*30/90 = 70.
        {"two text columns", {{{30, 60}, {30, 30}, {30, 0}}, false, false, 300, 300, 64}, {170, 100, 30}},
        // Product before division: 10*3/4 = 7 (not 10/4*3 = 6) and 10*1/4 = 2.
        {"product before division", {{{0, 3}, {0, 1}}, false, false, 10, 10, 64}, {7, 2}},
        {"integer shares truncate", {{{0, 1}, {0, 1}, {0, 1}}, false, false, 100, 100, 64}, {33, 33, 33}},
        // Row indicator adds 11: W = 10 + 11 = 21, free = 79.
        {"row indicator", {{{10, 5}}, false, true, 100, 100, 64}, {89}},
        // Negative free width: W = 200 + 200 + 2 = 402, free = -102; -102*3/10 = -30 (toward zero),
        // -102*7/10 = -71.
        {"shrinks when too narrow", {{{200, 3}, {200, 7}}, true, false, 300, 300, 64}, {170, 129}},
        // No weight: every column gets (grid width - width of 8 A) / count.
        {"no text column", {{{20, 0}, {30, 0}, {40, 0}}, true, false, 480, 500, 65}, {145, 145, 145}},
        {"no columns", {{}, true, false, 500, 500, 64}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitGridColumnWidths(c.grid), c.widths) << c.what;
}

TEST(FitGridColumnsTest, WeightsByField) {
    const TFieldDef text("Nome", TFieldType::String, 100);
    const TFieldDef number("Valor", TFieldType::Float);
    const TFieldDef date("Data", TFieldType::Date);
    EXPECT_EQ(fitWeight(&text), 100);
    EXPECT_EQ(fitWeight(&number), 0);
    EXPECT_EQ(fitWeight(&date), 0);
    EXPECT_EQ(fitWeight(nullptr), 1);
}

TEST(StripesTest, EvenVisibleRowsUnlessSelected) {
    EXPECT_FALSE(isStriped(1, false));
    EXPECT_TRUE(isStriped(2, false));
    EXPECT_FALSE(isStriped(2, true));
    EXPECT_FALSE(isStriped(3, false));
    EXPECT_TRUE(isStriped(100, false));
}

} // namespace
} // namespace sorvane

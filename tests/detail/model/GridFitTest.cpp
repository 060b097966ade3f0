// Column width fitting arithmetic and row stripes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>

#include "detail/model/GridFit.h"
#include "platform/format/RegionalSettings.h"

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
        // A non-text column starts at its widest value when that is wider than its title; text
        // columns ignore values: W = 50 + 70 + 40 + 3 = 163, free = 337.
        {"values widen non-text columns",
         {{{20, 0, 50}, {70, 100, 999}, {40, 0, 10}}, true, false, 500, 500, 64},
         {50, 407, 40}},
        // Too narrow: the values keep their width (the grid scrolls), the text column shrinks
        // but never below nothing: W = 200 + 50 + 2 = 252, free = -102.
        {"values kept when too narrow", {{{10, 0, 200}, {50, 10}}, true, false, 150, 150, 64}, {200, 0}},
        // No weight: the equal part, or a column's own start width when that is more.
        {"no text column, one wide value", {{{20, 0, 300}, {30, 0}}, true, false, 480, 500, 65}, {300, 217}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitGridColumnWidths(c.grid), c.widths) << c.what;
}

TEST(FitGridColumnsTest, WidestValuesOfAllLoadedRowsWhateverTheFilter) {
    installRegionalSettings(RegionalSettings::brazilian());
    TMemTable t({{"ID", TFieldType::Integer},
                 {"Nome", TFieldType::String, 40},
                 {"Valor", TFieldType::Float, 0, "#,##0.00"}});
    const auto add = [&](const char* id, const char* nome, const char* valor) {
        t.append();
        t.field(0).setAsString(id);
        t.field(1).setAsString(nome);
        if (*valor) t.field(2).setAsString(valor);
        t.post();
    };
    add("1", "UM NOME BEM LONGO", "1234567,5");
    add("123456", "B", "");
    add("22", "C", "5");
    t.setFilter("(ID = 22)");
    t.setFiltered(true);
    t.setIndexFieldNames("Valor:D");
    // Pixels as characters: "123456" is 6, "1.234.567,50" 12; texts are not measured.
    const std::vector<int> widths =
        widestValueWidths(t, [](std::string_view text) { return static_cast<int>(text.size()); });
    EXPECT_EQ(widths, (std::vector<int>{6, 0, 12}));
}

// A proportional font with kerning: digits of different widths, and "1" before "1" a pixel
// narrower. The widths found are those of measuring every value.
TEST(FitGridColumnsTest, WidestValuesOfManyRowsAsMeasuringEveryValue) {
    TMemTable t({{"Valor", TFieldType::Float, 0, "#,##0.00"},
                 {"Qtd", TFieldType::Integer},
                 {"Data", TFieldType::Date}});
    std::mt19937 rng(3);
    for (int i = 0; i < 5000; ++i) {
        t.append();
        t.setFloat(0, static_cast<double>(rng() % 100'000'000) / 100 - 400'000);
        t.setInteger(1, static_cast<int>(rng() % 2'000'000) - 1'000'000);
        t.setDate(2, std::chrono::sys_days{std::chrono::days{static_cast<int>(rng() % 40'000)}});
        t.post();
    }
    int calls = 0;
    const auto measure = [&calls](std::string_view text) {
        ++calls;
        int w = 6; // the cell's margins
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            w += c >= '0' && c <= '9' ? 5 + (c - '0') % 4 : c == '-' ? 4 : 2;
            if (c == '1' && i > 0 && text[i - 1] == '1') w -= 1;
        }
        return w;
    };
    std::vector<int> everyValue(3, 0);
    for (int f = 0; f < 3; ++f)
        for (int r = 0; r < t.storedRowCount(); ++r)
            everyValue[static_cast<std::size_t>(f)] =
                std::max(everyValue[static_cast<std::size_t>(f)], measure(t.displayTextAt(r, f)));
    calls = 0;
    EXPECT_EQ(widestValueWidths(t, measure), everyValue);
    EXPECT_LT(calls, 500) << "values are not measured one by one";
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

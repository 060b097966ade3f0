// Column width fitting arithmetic and row stripes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>

#include "detail/model/GridFit.h"
#include "platform/format/RegionalSettings.h"

namespace sorvane {
namespace {

// g++ 12 at -O3 takes the vectors of the case table below for uninitialized when it destroys
// them (a false report of its optimiser); the table is plain aggregate initialisation.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ < 13
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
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
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ < 13
#pragma GCC diagnostic pop
#endif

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

// The widths found by estimating every stored value's display text (each character's width
// summed), then measuring whole the distinct texts within 3 pixels of the widest estimate,
// widest first and the last rows first among equals, at most 64 of them.
int widestByEstimatingEveryValue(const TMemTable& t, int field,
                                 const std::function<int(std::string_view)>& measure) {
    const int empty = measure({});
    std::vector<std::pair<int, int>> estimates;
    int most = 0;
    for (int r = 0; r < t.storedRowCount(); ++r) {
        if (t.isNullAt(r, field)) continue;
        int e = 0;
        for (const char c : t.displayTextAt(r, field))
            e += measure(std::string_view(&c, 1)) - empty;
        most = std::max(most, e);
        estimates.emplace_back(e, r);
    }
    std::sort(estimates.begin(), estimates.end(), std::greater<>());
    std::set<std::string> measured;
    int widest = 0;
    for (const auto& [e, r] : estimates) {
        if (e < most - 3 || measured.size() == 64) break;
        const std::string text = t.displayTextAt(r, field);
        if (measured.insert(text).second) widest = std::max(widest, measure(text));
    }
    return widest;
}

// Fonts: digits of one width with "11" kerned a pixel narrower; digits of different widths;
// a font whose "1" is far the widest digit, so that fewer digits can make a wider text.
int tabularFont(std::string_view text) {
    int w = 6;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        w += c >= '0' && c <= '9' ? 7 : c == '-' ? 4 : c == '.' || c == ',' ? 3 : 6;
        if (c == '1' && i > 0 && text[i - 1] == '1') w -= 1;
    }
    return w;
}
int proportionalFont(std::string_view text) {
    int w = 6;
    for (const char c : text)
        w += c >= '0' && c <= '9' ? 5 + (c - '0') % 4 : c == '-' ? 4 : 2;
    return w;
}
int wideOneFont(std::string_view text) {
    int w = 2;
    for (const char c : text)
        w += c == '1' ? 20 : c >= '0' && c <= '9' ? 6 : c == '-' ? 9 : 3;
    return w;
}

// Awkward columns give the widths of estimating every value, in every font: signs, rounding
// that carries into one more digit (and separator) or that drops the sign, nulls, padding,
// optional decimals, pattern text, default number texts, dates and times, equal values, and
// columns of many near-equal values where the 64 texts measured depend on the order.
TEST(FitGridColumnsTest, WidestValuesOfAwkwardColumnsAsEstimatingEveryValue) {
    installRegionalSettings(RegionalSettings::brazilian());
    using Values = std::vector<std::optional<double>>;
    struct Case {
        const char* what;
        TFieldDef def;
        Values values; // Date: day count; Time: ms of the day; DateTime: ms since 1970
    };
    std::mt19937 rng(11);
    Values amounts, manyIds, quantities, kernedLast{2222};
    for (int i = 0; i < 3000; ++i) {
        amounts.push_back(static_cast<double>(rng() % 2'000'000) / 100 - (i % 3 == 0 ? 10'000 : 0));
        manyIds.push_back(static_cast<double>(i + 1));
        quantities.push_back(i % 7 == 0 ? std::nullopt : std::optional<double>(1 + rng() % 5));
    }
    // More than 64 texts of one estimate: the last rows' ones ("11" kerned, narrower) are measured.
    for (int v = 1100; v < 1200; ++v)
        kernedLast.push_back(v);
    Values wideLast = kernedLast;
    wideLast.push_back(2222);
    // The one value with decimals among many whole ones of the same magnitude is the widest.
    Values decimalsAmid;
    for (int v = 1000; v < 1100; ++v)
        decimalsAmid.push_back(v == 1050 ? 1050.55 : v);
    const std::vector<Case> cases{
        {"negatives and mixed magnitudes",
         {"V", TFieldType::Float, 0, "#,##0.00"},
         {-1234.5, 99999.99, 5, -0.5, std::nullopt, 0, -98765.43, 1111.11}},
        {"carry into a new digit and separator",
         {"V", TFieldType::Float, 0, "#,##0.00"},
         {999.994, 999.996, 99.5, -999.999, 8888.88}},
        {"carry in millions",
         {"V", TFieldType::Float, 0, "#,###,##0.00"},
         {9'999'999.995, 1'111'111.11, 8'000'000}},
        {"negatives rounding to zero lose the sign",
         {"V", TFieldType::Float, 0, "#,##0.00"},
         {-0.004, -0.001, -0.996, 0.4, 0}},
        {"no integer placeholder", {"V", TFieldType::Float, 0, "#.00"}, {-0.004, -0.996, 0.5, -0.5, 0.125}},
        {"optional decimals",
         {"V", TFieldType::Float, 0, "#,##0.##"},
         {1.5, 1.25, 1000, -3.333, 11.1, 9.999}},
        {"padding and pattern text", {"V", TFieldType::Integer, 0, "R$ 000000"}, {7, -7, 1234567, 111111}},
        {"integers without pattern",
         {"V", TFieldType::Integer},
         {2147483647, -2147483647 - 1, -1, 0, 111111111, std::nullopt}},
        {"default float texts", {"V", TFieldType::Float}, {1e20, 1e-7, 3.14159, -2.5, 111.1, 1e300}},
        {"dates", {"D", TFieldType::Date}, {0, 18000, 18000, 18001, -1, 40000, std::nullopt}},
        {"times", {"T", TFieldType::Time}, {0, 3'600'000, 86'399'999, 43'200'000, 3'600'000}},
        {"date and time", {"DT", TFieldType::DateTime}, {0, 1.5e12, 1.5e12, 1.7e12 + 999, std::nullopt}},
        {"equal values", {"V", TFieldType::Float, 0, "#,##0.00"}, Values(500, 12.34)},
        {"only nulls", {"V", TFieldType::Float, 0, "#,##0.00"}, Values(20, std::nullopt)},
        {"many amounts", {"V", TFieldType::Float, 0, "#,##0.00"}, amounts},
        {"many ids", {"V", TFieldType::Integer}, manyIds},
        {"quantities with nulls", {"V", TFieldType::Integer}, quantities},
        {"optional decimals amid whole numbers", {"V", TFieldType::Float, 0, "#,##0.##"}, decimalsAmid},
        {"default texts, decimals amid whole numbers", {"V", TFieldType::Float}, decimalsAmid},
        {"many equal estimates, last rows narrower", {"V", TFieldType::Integer}, kernedLast},
        {"many equal estimates, a wide value again last", {"V", TFieldType::Integer}, wideLast},
    };
    const std::vector<std::pair<const char*, std::function<int(std::string_view)>>> fonts{
        {"tabular", tabularFont}, {"proportional", proportionalFont}, {"wide 1", wideOneFont}};
    for (const Case& c : cases) {
        TMemTable t({c.def});
        for (const std::optional<double>& v : c.values) {
            t.append();
            if (v) switch (c.def.type) {
                case TFieldType::Integer:
                    t.setInteger(0, static_cast<int>(*v));
                    break;
                case TFieldType::Float:
                    t.setFloat(0, *v);
                    break;
                case TFieldType::Date:
                    t.setDate(0, std::chrono::sys_days{std::chrono::days{static_cast<int>(*v)}});
                    break;
                case TFieldType::Time:
                    t.setTime(0, TimeOfDay{static_cast<std::int64_t>(*v)});
                    break;
                case TFieldType::DateTime:
                    t.setDateTime(0, DateTime{std::chrono::milliseconds{static_cast<std::int64_t>(*v)}});
                    break;
                case TFieldType::String:
                    break;
                }
            t.post();
        }
        for (const auto& [font, measure] : fonts)
            EXPECT_EQ(widestValueWidths(t, measure),
                      std::vector<int>{widestByEstimatingEveryValue(t, 0, measure)})
                << c.what << ", " << font;
    }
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

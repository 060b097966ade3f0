// The page as a spreadsheet: figures read back as numbers, the looks the cells share in
// order of first use, and the number texts the file formats carry.
#include <gtest/gtest.h>

#include <set>

#include "report/model/NumberText.h"
#include "report/model/SheetLayout.h"
#include "tests/report/ReportFixtures.h"

using namespace sorvane;
using namespace sorvane::report;
using namespace sorvane::report::testing;

// Follows a figure from its printed text to a number and on to the texts that carry numbers in
// files. figureNumber reads a text under the regional settings, layoutSheet turns a filled report
// into cells that point to their report objects and to a shared list of looks, and the NumberText
// functions write doubles. The sheet test compares the cells with the report they came from.
TEST(FigureNumbers, ReadBackUnderTheRegionalSettings) {
    const RegionalSettings br = RegionalSettings::brazilian();
    // A dot groups thousands and a comma starts the decimals; a second comma, a space or brackets
    // make the text no number. Empty text is refused too instead of reading as zero.
    const std::tuple<const char*, bool, double> cases[] = {
        {"1.234.567,89", true, 1234567.89},
        {"-0,50", true, -0.5},
        {"0,00", true, 0.0},
        {"12", true, 12.0},
        {"", false, 0},
        {"Label3", false, 0},
        {"(50%)", false, 0},
        {"1,2,3", false, 0},
        {"40 000", false, 0},
    };
    for (const auto& [text, ok, value] : cases) {
        double v = 0;
        EXPECT_EQ(figureNumber(text, br, v), ok) << text;
        if (ok) {
            EXPECT_DOUBLE_EQ(v, value) << text;
        }
    }
}

TEST(SheetLayout, FiguresAreNumbersAndLooksAreSharedInOrderOfFirstUse) {
    std::map<std::string, LabelFigure> labels;
    PrintInput in = loadDashboardFixture("dashboard_simple", &labels);
    labels["Label3"] = {"Label3", kBlack}; // a placeholder, not a number
    // The figures must be rebuilt after the label changes, as the fixture's input was made before
    // it.
    in.figures = figuresFromLabels(labels);
    const Report report = prepareReport(in);
    const SheetLayout sheet = layoutSheet(report, RegionalSettings::brazilian());

    ASSERT_EQ(sheet.cells.size(), sheet.grid.cells.size());
    EXPECT_EQ(sheet.sheetName, "Balancete");
    EXPECT_EQ(sheet.paperCode, 9);
    EXPECT_TRUE(sheet.landscape);
    int numbers = 0;
    std::set<int> usedLooks;
    int nextNewLook = 0;
    for (std::size_t i = 0; i < sheet.cells.size(); ++i) {
        const SheetCell& c = sheet.cells[i];
        const ReportObject& o = *c.place.object;
        SCOPED_TRACE(o.name);
        if (i > 0) {
            const GridCell& before = sheet.cells[i - 1].place;
            EXPECT_TRUE(before.row < c.place.row ||
                        (before.row == c.place.row && before.column < c.place.column));
        }
        const bool figure = o.role == CellRole::Value || o.role == CellRole::Percent;
        // Memo27 prints Label3, whose text is a placeholder here; the number flag thus depends on
        // the text as well as the role.
        EXPECT_EQ(c.isNumber, figure && o.name != "Memo27");
        numbers += c.isNumber;
        EXPECT_EQ(c.text, o.text);
        ASSERT_LT(std::size_t(c.look), sheet.looks.size());
        if (!usedLooks.count(c.look)) {
            // Looks 0, 0, 1, 0, 2 would pass; 0 followed by 2 would not.
            EXPECT_EQ(c.look, nextNewLook) << "looks are numbered as they first appear";
            ++nextNewLook;
            usedLooks.insert(c.look);
        }
        const CellLook& look = sheet.looks[std::size_t(c.look)];
        EXPECT_EQ(look.fontFamily, o.fontFamily);
        EXPECT_EQ(look.fontSize, o.fontSize);
        EXPECT_EQ(look.bold, o.bold);
        EXPECT_EQ(look.colour, o.colour);
        EXPECT_EQ(look.fill, o.fill);
        EXPECT_EQ(look.alignment, o.alignment);
        // The number flag is part of the look, so a figure and a caption with the same font and
        // colours still have separate looks.
        EXPECT_EQ(look.number, c.isNumber);
    }
    EXPECT_EQ(numbers, 166 - 1) << "every figure but the placeholder";
    EXPECT_EQ(usedLooks.size(), sheet.looks.size()) << "no look without a cell";
    for (std::size_t a = 0; a < sheet.looks.size(); ++a)
        for (std::size_t b = a + 1; b < sheet.looks.size(); ++b)
            EXPECT_FALSE(sheet.looks[a] == sheet.looks[b]) << a << " and " << b << " are one look";
    double value = 0;
    for (const SheetCell& c : sheet.cells)
        if (c.place.object->name == "Memo28") {
            EXPECT_TRUE(c.isNumber);
            EXPECT_DOUBLE_EQ(c.number, 1234567.89);
            EXPECT_TRUE(figureNumber(c.text, RegionalSettings::brazilian(), value));
        }
}

TEST(NumberText, FixedAndShortestForms) {
    // Exact halves round away from zero: 0.125 gives 0.13 and 2.5 gives 3, where rounding to even
    // would give 0.12 and 2. 1.005 has no exact double and is stored just below, hence 1.00.
    const std::tuple<double, int, const char*> fixed[] = {
        {29.4, 2, "29.40"}, {0.125, 2, "0.13"},      {-0.125, 2, "-0.13"}, {0.625, 2, "0.63"},
        {1.005, 2, "1.00"}, {10 / 25.4, 3, "0.394"}, {277, 2, "277.00"},   {2.5, 0, "3"},
    };
    for (const auto& [v, decimals, text] : fixed)
        EXPECT_EQ(fixedText(v, decimals), text) << v;
    // The shorter of plain and exponent form wins and a tie goes to plain: 100000 is longer than
    // 1e+05, but 1500000 is as long as 1.5e+06. Negative zero loses its sign.
    const std::pair<double, const char*> shortest[] = {
        {0, "0"},
        {-0.0, "0"},
        {0.5, "0.5"},
        {-0.5, "-0.5"},
        {12, "12"},
        {10000, "10000"},
        {100000, "1e+05"},
        {1e6, "1e+06"},
        {1.5e6, "1500000"},
        {999999, "999999"},
        {1234567.89, "1234567.89"},
        {-1e6, "-1e+06"},
        {0.001, "0.001"},
        {0.0001, "1e-04"},
        {1.2e-5, "1.2e-05"},
        {1.25e17, "1.25e+17"},
        {123.456, "123.456"},
        {100000.01, "100000.01"},
        {2e21, "2e+21"},
        {5e-7, "5e-07"},
    };
    for (const auto& [v, text] : shortest)
        EXPECT_EQ(shortestText(v), text) << v;
    EXPECT_EQ(fourDigitsText(8), "8");
    EXPECT_EQ(fourDigitsText(7.5), "7.5");
    EXPECT_EQ(fourDigitsText(10), "10");
}

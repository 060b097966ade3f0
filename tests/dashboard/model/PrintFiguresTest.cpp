// The print command's input built from what the panel shows: every figure and percentage
// reaches the report object of its row, with its colour unless the object keeps its own.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "dashboard/model/PrintFigures.h"
#include "platform/format/RegionalSettings.h"

namespace sorvane {
namespace {

using namespace std::chrono;

TEST(PrintFigures, EveryShownFigureFillsTheObjectOfItsRow) {
    const auto rows = panelRows();
    PanelFigures shown;
    std::size_t p = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Rgb colour{std::uint8_t(i), 0, 7};
        shown.figures[i] = LabelText{rows[i].label, "t:" + std::string(rows[i].label), colour};
        if (rows[i].hasPercentage())
            shown.percentages.at(p++) = LabelText{
                rows[i].percentLabel, "p:" + std::string(rows[i].percentLabel), Rgb{std::uint8_t(i), 1, 9}};
    }
    shown.stamp = "Calculado em: 19/09/2019 08:15:00";
    report::PrintInput in = printInput(shown, "CORVELO", {year(2019) / 9 / 19, year(2019) / 8 / 31, true, 3});
    EXPECT_EQ(in.figures.size(), std::size_t(kPanelRowCount + kPercentageCount));
    EXPECT_EQ(in.calculationStamp, shown.stamp);
    EXPECT_EQ(in.storeCode, "CORVELO");
    EXPECT_EQ(in.calculationDate, year(2019) / 9 / 19);
    EXPECT_EQ(in.comparisonDate, year(2019) / 8 / 31);
    EXPECT_TRUE(in.comparative);

    in.settings = RegionalSettings::brazilian();
    const report::Report design = report::Report::balanceTemplate();
    const report::Report printed = report::prepareReport(in);
    std::set<std::string> objects;
    int kept = 0;
    const auto expectPrinted = [&](std::string_view object, const std::string& text, Rgb colour, bool keeps) {
        SCOPED_TRACE(std::string(object));
        ASSERT_TRUE(objects.insert(std::string(object)).second) << "filled twice";
        const report::ReportObject* o = printed.findObject(object);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->text, text);
        EXPECT_EQ(o->colour,
                  keeps ? design.findObject(object)->colour : report::Colour(colour.r, colour.g, colour.b));
        kept += keeps;
    };
    p = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        expectPrinted(rows[i].reportObject, shown.figures[i].text, shown.figures[i].colour,
                      rows[i].reportKeepsColour);
        if (rows[i].hasPercentage()) {
            const LabelText& pct = shown.percentages.at(p++);
            expectPrinted(rows[i].percentReportObject, pct.text, pct.colour, rows[i].reportKeepsColour);
        }
    }
    // The stock sub-rows of motorcycle and bicycle entries and store sales, and the whole billing
    // column with its percentages, keep the template's colours.
    EXPECT_EQ(kept, 4 + 15 + 12);
}

} // namespace
} // namespace sorvane

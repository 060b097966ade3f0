// What the preview decides without a window: zoom steps, proposed file names and the find.
#include <gtest/gtest.h>

#include "report/model/PreviewModel.h"
#include "tests/report/ReportFixtures.h"

using namespace sorvane::report;
using namespace sorvane::report::testing;

TEST(PreviewModel, ZoomStepsAndTypedZooms) {
    const std::tuple<int, int, int> steps[] = {
        // percent, zoom in, zoom out
        {100, 150, 75}, {25, 50, 25}, {400, 400, 300}, {10, 25, 25}, {120, 150, 100}, {800, 400, 400},
    };
    for (const auto& [percent, in, out] : steps) {
        EXPECT_EQ(zoomInFrom(percent), in) << percent;
        EXPECT_EQ(zoomOutFrom(percent), out) << percent;
    }
    const std::pair<const char*, std::optional<int>> typed[] = {
        {"150%", 150},       {" 80 ", 80},           {"+200", 200},         {"10", 10},
        {"800%", 800},       {"9", std::nullopt},    {"801", std::nullopt}, {"", std::nullopt},
        {"%", std::nullopt}, {"1 50", std::nullopt}, {"abc", std::nullopt}, {"-100", std::nullopt},
    };
    for (const auto& [text, zoom] : typed)
        EXPECT_EQ(zoomFromText(text), zoom) << text;
}

TEST(PreviewModel, ProposedFileNames) {
    Report r = prepareReport(loadDashboardFixture("dashboard_simple"));
    ASSERT_EQ(r.exportFileName, "Balancete - CORVELO 19-9-2019");
    const std::pair<ExportFormat, const char*> cases[] = {
        {ExportFormat::Pdf, "Balancete - CORVELO 19-9-2019.pdf"},
        {ExportFormat::Jpeg, "Balancete - CORVELO 19-9-2019.jpg"},
        {ExportFormat::Xlsx, "Balancete - CORVELO 19-9-2019.xlsx"},
        {ExportFormat::Html, ""},
        {ExportFormat::Xml, ""},
    };
    for (const auto& [format, name] : cases)
        EXPECT_EQ(proposedExportName(r, format), name) << exportFormatInfo(format).suffix;
    EXPECT_EQ(proposedPreparedReportName(r), "Balancete - CORVELO 19-9-2019.balrep");
    r.exportFileName.clear();
    EXPECT_EQ(proposedExportName(r, ExportFormat::Pdf), "");
    EXPECT_EQ(proposedPreparedReportName(r), "Balancete.balrep");
}

TEST(PreviewModel, FindMarksMatchesInTurnIgnoringLetterCase) {
    Report r = prepareReport(loadDashboardFixture("dashboard_simple"));
    r.object("Memo48").text = "Ação Açaí";

    const auto first = findNextText(r, "  total geral ", "");
    ASSERT_TRUE(first);
    ASSERT_FALSE(first->object.empty());
    EXPECT_EQ(r.findObject(first->object)->text, "Total Geral");
    EXPECT_EQ(first->status, "Encontrado: \"Total Geral\"");
    const auto second = findNextText(r, "TOTAL GERAL", first->object);
    ASSERT_TRUE(second);
    EXPECT_NE(second->object, first->object) << "the next match, not the same one";
    EXPECT_EQ(r.findObject(second->object)->text, "Total Geral");

    // Going on from the last match comes round to the first again.
    std::string at = first->object;
    for (int i = 0; i < 20; ++i) {
        at = findNextText(r, "Total Geral", at)->object;
        if (at == first->object) break;
    }
    EXPECT_EQ(at, first->object);

    EXPECT_EQ(findNextText(r, "AÇÃO", "")->object, "Memo48");
    EXPECT_EQ(findNextText(r, "açaí", "Memo48")->object, "Memo48") << "the only match, found again";
    EXPECT_EQ(findNextText(r, "1.234.567,89", "")->object, "Memo28");

    const auto none = findNextText(r, " não está na página ", "Memo28");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->object, "");
    EXPECT_EQ(none->status, "Texto não encontrado: \"não está na página\"");
    EXPECT_FALSE(findNextText(r, "   ", "Memo28")) << "nothing to look for";
}

// What the preview decides without a window: zoom, proposed file names, the find, the page
// navigator, the outline, the page setup and the quick export.
#include <gtest/gtest.h>

#include <algorithm>
#include <variant>

#include "report/model/DisplayList.h"
#include "report/model/PreviewModel.h"
#include "tests/report/ReportFixtures.h"

using namespace sorvane::report;
using namespace sorvane::report::testing;

TEST(PreviewModel, ZoomStepsAndTypedZooms) {
    // The next step strictly above or below: 120 goes to 150 or 100. Beyond the ends the result is
    // the nearest step, so zooming out from 10 gives 25 and zooming in from 800 gives 400, against
    // the direction asked for.
    const std::tuple<int, int, int> steps[] = {
        // percent, zoom in, zoom out
        {100, 150, 75}, {25, 50, 25}, {400, 400, 300}, {10, 25, 25}, {120, 150, 100}, {800, 400, 400},
    };
    for (const auto& [percent, in, out] : steps) {
        EXPECT_EQ(zoomInFrom(percent), in) << percent;
        EXPECT_EQ(zoomOutFrom(percent), out) << percent;
    }
    // Percentages from 10 to 800 are accepted, both ends included, with outer blanks, a plus sign
    // or a percent sign; a blank between digits or a minus sign makes the text no zoom. The range
    // is wider than that of the steps above, which stop at 25 and 400.
    const std::pair<const char*, std::optional<int>> typed[] = {
        {"150%", 150},       {" 80 ", 80},           {"+200", 200},         {"10", 10},
        {"800%", 800},       {"9", std::nullopt},    {"801", std::nullopt}, {"", std::nullopt},
        {"%", std::nullopt}, {"1 50", std::nullopt}, {"abc", std::nullopt}, {"-100", std::nullopt},
    };
    for (const auto& [text, zoom] : typed)
        EXPECT_EQ(zoomFromText(text), zoom) << text;
}

TEST(PreviewModel, EveryFormatProposesTheExportFileNameWithItsOwnSuffix) {
    const Report simple = prepareReport(loadDashboardFixture("dashboard_simple"));
    const Report comparative = prepareReport(loadDashboardFixture("dashboard_comparative"));
    // The suffix follows the format, not its name: Jpeg proposes .jpg. The stem is the report's
    // exportFileName, which already holds title, store and date.
    const std::tuple<const Report*, ExportFormat, const char*> cases[] = {
        {&simple, ExportFormat::Pdf, "Balancete - CORVELO 19-9-2019.pdf"},
        {&simple, ExportFormat::Jpeg, "Balancete - CORVELO 19-9-2019.jpg"},
        {&simple, ExportFormat::Xlsx, "Balancete - CORVELO 19-9-2019.xlsx"},
        {&simple, ExportFormat::Html, "Balancete - CORVELO 19-9-2019.html"},
        {&simple, ExportFormat::Xml, "Balancete - CORVELO 19-9-2019.xml"},
        {&comparative, ExportFormat::Pdf, "Balancete Comparativo - CORVELO 19-9-2019.pdf"},
        {&comparative, ExportFormat::Html, "Balancete Comparativo - CORVELO 19-9-2019.html"},
        {&comparative, ExportFormat::Xml, "Balancete Comparativo - CORVELO 19-9-2019.xml"},
    };
    for (const auto& [report, format, name] : cases) {
        EXPECT_EQ(proposedExportName(*report, format), name) << exportFormatInfo(format).suffix;
        EXPECT_EQ(PreviewModel(*report).proposedName(format), name);
    }
    EXPECT_EQ(proposedPreparedReportName(simple), "Balancete - CORVELO 19-9-2019.balrep");
    // Without a stem an export gets an empty name rather than a bare ".pdf", while a prepared
    // report still falls back to a fixed name.
    Report unnamed = simple;
    unnamed.exportFileName.clear();
    for (const ExportFormatInfo& f : exportFormats())
        EXPECT_EQ(proposedExportName(unnamed, f.format), "") << f.suffix;
    EXPECT_EQ(proposedPreparedReportName(unnamed), "Balancete.balrep");
}

TEST(PreviewModel, FindMarksMatchesInTurnIgnoringLetterCase) {
    Report r = prepareReport(loadDashboardFixture("dashboard_simple"));
    // Accented text of mixed case: finding it by "AÇÃO" and "açaí" needs case folding beyond
    // ASCII, and the two queries are parts of the text, not the whole.
    r.object("Memo48").text = "Ação Açaí";

    const auto first = findNextText(r, "  total geral ", "");
    ASSERT_TRUE(first);
    ASSERT_FALSE(first->object.empty());
    EXPECT_EQ(r.findObject(first->object)->text, "Total Geral");
    EXPECT_EQ(first->status, "Encontrado: \"Total Geral\"");
    // The last argument is the name of the object matched before; the search goes on after it, and
    // an empty name starts at the top.
    const auto second = findNextText(r, "TOTAL GERAL", first->object);
    ASSERT_TRUE(second);
    EXPECT_NE(second->object, first->object) << "the next match, not the same one";
    EXPECT_EQ(r.findObject(second->object)->text, "Total Geral");

    // Going on from the last match comes round to the first again.
    std::string at = first->object;
    // Twenty rounds are a cap, so a search that fails to come round ends in the check below
    // instead of looping for ever.
    for (int i = 0; i < 20; ++i) {
        at = findNextText(r, "Total Geral", at)->object;
        if (at == first->object) break;
    }
    EXPECT_EQ(at, first->object);

    EXPECT_EQ(findNextText(r, "AÇÃO", "")->object, "Memo48");
    EXPECT_EQ(findNextText(r, "açaí", "Memo48")->object, "Memo48") << "the only match, found again";
    EXPECT_EQ(findNextText(r, "1.234.567,89", "")->object, "Memo28");

    // A search without a match still yields a result, with an empty object and a status quoting
    // the trimmed query; a blank query yields none at all.
    const auto none = findNextText(r, " não está na página ", "Memo28");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->object, "");
    EXPECT_EQ(none->status, "Texto não encontrado: \"não está na página\"");
    EXPECT_FALSE(findNextText(r, "   ", "Memo28")) << "nothing to look for";
}

TEST(PreviewModel, NavigatorStaysWithinThePagesAndSaysWhereItIs) {
    PreviewModel model(prepareReport(loadDashboardFixture("dashboard_simple")));
    EXPECT_EQ(model.pageCount(), 1);
    EXPECT_EQ(model.currentPage(), 1);
    EXPECT_EQ(model.pageText(), "Página 1 de 1");
    // First and Last are refused too: on page 1 of 1 they would change nothing.
    for (PageMove m : {PageMove::First, PageMove::Previous, PageMove::Next, PageMove::Last}) {
        EXPECT_FALSE(model.canMove(m)) << int(m) << ": a single page has nowhere to go";
        EXPECT_FALSE(model.move(m)) << int(m);
        EXPECT_EQ(model.currentPage(), 1);
    }
    // Pages count from 1, so 0 and -1 lie before the range and 2 lies past a single page.
    for (int page : {0, -1, 2})
        EXPECT_FALSE(model.goToPage(page)) << page;
    EXPECT_EQ(model.currentPage(), 1);
}

TEST(PreviewModel, OutlineListsTheSectionsInReadingOrderAndMarksTheChosenOne) {
    PreviewModel model(prepareReport(loadDashboardFixture("dashboard_simple")));
    ASSERT_EQ(model.outline().size(), 1u);
    // Refers into the model's outline, so it must not be used after replaceReport below, which
    // builds a new one.
    const OutlineNode& page = model.outline().front();
    EXPECT_EQ(page.text, "Página 1");
    EXPECT_EQ(page.object, "");
    std::vector<std::string> sections;
    for (const OutlineNode& n : page.children) {
        sections.push_back(n.text);
        EXPECT_EQ(n.page, 1);
        ASSERT_NE(model.report().findObject(n.object), nullptr) << n.object;
        EXPECT_EQ(model.report().findObject(n.object)->text, n.text);
    }
    EXPECT_EQ(sections, (std::vector<std::string>{"Estoque", "Inadimplência", "Lotes", "Outros",
                                                  "Contas a Receber", "Movimento - Caixa/Banco",
                                                  "Contas a Pagar", "Faturamento", "Saldo Geral", "Saldos"}));

    // Choosing an entry does two things: it marks the object behind it and returns the status
    // line. Index 7 is the eighth section, Faturamento.
    EXPECT_EQ(model.showOutlineEntry(page.children[7]), "Seção: Faturamento");
    EXPECT_EQ(model.marked(), "Memo137");
    EXPECT_EQ(model.showOutlineEntry(page), "Página 1 de 1");
    EXPECT_EQ(model.marked(), "") << "a page's node marks nothing";

    // The find goes on from what the outline marked, and an opened report starts afresh.
    model.showOutlineEntry(page.children[0]);
    // The entry just chosen is the heading in Memo6, so the search starts after that object
    // instead of at the top.
    EXPECT_EQ(model.findNext("total geral"), "Encontrado: \"Total Geral\"");
    EXPECT_EQ(model.marked(), "Memo26") << "the first Total Geral after the stock heading";
    // Edited as a copy: the model sees the new text once replaceReport takes it, and the outline
    // is then rebuilt from it.
    Report other = model.report();
    other.object("Memo6").text = "Mercadorias";
    model.replaceReport(other);
    EXPECT_EQ(model.marked(), "");
    EXPECT_EQ(model.outline().front().children.front().text, "Mercadorias");
}

TEST(PreviewModel, PageSetupIsRefusedWhenItLeavesNoRoomAndOtherwiseMovesTheContent) {
    PreviewModel model(prepareReport(loadDashboardFixture("dashboard_simple")));
    const PageSetup designed = model.pageSetup();
    EXPECT_EQ(designed.sheet(), (SizeMm{297.0, 210.0}));
    EXPECT_TRUE(designed.landscape);
    EXPECT_EQ(designed.margins, (MarginsMm{10, 10, 10, 10}));
    EXPECT_EQ(designed.printer, "");
    ASSERT_NE(paperOf(designed.sheet()), nullptr);
    EXPECT_STREQ(paperOf(designed.sheet())->name, "A4");
    EXPECT_EQ(paperOf(designed.sheet())->code, 9);
    EXPECT_EQ(paperOf({100, 100}), nullptr);
    EXPECT_DOUBLE_EQ(contentScale(model.report()), 1.0) << "the design fits its own page";

    const auto with = [&](MarginsMm m) {
        PageSetup s = designed;
        s.margins = m;
        return s;
    };
    // Margins run left, top, right, bottom. On the 297 x 210 sheet the second case leaves 297 -
    // 250 = 47 mm of width and the third 210 - 161 = 49 mm of height, both just under the 50
    // required.
    const std::pair<PageSetup, const char*> refused[] = {
        {with({-1, 10, 10, 10}), "As margens não podem ser negativas."},
        {with({120, 10, 130, 10}), "As margens são grandes demais para o papel: a área de impressão precisa "
                                   "de pelo menos 50 mm de largura e de altura."},
        {with({10, 80, 10, 81}), "As margens são grandes demais para o papel: a área de impressão precisa "
                                 "de pelo menos 50 mm de largura e de altura."},
    };
    for (const auto& [setup, why] : refused) {
        EXPECT_EQ(model.applyPageSetup(setup), why);
        EXPECT_EQ(model.pageSetup(), designed) << "a refused setup changes nothing";
    }

    // Letter paper, wider left margin, a named printer: the content moves to the new corner and
    // shrinks to the printable width, fonts with it.
    const PaperSize& letter = *std::find_if(paperSizes().begin(), paperSizes().end(),
                                            [](const PaperSize& p) { return p.code == 1; });
    PageSetup chosen = designed;
    // The paper is given upright and the landscape flag, copied from the design, turns it: 215.9 x
    // 279.4 becomes a sheet 279.4 wide.
    chosen.paper = letter.portrait;
    chosen.margins = {20, 15, 10, 10};
    chosen.printer = "Sala 2";
    // An empty string means accepted; a refusal returns its reason.
    EXPECT_EQ(model.applyPageSetup(chosen), "");
    EXPECT_EQ(model.pageSetup(), chosen);
    EXPECT_EQ(model.report().paperSize, (SizeMm{279.4, 215.9}));
    // Left and right margins take 20 + 10 mm, leaving 249.4 mm of width to fit the content into.
    const double scale = (279.4 - 30) / contentSize(model.report()).width;
    EXPECT_NEAR(contentScale(model.report()), scale, 1e-9);
    const DisplayList list = buildDisplayList(model.report());
    EXPECT_EQ(list.sheet, (SizeMm{279.4, 215.9}));
    const ReportObject& heading = *model.report().findObject("Memo6");
    bool seen = false;
    for (const DisplayItem& item : list.items)
        if (const auto* text = std::get_if<TextItem>(&item); text && text->text == "Estoque") {
            seen = true;
            // The object's rect keeps its design units; the scale is applied when the list is
            // built, and to the offset inside the margins, not to the margins themselves.
            EXPECT_NEAR(text->clipBox.left, 20 + heading.rect.left * scale, 1e-9);
            EXPECT_NEAR(text->clipBox.top, 15 + heading.rect.top * scale, 1e-9);
            EXPECT_NEAR(text->clipBox.width, heading.rect.width * scale, 1e-9);
            EXPECT_NEAR(text->font.pointSize, 10 * scale, 1e-9);
        }
    // Without this the loop would pass even if the heading were not drawn.
    EXPECT_TRUE(seen);

    // Portrait A4 leaves even less width; a saved report keeps the setup.
    chosen.paper = designed.paper;
    chosen.landscape = false;
    chosen.margins = designed.margins;
    EXPECT_EQ(model.applyPageSetup(chosen), "");
    EXPECT_EQ(model.report().paperSize, (SizeMm{210.0, 297.0}));
    // 210 less two margins of 10 mm leaves the 190.
    EXPECT_NEAR(contentScale(model.report()), 190.0 / contentSize(model.report()).width, 1e-9);
    const Report reopened = Report::fromJson(model.report().toJson());
    EXPECT_EQ(reopened.paperSize, (SizeMm{210.0, 297.0}));
    EXPECT_FALSE(reopened.landscape());
}

TEST(PreviewModel, QuickExportUsesTheLastExportsFormatAndFolder) {
    const Report report = prepareReport(loadDashboardFixture("dashboard_simple"));
    PreviewModel first(report);
    EXPECT_EQ(first.lastExport().format, ExportFormat::Pdf) << "nothing exported yet: PDF";
    EXPECT_EQ(first.lastExport().folder, "");
    EXPECT_EQ(first.quickExportText(), "Exportar PDF");
    EXPECT_EQ(first.quickExportName(), "Balancete - CORVELO 19-9-2019.pdf");

    // Told after the fact, the model changes what the quick export offers: label and suffix follow
    // the new format, the stem stays.
    first.exported(ExportFormat::Xlsx, "/home/gerente/Relatórios");
    EXPECT_EQ(first.quickExportText(), "Exportar XLSX");
    EXPECT_EQ(first.quickExportName(), "Balancete - CORVELO 19-9-2019.xlsx");

    // The next preview starts from the last export.
    PreviewModel next(report, first.lastExport());
    EXPECT_EQ(next.lastExport().format, ExportFormat::Xlsx);
    EXPECT_EQ(next.lastExport().folder, "/home/gerente/Relatórios");
    Report unnamed = report;
    unnamed.exportFileName.clear();
    next.replaceReport(unnamed);
    EXPECT_EQ(next.quickExportName(), "") << "no name to use: the quick export asks for one";
}

TEST(PreviewModel, ZoomStaysWithinItsRange) {
    PreviewModel model(prepareReport(loadDashboardFixture("dashboard_simple")));
    EXPECT_EQ(model.zoom(), 100);
    model.zoomIn();
    EXPECT_EQ(model.zoom(), 150);
    // setZoom clamps to the typed range, 10 to 800, and the steps then work from there: zooming
    // out from 10 lands on 25, the lowest step.
    model.setZoom(5);
    EXPECT_EQ(model.zoom(), 10);
    model.zoomOut();
    EXPECT_EQ(model.zoom(), 25);
    model.setZoom(5000);
    EXPECT_EQ(model.zoom(), 800);
}

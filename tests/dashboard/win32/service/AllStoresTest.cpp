// "Todas as lojas" in the Windows dashboard against velmora-service: the list in the figure
// panel's place without a request, each store's column the service's record of that store and
// Consolidado their sum (added up here), refreshed in comparison mode, a store choice back to
// the panel; and "Exportar" writing a workbook that unzip and xmllint read back.
#include <cmath>
#include <fstream>

#include "dashboard/model/AllStores.h"
#include "report/win32/FileDialogs.h"
#include "tests/dashboard/win32/service/ServiceDashboard.h"
#include "tests/report/win32/support/Win32TestSupport.h"

namespace sorvane::test {
namespace {

using protocol::kStoreCount;
using report::testing::runUnix;
using report::testing::shellQuoted;

// Lines velmora-service has logged so far (one per request it answered).
std::size_t loggedRequests() {
    std::ifstream in(loopbackServer("SERVICE_LOG"));
    std::size_t n = 0;
    for (std::string line; std::getline(in, line);)
        ++n;
    return n;
}

class AllStoresService : public ServiceDashboard {
protected:
    void chooseAllStores() {
        SendMessageW(form->Panel1().eTodasLojas(), BM_CLICK, 0, 0);
        pumpMessages();
    }
    bool checked(HWND button) const { return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

    // Every figure line of the list against the eight records (minus the comparison's).
    void expectList(Date day, const Date* compared) {
        std::array<BalanceValues, kStoreCount> calc, before;
        for (int s = 0; s < kStoreCount; ++s) {
            calc[std::size_t(s)] = serviceRecord(day, s);
            ASSERT_TRUE(calc[std::size_t(s)].present) << s;
            if (compared) before[std::size_t(s)] = serviceRecord(*compared, s);
        }
        TAllStoresView& view = form->AllStores();
        const AllStoresGrid& grid = view.grid();
        ASSERT_EQ(ListView_GetItemCount(view.list()), int(grid.lines.size()));
        EXPECT_EQ(view.cellText(0, 0), "Estoque");
        int figures = 0;
        for (std::size_t i = 0; i < grid.lines.size(); ++i) {
            const AllStoresLine& line = grid.lines[i];
            if (line.kind != AllStoresLineKind::Figure) continue;
            const std::string_view field = panelRows()[std::size_t(line.panelRow)].field;
            if (field == "saldoEndividadmento") continue; // recomputed: the model's tests
            ++figures;
            long long group = 0;
            for (int s = 0; s < kStoreCount; ++s) {
                const double v = calc[std::size_t(s)].number(field) -
                                 (compared ? before[std::size_t(s)].number(field) : 0.0);
                group += std::llround(v * 100);
                EXPECT_EQ(view.cellText(int(i), s + 1), figureText(v, RegionalSettings::brazilian()))
                    << field << " " << s;
            }
            EXPECT_EQ(view.cellText(int(i), kStoreCount + 1),
                      figureText(double(group) / 100.0, RegionalSettings::brazilian()))
                << field;
        }
        EXPECT_EQ(figures, kPanelRowCount - 1);
    }
};

TEST_F(AllStoresService, AllStoresShowsTheEightRecordsAndConsolidadoAndAStoreReturnsToThePanel) {
    const std::size_t before = loggedRequests();
    chooseAllStores();
    EXPECT_EQ(loggedRequests(), before) << "no request: the answer at hand has every store";
    ASSERT_TRUE(form->allStoresShown());
    EXPECT_FALSE(IsWindowVisible(form->SC().hwnd()));
    EXPECT_TRUE(checked(form->Panel1().eTodasLojas()));
    EXPECT_TRUE(checked(form->Panel1().eLojasItem(kNardeli))) << "the panel's store keeps its mark";
    EXPECT_EQ(form->AllStores().grid().heading, "Todas as lojas em 19/09/2019");
    expectList(kCalculation, nullptr);
    report::testing::grabWindow(host, "allstores-win32");

    // Comparison mode: the refresh refills the list with the two dates' differences.
    SYSTEMTIME t = systemTimeOf(kComparison);
    DateTime_SetSystemtime(form->Panel1().Dt2(), GDT_VALID, &t);
    clickAtualizar();
    pumpMessages();
    ASSERT_TRUE(form->allStoresShown());
    EXPECT_TRUE(form->AllStores().grid().comparing);
    expectList(kCalculation, &kComparison);

    // A store, even the one still marked, returns to the panel, which shows that store.
    SendMessageW(form->Panel1().eLojasItem(3), BM_CLICK, 0, 0);
    pumpMessages();
    EXPECT_FALSE(form->allStoresShown());
    EXPECT_TRUE(IsWindowVisible(form->SC().hwnd()));
    EXPECT_FALSE(checked(form->Panel1().eTodasLojas()));
    expectPanel(computePanelFigures(serviceRecord(kCalculation, 3), serviceRecord(kComparison, 3), true,
                                    RegionalSettings::brazilian()));
}

TEST_F(AllStoresService, ExportarWritesTheListAsAWorkbookOfNumbersInANamedSheet) {
    chooseAllStores();
    report::testing::UnixTempDir dir;
    report::FileDialogRecorder dialogs;
    dialogs.answer = dir.file("lojas.xlsx");
    SendMessageW(form->AllStores().exportButton(), BM_CLICK, 0, 0);
    pumpMessages();
    ASSERT_EQ(dialogs.calls().size(), 1u);
    const report::FileDialogRequest& asked = dialogs.calls()[0].request;
    EXPECT_TRUE(asked.proposedPath.ends_with("Balancete - Todas as lojas 19-9-2019.xlsx"))
        << asked.proposedPath;
    EXPECT_EQ(asked.suffix, "xlsx");

    int status = -1;
    const std::string book = shellQuoted(dialogs.answer);
    const auto xpath = [&](const std::string& part, const std::string& path) {
        std::string out = runUnix(
            "unzip -p " + book + " " + part + " | xmllint --xpath " + shellQuoted(path) + " -", &status);
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
            out.pop_back();
        return out;
    };
    EXPECT_EQ(xpath("xl/workbook.xml", "string(//*[local-name()='sheet']/@name)"), "Todas as lojas");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(xpath("xl/styles.xml", "string(//*[local-name()='numFmt']/@formatCode)"), "#,##0.00");
    // Row 3 is the first section, row 4 its first figure ("Entradas"): the eight stores and the
    // group as numbers.
    const std::string sectionIndex = xpath(
        "xl/worksheets/sheet1.xml", "string(//*[local-name()='c'][@r='A3'][@t='s']/*[local-name()='v'])");
    EXPECT_EQ(xpath("xl/sharedStrings.xml",
                    "string(//*[local-name()='si'][" + sectionIndex + "+1]/*[local-name()='t'])"),
              "Estoque");
    const AllStoresLine& entradas = form->AllStores().grid().lines[1];
    ASSERT_EQ(entradas.caption, "Entradas");
    const std::string columns = "BCDEFGHIJ";
    for (int c = 0; c <= kStoreCount; ++c) {
        const std::string ref = std::string(1, columns[std::size_t(c)]) + "4";
        const std::string v =
            xpath("xl/worksheets/sheet1.xml", "string(//*[local-name()='c'][@r='" + ref + "'][not(@t)])");
        ASSERT_FALSE(v.empty()) << ref;
        EXPECT_EQ(std::llround(std::stod(v) * 100), std::llround(*entradas.cells[std::size_t(c)].value * 100))
            << ref;
    }
}

} // namespace
} // namespace sorvane::test

// The Win32 dashboard end to end against velmora-service on loopback: the figures the window
// draws are those of the service's record of the chosen store, in simple and comparison mode.
#include "tests/dashboard/win32/service/ServiceDashboard.h"

namespace sorvane::test {
namespace {

using DashboardService = ServiceDashboard;

TEST_F(DashboardService, TheWindowDrawsTheServicesRecordOfTheStore) {
    ASSERT_TRUE(form->Panel4().notice().empty());
    ASSERT_FALSE(form->Panel4().stampIsFailure()) << form->Panel4().stamp();
    // The configured store (or the one chosen here, which sends no request).
    SendMessageW(form->Panel1().eLojasItem(kNardeli), BM_CLICK, 0, 0);
    ASSERT_EQ(form->model().inputs().store, kNardeli);

    const BalanceValues record = serviceRecord(kCalculation);
    ASSERT_TRUE(record.present);
    EXPECT_EQ(record.cd, "NARDELI");
    const PanelFigures expected = computePanelFigures(record, {}, false, RegionalSettings::brazilian());
    expectPanel(expected);
    // The stamp's date; its time is the service's clock at each answer.
    EXPECT_EQ(form->Panel4().stamp().rfind("Calculado em: " + record.data + " ", 0), 0u)
        << form->Panel4().stamp();
    // One figure checked against the record's own number, formatted here.
    EXPECT_EQ(form->SC().label("Label21")->text,
              figureText(record.number("estoqueTotal"), RegionalSettings::brazilian()));
}

TEST_F(DashboardService, ComparisonModeDrawsTheDifferencesWithoutPercentages) {
    SendMessageW(form->Panel1().eLojasItem(kNardeli), BM_CLICK, 0, 0);
    SYSTEMTIME t{};
    t.wYear = 2019;
    t.wMonth = 9;
    t.wDay = 18;
    DateTime_SetSystemtime(form->Panel1().Dt2(), GDT_VALID, &t); // the box ticked, on the 18th
    SendMessageW(form->Panel4().SpeedButton2(), BM_CLICK, 0, 0); // Atualizar
    ASSERT_TRUE(form->model().inputs().comparing);
    ASSERT_FALSE(form->Panel4().stampIsFailure()) << form->Panel4().stamp();

    const PanelFigures expected = computePanelFigures(serviceRecord(kCalculation), serviceRecord(kComparison),
                                                      true, RegionalSettings::brazilian());
    expectPanel(expected);
}

} // namespace
} // namespace sorvane::test

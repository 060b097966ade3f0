// The Win32 dashboard end to end against velmora-service on loopback: the figures the window
// draws are those of the service's record of the chosen store, in simple and comparison mode.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "client/Velmora.Connection.h"
#include "dashboard/model/BalanceView.h"
#include "dashboard/model/PanelTable.h"
#include "dashboard/win32/UPrincipal.h"
#include "platform/format/RegionalSettings.h"
#include "tests/support/LoopbackServers.h"

namespace sorvane {
namespace {

using test::loopbackServer;

constexpr Date kCalculation{std::chrono::year(2019), std::chrono::month(9), std::chrono::day(19)};
constexpr Date kComparison{std::chrono::year(2019), std::chrono::month(9), std::chrono::day(18)};
constexpr int kNardeli = 4;

void pumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// The service's port, from its address "https://localhost:PORT/...".
std::string servicePort() {
    const std::string url = loopbackServer("SERVICE");
    const auto colon = url.find(':', url.find("//"));
    return url.substr(colon + 1, url.find('/', colon) - colon - 1);
}

// The store's record of a date, read by a connection of the test's own.
BalanceValues serviceRecord(Date date) {
    TVelmoraConnection connection;
    connection.setURL(loopbackServer("SERVICE"));
    connection.setAuthUser(loopbackServer("SERVICE_USER"));
    connection.setAuthPassword(test::firstLineOf(loopbackServer("SERVICE_PASSWORD_FILE")));
    connection.setCAFile(loopbackServer("SERVICE_CA_FILE"));
    connection.setConnected(true);
    BalanceView view(connection);
    view.load(date);
    view.filterToStore(kNardeli);
    return view.current();
}

class DashboardService : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES | ICC_DATE_CLASSES};
        InitCommonControlsEx(&controls);
        ini() =
            std::filesystem::temp_directory_path() / ("sorvane-e2e-" + std::to_string(GetCurrentProcessId()));
        std::ofstream(ini()) << "[General]\r\nURLBase=https://localhost/kvx\r\nStoreDefault=nardeli\r\n";
        // The deployment settings, read once: before the first window.
        _putenv_s("SORVANE_KVX_INI", ini().string().c_str());
        _putenv_s("SORVANE_SERVICE_PORT", servicePort().c_str());
        _putenv_s("SORVANE_CA_FILE", loopbackServer("SERVICE_CA_FILE").c_str());
        _putenv_s("SORVANE_AUTH_USER", loopbackServer("SERVICE_USER").c_str());
        _putenv_s("SORVANE_AUTH_PASSWORD_FILE", loopbackServer("SERVICE_PASSWORD_FILE").c_str());
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        std::filesystem::remove(ini(), ec);
    }
    static std::filesystem::path& ini() {
        static std::filesystem::path path;
        return path;
    }

    void SetUp() override {
        installRegionalSettings(RegionalSettings::brazilian());
        host = CreateWindowExW(0, L"STATIC", L"KVX", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                               1200, 760, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        form = std::make_unique<TFormPrincipal>(host, nullptr);
        form->open(kCalculation);
        pumpMessages();
    }
    void TearDown() override {
        form.reset();
        DestroyWindow(host);
        pumpMessages();
    }

    // Every figure and percentage the panel draws, against the record(s) as the panel shows them.
    void expectPanel(const PanelFigures& expected) {
        for (const LabelText& e : expected.figures) {
            const LabelText* drawn = form->SC().label(e.label);
            ASSERT_NE(drawn, nullptr) << e.label;
            EXPECT_EQ(drawn->text, e.text) << e.label;
            EXPECT_EQ(drawn->colour, e.colour) << e.label;
        }
        for (const LabelText& e : expected.percentages) {
            const LabelText* drawn = form->SC().label(e.label);
            ASSERT_NE(drawn, nullptr) << e.label;
            EXPECT_EQ(drawn->text, expected.comparing ? "" : e.text) << e.label;
        }
    }

    HWND host = nullptr;
    std::unique_ptr<TFormPrincipal> form;
};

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
} // namespace sorvane

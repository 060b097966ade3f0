#pragma once
// The Win32 dashboard opened in a host window of the test, against velmora-service of the
// loopback-servers fixture, with the deployment settings a real installation sets (KVX.ini,
// port, authority, credentials). Tests read back what the window draws and compare it with
// the service's own record, read by a connection of the test.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "client/Velmora.Connection.h"
#include "dashboard/model/BalanceView.h"
#include "dashboard/model/DateEntryPolicy.h"
#include "dashboard/model/PanelTable.h"
#include "dashboard/win32/UPrincipal.h"
#include "platform/format/RegionalSettings.h"
#include "tests/support/LoopbackServers.h"

namespace sorvane::test {

inline constexpr Date kCalculation{std::chrono::year(2019), std::chrono::month(9), std::chrono::day(19)};
inline constexpr Date kComparison{std::chrono::year(2019), std::chrono::month(9), std::chrono::day(18)};
inline constexpr int kNardeli = 4; // StoreDefault of the fixture's KVX.ini

inline void pumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// The routes of the requests velmora-service logged ("GET ROUTE STATUS TIME" lines).
inline std::vector<std::string> loggedRoutes() {
    std::vector<std::string> routes;
    std::ifstream in(loopbackServer("SERVICE_LOG"));
    for (std::string line; std::getline(in, line);) {
        const auto from = line.find(' ');
        const auto to = line.find(' ', from + 1);
        // "/" is the credential-free first request by which the Windows client checks the
        // service's certificate before sending its own; it is not one of the window's.
        if (from != std::string::npos && to != std::string::npos &&
            line.substr(from + 1, to - from - 1) != "/")
            routes.push_back(line.substr(from + 1, to - from - 1));
    }
    return routes;
}

// The route of a date's balance request.
inline std::string balanceRouteOf(Date d) {
    return "/velmora/v2/ovedra/balancete/" + std::to_string(int(d.year())) + "-" +
           std::to_string(unsigned(d.month())) + "-" + std::to_string(unsigned(d.day()));
}

// The requests of a span of a test (this program runs alone, so every logged request comes from
// its windows): mark() starts the span, sent() waits until none has come for longer than the
// typing pause, with the windows' messages pumped meanwhile (their timers run; the service logs
// after answering), and gives those since the mark.
class ServiceRequests {
public:
    explicit ServiceRequests(std::function<void()> pump) : pump_(std::move(pump)) {}
    void mark() { seen_ = settledRoutes().size(); }
    std::vector<std::string> sent() {
        const auto all = settledRoutes();
        return {all.begin() + std::ptrdiff_t(std::min(seen_, all.size())), all.end()};
    }

private:
    std::vector<std::string> settledRoutes() {
        using namespace std::chrono_literals;
        auto routes = loggedRoutes();
        for (auto quietSince = std::chrono::steady_clock::now();
             std::chrono::steady_clock::now() - quietSince < DateEntryPolicy::kTypingPause + 500ms;) {
            std::this_thread::sleep_for(50ms);
            pump_();
            if (auto now = loggedRoutes(); now.size() != routes.size()) {
                routes = std::move(now);
                quietSince = std::chrono::steady_clock::now();
            }
        }
        return routes;
    }

    std::function<void()> pump_;
    std::size_t seen_ = 0;
};

// The port of an address "https://localhost:PORT/...".
inline std::string portOf(const std::string& url) {
    const auto colon = url.find(':', url.find("//"));
    const auto end = url.find('/', colon);
    return url.substr(colon + 1, end == std::string::npos ? std::string::npos : end - colon - 1);
}

// A date the fixture names as "Y-M-D".
inline Date dateNamed(const std::string& key) {
    int y = 0;
    unsigned m = 0, d = 0;
    const std::string text = loopbackServer(key);
    if (std::sscanf(text.c_str(), "%d-%u-%u", &y, &m, &d) != 3) throw std::runtime_error(key + ": " + text);
    return Date{std::chrono::year(y), std::chrono::month(m), std::chrono::day(d)};
}

inline SYSTEMTIME systemTimeOf(Date d) {
    SYSTEMTIME t{};
    t.wYear = WORD(int(d.year()));
    t.wMonth = WORD(unsigned(d.month()));
    t.wDay = WORD(unsigned(d.day()));
    return t;
}

// The store's record of a date, read by a connection of the test's own.
inline BalanceValues serviceRecord(Date date, int store = kNardeli) {
    TVelmoraConnection connection;
    connection.setURL(loopbackServer("SERVICE"));
    connection.setAuthUser(loopbackServer("SERVICE_USER"));
    connection.setAuthPassword(firstLineOf(loopbackServer("SERVICE_PASSWORD_FILE")));
    connection.setCAFile(loopbackServer("SERVICE_CA_FILE"));
    connection.setConnected(true);
    BalanceView view(connection);
    view.load(date);
    view.filterToStore(store);
    return view.current();
}

class ServiceDashboard : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES | ICC_DATE_CLASSES};
        InitCommonControlsEx(&controls);
        ini() =
            std::filesystem::temp_directory_path() / ("sorvane-e2e-" + std::to_string(GetCurrentProcessId()));
        std::ofstream(ini()) << "[General]\r\nURLBase=https://localhost/kvx\r\nStoreDefault=nardeli\r\n";
        // The deployment settings, read once: before the first window.
        _putenv_s("SORVANE_KVX_INI", ini().string().c_str());
        _putenv_s("SORVANE_SERVICE_PORT", portOf(loopbackServer("SERVICE")).c_str());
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
    // The panel of the configured store's record of `day` in simple mode.
    void expectRecordOf(Date day) {
        const BalanceValues record = serviceRecord(day);
        ASSERT_TRUE(record.present);
        expectPanel(computePanelFigures(record, {}, false, RegionalSettings::brazilian()));
    }

    void clickAtualizar() { SendMessageW(form->Panel4().SpeedButton2(), BM_CLICK, 0, 0); }
    // Dt1 set as the program does (no change reported), for the next refresh.
    void putCalculationDate(Date day) {
        SYSTEMTIME t = systemTimeOf(day);
        DateTime_SetSystemtime(form->Panel1().Dt1(), GDT_VALID, &t);
    }

    HWND host = nullptr;
    std::unique_ptr<TFormPrincipal> form;
};

} // namespace sorvane::test

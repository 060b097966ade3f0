// The dashboard model without any window: what a refresh, a store change and the opening ask
// of the screen and in which order, the figures they hand it, the failure state, the store
// filter and what a link opens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "dashboard/model/DashboardModel.h"
#include "platform/format/RegionalSettings.h"
#include "shell/PluginState.h"
#include "tests/dashboard/BalanceFixture.h"
#include "tests/support/TestServer.h"

namespace sorvane {
namespace {

using namespace std::chrono;

// The comparison date is the last day of the month before the calculation date, the same relation
// that the opening sets up by itself. The one-digit months show that route dates are not padded:
// 2019-9-18.
constexpr Date kSep18{year(2019), month(9), day(18)};
constexpr Date kAug31{year(2019), month(8), day(31)};

// A screen that writes down what the model asks of it.
class RecordingScreen : public DashboardScreen {
public:
    void showInputs(const DashboardInputs& inputs) override {
        // All calls go into one list, so a test can compare their order across methods and also
        // notice a call that should not have happened.
        calls.push_back("inputs");
        shownInputs.push_back(inputs);
    }
    void beginWait(std::string_view text) override { calls.push_back("wait " + std::string(text)); }
    void endWait() override { calls.push_back("end wait"); }
    void clearFigures() override { calls.push_back("clear"); }
    void showFigures(const PanelFigures& f) override {
        calls.push_back("figures");
        // Keeps a copy of the latest figures only; a test that refreshes twice sees the second
        // set.
        figures = f;
    }

    std::vector<std::string> calls;
    std::vector<DashboardInputs> shownInputs;
    PanelFigures figures;
};

// Figures stand in the order of the panel rows, so a label's row index finds its figure. The label
// must exist, because the -1 for an unknown one would index far outside the list. The result
// refers into f, which has to outlive it.
const LabelText& figureOf(const PanelFigures& f, std::string_view label) {
    return f.figures[std::size_t(panelRowOfLabel(label))];
}

// The model connected to canned answers of the balance route.
class ModelRefresh : public ::testing::Test {
protected:
    // Brazilian settings come first because the expected texts use a decimal comma. The root
    // answer, the address and the certificate file are all in place before the connection is
    // opened, and the ASSERT stops a test whose connection did not open.
    void SetUp() override {
        installRegionalSettings(RegionalSettings::brazilian());
        server.answer("/velmora/v2/ovedra//",
                      {200, R"({"success":true,"status":200,"count":0,"message":"ok"})"});
        TVelmoraConnection& c = model.Connection();
        c.setURL(server.origin() + "/velmora/v2/ovedra");
        c.setCAFile(server.caFile().string());
        c.setConnected(true);
        ASSERT_TRUE(c.Connected());
        // Store 1 is CICLARTE. Tests that need another store or comparison mode set the inputs
        // again before refreshing.
        model.setInputs({kSep18, kAug31, false, 1});
        answer(kSep18, {200, test::allStoresAnswer()});
        // The argument 2 gives the comparison date its own set of values, matching
        // fixtureValue(store, field, 2), so a mix-up of the two dates changes the figures.
        answer(kAug31, {200, test::allStoresAnswer(2)});
    }
    void answer(Date d, test::CannedAnswer a) {
        // Giving an answer again for the same date replaces the earlier one; the failure tests
        // rely on this to switch between bad and good replies.
        server.answer("/velmora/v2/ovedra/balancete/" + formatRouteDate(d), std::move(a));
    }
    std::vector<std::string> balanceTargets() const {
        std::vector<std::string> out;
        // Only balance requests are returned, so traffic that belongs to opening the connection
        // does not disturb the comparisons. The order of arrival is kept.
        for (const auto& r : server.requests())
            if (r.target.find("/balancete/") != std::string::npos) out.push_back(r.target);
        return out;
    }

    // Members are destroyed in reverse order, so with the server declared before the model it is
    // still there while the model and its connection go away.
    test::TestServer server;
    DashboardModel model;
    RecordingScreen screen;
};

// The wait text goes up before anything else and comes down last, with the old figures cleared
// before the new ones appear. Failed requests must produce the same sequence.
const std::vector<std::string> kRefreshCalls = {"wait Aguarde... Atualizando Dados...", "clear", "figures",
                                                "end wait"};

TEST_F(ModelRefresh, SimpleModeLoadsTheCalculationDateAndShowsTheStoresFigures) {
    model.dataUpdate(screen);
    EXPECT_EQ(screen.calls, kRefreshCalls);
    // Exactly one request: the comparison date is set in the inputs but not loaded in simple mode.
    EXPECT_EQ(balanceTargets(), std::vector<std::string>{"/velmora/v2/ovedra/balancete/2019-9-18"});
    EXPECT_EQ(model.rvBalancete().filter(), "cd = 'CICLARTE'");
    const int entradas = balanceFieldIndex("estoqueEntradas");
    EXPECT_EQ(figureOf(screen.figures, "Label3").text,
              test::brazilianFigure(test::fixtureValue(1, entradas)));
    EXPECT_FALSE(screen.figures.comparing);
    EXPECT_EQ(screen.figures.percentages[0].text,
              test::brazilianFigure(test::fixtureValue(1, balanceFieldIndex("perFaturamentoBike"))));
    // The minute depends on the store in the fixture, 41 for store 1 and 46 for store 6, so the
    // stamp also shows which record was used.
    EXPECT_EQ(screen.figures.stamp, "Calculado em: 10/09/2019 13:41:00");
    EXPECT_EQ(model.refreshError(), "");
}

TEST_F(ModelRefresh, ComparisonModeLoadsBothDatesAndShowsDifferences) {
    model.setInputs({kSep18, kAug31, true, 6});
    model.dataUpdate(screen);
    // The calculation date is requested first, then the comparison date.
    EXPECT_EQ(balanceTargets(), (std::vector<std::string>{"/velmora/v2/ovedra/balancete/2019-9-18",
                                                          "/velmora/v2/ovedra/balancete/2019-8-31"}));
    const int f = balanceFieldIndex("estoqueAjustes");
    // The figure is the calculation date's value minus the comparison date's, both for store 6.
    EXPECT_EQ(figureOf(screen.figures, "Label5").text,
              test::brazilianFigure(test::fixtureValue(6, f) - test::fixtureValue(6, f, 2)));
    EXPECT_TRUE(screen.figures.comparing);
    // Percentages are blank while comparing, not zero and not a difference.
    for (const LabelText& p : screen.figures.percentages)
        EXPECT_EQ(p.text, "") << p.label;
    EXPECT_EQ(screen.figures.stamp, "Calculado em: 10/09/2019 13:46:00") << "the calculation date's record";
}

TEST_F(ModelRefresh, StoreChangeRefiltersWithoutARequest) {
    // The plugin state is shared beyond this model, so the key gets a known value instead of
    // whatever an earlier test left.
    pluginState().currentStoreKey = "ciclarte";
    model.setInputs({kSep18, kAug31, true, 1});
    model.dataUpdate(screen);
    const std::size_t requests = server.requestCount();

    // The steps build on each other. The refresh leaves both filters on CICLARTE; step one, in
    // simple mode, moves only the first to NARDELI; step two, comparing, moves both to CA-TAVESSA;
    // step three clears both filters but keeps the key of step two.
    const struct {
        bool comparing;
        int store;
        const char* filter1;
        const char* filter2;
        const char* key;
    } steps[] = {
        {false, 4, "cd = 'NARDELI'", "cd = 'CICLARTE'", "nardeli"}, // simple mode leaves rvBalancete2
        {true, 7, "cd = 'CA-TAVESSA'", "cd = 'CA-TAVESSA'", "ca-tavessa"},
        {true, -1, "", "", "ca-tavessa"}, // no store: every record passes, the key stays
    };
    for (const auto& s : steps) {
        screen.calls.clear();
        model.setInputs({kSep18, kAug31, s.comparing, s.store});
        model.changeStore(screen);
        // No wait text appears, since the records are already loaded and only the filter changes.
        EXPECT_EQ(screen.calls, (std::vector<std::string>{"clear", "figures"})) << s.store;
        EXPECT_EQ(model.rvBalancete().filter(), s.filter1);
        EXPECT_EQ(model.rvBalancete2().filter(), s.filter2);
        EXPECT_EQ(pluginState().currentStoreKey, s.key);
    }
    // The count is the same as after the refresh, so the three changes worked entirely on loaded
    // records.
    EXPECT_EQ(server.requestCount(), requests);
    // No store selected: the first record of the answer, whichever store it is.
    EXPECT_EQ(figureOf(screen.figures, "Label3").text,
              test::brazilianFigure(test::fixtureValue(0, balanceFieldIndex("estoqueEntradas")) -
                                    test::fixtureValue(0, balanceFieldIndex("estoqueEntradas"), 2)));
}

TEST_F(ModelRefresh, AFailedRequestGivesZerosAndItsCauseUntilTheNextGoodRefresh) {
    // The service's address as the request layer uses it: this server, or a port where
    // nothing listens.
    const auto serveFrom = [&](const std::string& origin) {
        // The connection is opened again after each change of address, so a case that broke it
        // does not affect the next one.
        model.Connection().setURL(origin + "/velmora/v2/ovedra");
        model.Connection().setConnected(true);
    };
    // Each case fails at a different point: the HTTP status, the parsing, the success flag, a
    // missing envelope member and the connection itself. The last one has a good answer prepared,
    // so only its address can make it fail.
    const struct {
        const char* what;
        std::string origin;
        test::CannedAnswer answer;
    } cases[] = {
        {"error status",
         server.origin(),
         {500, R"({"success":false,"status":500,"count":0,"message":"erro"})"}},
        {"not JSON", server.origin(), {200, "<html>"}},
        {"success false",
         server.origin(),
         {200, test::balanceAnswer({test::balanceRecordJson("CICLARTE", 1)}, false)}},
        {"envelope without status", server.origin(), {200, R"({"success":true,"count":0})"}},
        {"no service listening", "https://127.0.0.1:1", {200, test::allStoresAnswer()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        answer(kSep18, c.answer);
        serveFrom(c.origin);
        screen.calls.clear();
        // A failed request does not raise; it is reported through refreshError, and the screen
        // still goes through the full sequence.
        EXPECT_NO_THROW(model.dataUpdate(screen));
        EXPECT_EQ(screen.calls, kRefreshCalls);
        EXPECT_NE(model.refreshError(), "");
        // Figures show a formatted zero rather than an empty text, so a failed refresh leaves no
        // old values on the panel.
        for (const LabelText& f : screen.figures.figures)
            EXPECT_EQ(f.text, "0,00") << f.label;
        // Two spaces at the end: one follows the colon and one separates the date from the time,
        // both of which are empty here.
        EXPECT_EQ(screen.figures.stamp, "Calculado em:  ");

        // A good refresh ends each case. It shows that the error text is cleared again and gives
        // the next case a clean start.
        answer(kSep18, {200, test::allStoresAnswer()});
        serveFrom(server.origin());
        model.dataUpdate(screen);
        EXPECT_EQ(model.refreshError(), "");
        EXPECT_NE(figureOf(screen.figures, "Label3").text, "0,00");
    }
}

TEST_F(ModelRefresh, MalformedRecordsRaiseAfterEndingTheWaitAndLeaveThePanelAlone) {
    // Fills the panel first, so that there are figures which the bad answer could wrongly clear.
    model.dataUpdate(screen);
    // The envelope is valid but the record carries campoNovo, a member that the record does not
    // have. Unlike a failed request, this raises.
    answer(kSep18, {200, test::balanceAnswer({test::balanceRecordJson("CICLARTE", 1, 0, "campoNovo")})});
    screen.calls.clear();
    // Caught by hand instead of with EXPECT_THROW, because the message must name the unknown
    // member and match refreshError.
    try {
        model.dataUpdate(screen);
        ADD_FAILURE() << "no error raised";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("campoNovo"), std::string::npos) << e.what();
        EXPECT_EQ(model.refreshError(), e.what());
    }
    // Neither clear nor figures is called, so the earlier figures stay, but the wait still has to
    // end before the error leaves dataUpdate.
    EXPECT_EQ(screen.calls, (std::vector<std::string>{"wait Aguarde... Atualizando Dados...", "end wait"}));
}

TEST(DashboardModel, OpeningSetsTheDatesReadsTheConfigurationSelectsTheStoreAndRefreshes) {
    installRegionalSettings(RegionalSettings::brazilian());
    const test::TempDir dir;
    const std::string ini = (dir.path() / "KVX.ini").string();
    std::ofstream(ini) << "[General]\nURLBase=http://127.0.0.1:8000/api\nStoreDefault=Ovedra\n";
    setenv("SORVANE_KVX_INI", ini.c_str(), 1);
    DashboardModel model;
    RecordingScreen screen;
    // The first of March in a leap year: the comparison date must become 29 February, which a
    // fixed month length would miss.
    const Date today{year(2020), month(3), day(1)};
    model.open(screen, today);
    // Removed before the first ASSERT, because a failing ASSERT leaves the test at once and the
    // variable would then stay set for later tests.
    unsetenv("SORVANE_KVX_INI");

    ASSERT_EQ(screen.shownInputs.size(), 2u);
    // Inputs are shown twice: first with the dates and no store (-1), then with the store from the
    // configuration. StoreDefault=Ovedra gives the key velocasa, which is position 2 in the store
    // list.
    EXPECT_EQ(screen.shownInputs[0], (DashboardInputs{today, year(2020) / 2 / 29, false, -1}));
    EXPECT_EQ(screen.shownInputs[1], (DashboardInputs{today, year(2020) / 2 / 29, false, 2}));
    EXPECT_EQ(model.inputs(), screen.shownInputs[1]);
    EXPECT_EQ(model.serviceUrl(), "https://127.0.0.1/velmora/v2/ovedra");
    EXPECT_EQ(pluginState().currentStoreKey, "velocasa");
    EXPECT_EQ(model.rvBalancete().Route(), "balancete/2020-3-1");
    // Nothing answers there: the first refresh shows zeros.
    const std::vector<std::string> expected = {"inputs", "inputs",  "wait Aguarde... Atualizando Dados...",
                                               "clear",  "figures", "end wait"};
    // Both displays of the inputs come before the wait, so the user sees dates and store while the
    // first refresh runs.
    EXPECT_EQ(screen.calls, expected);
    EXPECT_EQ(figureOf(screen.figures, "Label3").text, "0,00");
}

TEST(DashboardModel, GetConfigFillsThePluginTextsAndComposesTheAddress) {
    const test::TempDir dir;
    const std::string ini = (dir.path() / "KVX.ini").string();
    std::ofstream(ini) << "[General]\nURLBase=http://127.0.0.1:8000/api\nStoreDefault=Ovedra\n";
    setenv("SORVANE_KVX_INI", ini.c_str(), 1);
    DashboardModel model;
    // Called without a screen: reading the configuration changes the plugin state and the
    // connection's address but shows nothing.
    model.getConfig();
    EXPECT_EQ(pluginState().serviceHost, "127.0.0.1");
    EXPECT_EQ(pluginState().currentStoreKey, "velocasa");
    EXPECT_EQ(model.serviceUrl(), "https://127.0.0.1/velmora/v2/ovedra");
    EXPECT_EQ(model.Connection().URL(), model.serviceUrl());

    // Without the keys: the default service address (no setting: localhost) and no store.
    // How the settings compose the address is tested with the configuration itself.
    std::ofstream(ini, std::ios::trunc) << "[General]\n";
    // The same model reads the file a second time, so this also proves that missing keys replace
    // the earlier host and store instead of leaving them.
    model.getConfig();
    EXPECT_EQ(model.serviceUrl(), "https://localhost/velmora/v2/ovedra");
    EXPECT_EQ(pluginState().currentStoreKey, "");
    unsetenv("SORVANE_KVX_INI");
}

TEST(DashboardModel, StoreKeyListAndLookup) {
    const DashboardModel model;
    // The order matters: a position in this list is the store number used by the inputs and by
    // storeFilterText.
    EXPECT_EQ(model.storeKeys(), (std::vector<std::string>{"alvedo", "ciclarte", "velocasa", "corvelo",
                                                           "nardeli", "tavessa", "olvira", "ca-tavessa"}));
    EXPECT_EQ(model.storeIndexOf("CA-TAVESSA"), 7);
    // The bytes C3 A9 are an accented e in UTF-8. Case is ignored in the lookup but accents are
    // not, so this does not match corvelo.
    EXPECT_EQ(model.storeIndexOf("corv\xC3\xA9lo"), -1);
    EXPECT_EQ(model.storeIndexOf(""), -1);
}

TEST(DashboardModel, NoStoreSelectedShowsTheFirstRecord) {
    installRegionalSettings(RegionalSettings::brazilian());
    DashboardModel model;
    // The view is filled by hand, so no connection is needed. Each record has to be posted before
    // the next is appended.
    BalanceView& view = model.rvBalancete();
    view.append();
    view.fieldByName("cd").setAsString("VELOCASA");
    view.fieldByName("estoqueEntradas").setAsFloat(-3);
    view.post();
    view.append();
    // ALVEDO is store 0 but stands second here, so the expected -3,00 can only come from the first
    // record, not from the first store.
    view.fieldByName("cd").setAsString("ALVEDO");
    view.post();
    model.getFilter(view);
    RecordingScreen screen;
    model.fillPanel(screen);
    EXPECT_EQ(figureOf(screen.figures, "Label3").text, "-3,00");
}

TEST(StoreFilter, TextForEachPosition) {
    const struct {
        int position;
        const char* text;
    } cases[] = {{1, "cd = 'CICLARTE'"}, {0, "cd = 'ALVEDO'"}, {7, "cd = 'CA-TAVESSA'"}, {-1, ""}, {8, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(storeFilterText(c.position), c.text) << c.position;
}

TEST(DetailRequest, PeriodFromTheTwoDates) {
    // In simple mode the period starts on the first of the calculation month, written with a
    // padded 01, while other days are unpadded: 2020-12-01 to 2020-12-5. When comparing it starts
    // the day after the comparison date, so 30 August gives 2019-8-31 and 31 December gives
    // 2020-1-1. A comparison date of 20 September gives a first day after the last one, and the
    // two are not swapped.
    const struct {
        Date calculation, comparison;
        bool comparing;
        const char* first;
        const char* last;
    } cases[] = {
        {{year(2019), month(9), day(18)}, {year(2019), month(8), day(31)}, false, "2019-9-01", "2019-9-18"},
        {{year(2019), month(9), day(18)}, {year(2019), month(8), day(31)}, true, "2019-9-1", "2019-9-18"},
        {{year(2019), month(9), day(18)}, {year(2019), month(8), day(30)}, true, "2019-8-31", "2019-9-18"},
        {{year(2019), month(9), day(18)}, {year(2019), month(9), day(20)}, true, "2019-9-21", "2019-9-18"},
        {{year(2020), month(1), day(1)}, {year(2019), month(12), day(31)}, true, "2020-1-1", "2020-1-1"},
        {{year(2020), month(12), day(5)}, {year(2020), month(1), day(1)}, false, "2020-12-01", "2020-12-5"},
    };
    for (const auto& c : cases) {
        const auto [first, last] = detailPeriod(c.calculation, c.comparison, c.comparing);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
    }
}

TEST(DetailRequest, RequestCarriesTheKindTheStoreKeyAndThePeriod) {
    DashboardModel model;
    pluginState().currentStoreKey = "CORVELO"; // as configured; sent in lower case
    // No store is selected in the inputs, which shows that the request takes its store from the
    // plugin state's key.
    model.setInputs({kSep18, kAug31, true, -1});
    const DetailRequest r = model.detailRequest("BalAjustes");
    EXPECT_EQ(r.kind, "BalAjustes");
    EXPECT_EQ(r.storeKey, "corvelo");
    // The day after 31 August, unpadded because the model is comparing; simple mode would give
    // 2019-9-01.
    EXPECT_EQ(r.firstDay, "2019-9-1");
    EXPECT_EQ(r.lastDay, "2019-9-18");
}

TEST(DetailRequest, WindowSizeIsNinetyFivePercentRoundedToEven) {
    const struct {
        int w, h, width, height;
    } cases[] = {{1195, 690, 1135, 656}, {1000, 601, 950, 571}, {30, 10, 28, 10}, {0, 1, 0, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(detailWindowSize(c.w, c.h), std::make_pair(c.width, c.height)) << c.w << "x" << c.h;
}

} // namespace
} // namespace sorvane

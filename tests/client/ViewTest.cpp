/*
 * Checks how a view fills its route, asks the service for it and turns the records of the answer
 * into table rows. The fixture joins a loopback HTTPS server, a connection and a view; its tests
 * set up an answer for a target, call Reload() and read the rows through the cursor. Failures of
 * the service leave the old rows in place, while records that do not fit the fields raise an
 * exception. Route building is tested on a view without a connection, and one test loads a parsed
 * answer with no server at all. Regional settings have to be installed before a load, because
 * dates and decimal texts are read by them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "client/Velmora.DB.h"
#include "client/Velmora.View.h"
#include "platform/format/RegionalSettings.h"
#include "tests/support/TestServer.h"

using namespace sorvane;
using namespace std::chrono;
using sorvane::test::CannedAnswer;
using sorvane::test::CapturedRequest;
using sorvane::test::TestServer;

namespace {

const std::string kBase = "/velmora/v2/ovedra";

// The data goes in as raw JSON, so the caller must pass well-formed text. The status stays 200
// even when success is false, which lets a test refuse by that flag alone.
std::string envelope(const std::string& data, bool success = true) {
    return std::string("{\"success\":") + (success ? "true" : "false") +
           ",\"status\":200,\"count\":1,\"message\":\"ok\",\"data\":" + data + "}";
}

// Sets only the body; the HTTP status and the content type keep the defaults of CannedAnswer.
CannedAnswer ok(const std::string& body) {
    CannedAnswer a;
    a.body = body;
    return a;
}

// The size of 5 for nome is small so that cutting shows. The field data is a text that just holds
// a date such as 19/09/2019 in its 10 characters, while quando takes the same form as a real date.
std::vector<TFieldDef> balanceLikeFields() {
    return {{"id", TFieldType::Integer}, {"cd", TFieldType::String, 30}, {"data", TFieldType::String, 10},
            {"hora", TFieldType::Time},  {"valor", TFieldType::Float},   {"nome", TFieldType::String, 5},
            {"quando", TFieldType::Date}};
}

// Counts the change notices and remembers whether one arrived while the table's controls were
// disabled, when a load is expected to hold them back.
struct CountingListener : TMemTableListener {
    int changes = 0;
    bool sawDisabledChange = false;
    TMemTable* table = nullptr;
    void tableChanged(TMemTable& t) override {
        ++changes;
        if (t.controlsDisabled()) sawDisabledChange = true;
    }
};

// A view over a loopback HTTPS server whose probe of "/" succeeds unless told otherwise.
class ViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Dates are then read day first and decimal texts with a comma, as the expected values in
        // the tests assume.
        installRegionalSettings(RegionalSettings::brazilian());
        // Any target without an answer of its own gets a success with empty data. That includes
        // the probe, so the connection succeeds, and a load from a wrong target would find no
        // records.
        server.answerOthers(ok(envelope("{}")));
        connection.setURL(server.origin() + kBase);
        connection.setCAFile(server.caFile().string());
        connection.setAuthUser("gerente");
        connection.setAuthPassword("senha-de-teste");
        view.setConnection(&connection);
        // The parameter route is created before data, which makes them items 0 and 1 of the list;
        // the test of Clear() relies on that.
        view.Params().CreateParam(TParamDataType::WideString, "route").setAsString("balancete/:data");
        view.Params().CreateParam(TParamDataType::String, "data").setAsString("2019-9-19");
    }

    void answerRoute(const std::string& route, const std::string& body) {
        server.answer(kBase + "/" + route, ok(body));
    }

    // The targets of the requests other than the connection probe.
    std::vector<std::string> dataTargets() const {
        // Probes are left out because their number depends on whether the connection was already
        // made, not on the load under test.
        std::vector<std::string> out;
        for (const CapturedRequest& r : server.requests())
            if (r.target != kBase + "//") out.push_back(r.target);
        return out;
    }

    // Walks the rows that the filter lets through and leaves the view at its end, so a test that
    // needs a certain row has to move there afterwards.
    std::vector<int> ids() {
        std::vector<int> out;
        for (view.first(); !view.eof(); view.next())
            out.push_back(view.fieldByName("id").asInteger());
        return out;
    }

    // The records are a JSON array given as text. The target is fixed, so this works only while
    // the parameters keep their values from SetUp(). An exception from Reload() passes on to the
    // caller.
    void loadRows(const std::string& records) {
        answerRoute("balancete/2019-9-19", envelope("{\"balancete\":" + records + "}"));
        view.Reload();
    }

    // The order of these members matters: they are destroyed in reverse, so the view goes before
    // the connection it points to, and the server goes last.
    TestServer server;
    TVelmoraConnection connection;
    TVelmoraView view{balanceLikeFields()};
};

TEST_F(ViewTest, ReloadCopiesTheRecordsIntoTheFieldsByName) {
    loadRows(
        R"([{"id":1,"cd":"CICLARTE","data":"19/09/2019","hora":"10:20:30","Valor":1234.5,"nome":"ABCDEFG","quando":"19/09/2019"},
                 {"id":2,"cd":"MOTOVEL","data":null,"hora":"","Valor":"1234,5","nome":"ção","quando":null},
                 {"id":3,"cd":null,"data":"x","hora":"23:59","Valor":null,"nome":"","quando":"1/10/2019"}])");
    // One Reload() sends one data request, with the value of the parameter data in place of :data.
    EXPECT_EQ(dataTargets(), (std::vector<std::string>{kBase + "/balancete/2019-9-19"}));
    ASSERT_EQ(view.recordCount(), 3);
    EXPECT_EQ(view.recNo(), 1) << "the first row is current after a load";
    EXPECT_EQ(view.fieldByName("cd").asString(), "CICLARTE");
    EXPECT_EQ(view.fieldByName("hora").asTime(), TimeOfDay{10h + 20min + 30s});
    EXPECT_EQ(view.fieldByName("valor").asFloat(), 1234.5) << "a JSON number whatever the decimal comma";
    EXPECT_EQ(view.fieldByName("nome").asString(), "ABCDE") << "texts are cut to the field's size";
    EXPECT_EQ(view.fieldByName("quando").asDate(), 2019y / September / 19d);
    view.next();
    EXPECT_EQ(view.fieldByName("cd").asString(), "MOTOVEL");
    EXPECT_EQ(view.fieldByName("valor").asFloat(), 1234.5)
        << "a JSON text in the regional form, in the field found without regard to case";
    // An empty text leaves a time field null, while the null in data on the next line reads as an
    // empty text.
    EXPECT_TRUE(view.fieldByName("hora").isNull());
    EXPECT_EQ(view.fieldByName("data").asString(), "");
    // Three letters but five bytes in UTF-8, so it fits the size of 5 whichever of the two is
    // counted.
    EXPECT_EQ(view.fieldByName("nome").asString(), "ção");
    view.next();
    EXPECT_TRUE(view.fieldByName("valor").isNull()) << "null leaves a float field null";
    EXPECT_EQ(view.fieldByName("cd").asString(), "") << "and a text field empty";
    // Read day first, and a day of one digit is accepted: 1/10 is the first of October, not the
    // tenth of January.
    EXPECT_EQ(view.fieldByName("quando").asDate(), 2019y / October / 1d);
}

TEST_F(ViewTest, NumbersBooleansAndRecordsInAnotherOrderLoadAsByName) {
    loadRows(
        R"([{"id":1,"cd":12,"data":true,"hora":null,"valor":"1,5","nome":2.5,"quando":"05/09/2019"},)"
        R"({"cd":"B","id":2,"quando":null,"valor":3,"hora":null,"nome":18446744073709551615,"data":"x"},)"
        R"({"id":3,"cd":-7,"data":false,"hora":"08:00","valor":1e300,"nome":"x","quando":"31/12/1999"}])");
    ASSERT_EQ(view.recordCount(), 3);
    EXPECT_EQ(view.fieldByName("cd").asString(), "12") << "a JSON integer into a text field";
    EXPECT_EQ(view.fieldByName("data").asString(), "true");
    // The decimal comma of the regional settings does not touch it: 2.5 keeps its dot in a text
    // field.
    EXPECT_EQ(view.fieldByName("nome").asString(), "2.5") << "a fraction keeps its JSON text";
    EXPECT_EQ(view.fieldByName("valor").asFloat(), 1.5);
    EXPECT_EQ(view.fieldByName("quando").asDate(), 2019y / September / 5d);
    view.next();
    // The second record starts with cd where the first starts with id, so reading by position
    // would put B into the integer field.
    EXPECT_EQ(view.fieldByName("id").asInteger(), 2) << "members in another order are found by name";
    EXPECT_EQ(view.fieldByName("cd").asString(), "B");
    EXPECT_EQ(view.fieldByName("valor").asFloat(), 3.0);
    // 18446744073709551615 is the largest unsigned 64-bit value and does not fit a signed one. Its
    // leading digits have to come through unchanged before the cut to 18446.
    EXPECT_EQ(view.fieldByName("nome").asString(), "18446") << "a huge integer's text, cut to the size";
    EXPECT_TRUE(view.fieldByName("quando").isNull());
    EXPECT_TRUE(view.fieldByName("hora").isNull());
    view.next();
    EXPECT_EQ(view.fieldByName("cd").asString(), "-7");
    EXPECT_EQ(view.fieldByName("data").asString(), "false");
    EXPECT_EQ(view.fieldByName("valor").asFloat(), 1e300);
    EXPECT_EQ(view.fieldByName("quando").asDate(), 1999y / December / 31d);
}

// The second load puts nulls where the first had values: the first row now has no valor and the
// second no cd. A value left over from the 700 earlier rows would show in those places.
TEST_F(ViewTest, ReloadWithFewerRowsKeepsNoneOfTheEarlierOnes) {
    std::string many = "[";
    for (int i = 1; i <= 700; ++i)
        many += (i > 1 ? "," : "") + std::string("{\"id\":") + std::to_string(i) + ",\"cd\":\"LOJA NUMERO " +
                std::to_string(i) + "\",\"valor\":" + std::to_string(i) + "}";
    loadRows(many + "]");
    ASSERT_EQ(view.recordCount(), 700);
    view.last();
    EXPECT_EQ(view.fieldByName("cd").asString(), "LOJA NUMERO 700");
    loadRows(R"([{"id":9,"cd":"A","valor":null},{"id":8,"cd":null,"valor":2}])");
    EXPECT_EQ(ids(), (std::vector<int>{9, 8}));
    view.first();
    EXPECT_EQ(view.fieldByName("cd").asString(), "A");
    EXPECT_TRUE(view.fieldByName("valor").isNull());
    view.next();
    EXPECT_TRUE(view.fieldByName("cd").isNull());
    EXPECT_EQ(view.fieldByName("valor").asFloat(), 2.0);
}

// The values are milliseconds: 15 seconds after connecting and 10 minutes once a view has loaded.
// The higher limit then stays on the request layer that the connection holds.
TEST_F(ViewTest, LoadingRaisesTheRequestLayersTimeOutForGood) {
    connection.setConnected(true);
    ASSERT_NE(connection.FDB(), nullptr);
    EXPECT_EQ(connection.FDB()->TimeOut(), 15000);
    loadRows("[]");
    EXPECT_EQ(connection.FDB()->TimeOut(), 600000);
}

TEST_F(ViewTest, AFixedTimeOutHoldsForTheProbeAndEveryLoad) {
    // The answer is held back for 30 seconds, far beyond the 400 ms limit, so the load can end
    // early only through the time-out.
    server.answer(kBase + "/lento", {200, envelope("{}"), "application/json", {}, seconds(30)});
    // Set before connecting, so that the probe already runs under the fixed limit.
    connection.setFixedTimeOut(400);
    connection.setConnected(true);
    ASSERT_NE(connection.FDB(), nullptr);
    EXPECT_EQ(connection.FDB()->TimeOut(), 400);
    loadRows("[]");
    EXPECT_EQ(connection.FDB()->TimeOut(), 400);
    // A stalled answer ends at the fixed time-out, not at the long one of a loaded view.
    view.Params().ParamByName("route").setAsString("lento");
    view.Reload();
    // Reload() does not raise on a time-out; the reason is found only in LastError().
    EXPECT_NE(connection.FDB()->LastError().find("400 ms"), std::string::npos)
        << connection.FDB()->LastError();
}

// One route with its parameters. Their order counts, because placeholders are replaced parameter
// by parameter in list order, and a value of nullopt makes a null parameter.
struct RouteCase {
    const char* name;
    const char* route;
    std::vector<std::pair<const char*, std::optional<std::string>>> params; // after "route"
    const char* query;
    const char* expected;
};

class ViewRoute : public ::testing::TestWithParam<RouteCase> {};

TEST_P(ViewRoute, FillsPlaceholdersInListOrder) {
    const RouteCase& c = GetParam();
    // No connection is set: Route() only builds text and sends nothing.
    TVelmoraView view;
    view.Params().CreateParam(TParamDataType::WideString, "route").setAsString(c.route);
    for (const auto& [name, value] : c.params)
        view.Params().CreateParam(TParamDataType::String, name).setValue(value);
    view.setQueryParams(c.query);
    EXPECT_EQ(view.Route(), c.expected);
}

// Cases print as their route (in test listings too).
void PrintTo(const RouteCase& c, std::ostream* os) {
    *os << '"' << c.route << '"';
}

// Replacement does not look for word ends. With data listed before dataFim, :data is also replaced
// inside :dataFim, which gives 2019-9-1Fim and leaves nothing for dataFim to match; listing the
// longer name first avoids this. Encoding keeps a value from acting as a placeholder: in r/:a/:b
// the value :b goes in as %3Ab, so the later parameter b fills only its own place. A query of
// blanks alone is dropped, but one with other text keeps its leading blank.
INSTANTIATE_TEST_SUITE_P(
    Placeholders, ViewRoute,
    ::testing::Values(
        RouteCase{"Plain", "balancete/:data", {{"data", "2019-9-19"}}, "", "balancete/2019-9-19"},
        RouteCase{"OtherCase", "balancete/:DATA", {{"data", "2019-9-19"}}, "", "balancete/2019-9-19"},
        RouteCase{"EveryOccurrence", ":a/:a/:A", {{"a", "x"}}, "", "x/x/x"},
        RouteCase{"PrefixListedFirst",
                  "det/:data/:dataFim",
                  {{"data", "2019-9-1"}, {"dataFim", "2019-9-30"}},
                  "",
                  "det/2019-9-1/2019-9-1Fim"},
        RouteCase{"LongerListedFirst",
                  "det/:data/:dataFim",
                  {{"dataFim", "2019-9-30"}, {"data", "2019-9-1"}},
                  "",
                  "det/2019-9-1/2019-9-30"},
        RouteCase{"NullKeepsPlaceholder", "balancete/:data", {{"data", std::nullopt}}, "", "balancete/:data"},
        RouteCase{"EmptyValue", "balancete/:data/x", {{"data", ""}}, "", "balancete//x"},
        RouteCase{"BlankQuery", "balancete/:data", {{"data", "1"}}, "   ", "balancete/1"},
        RouteCase{"Query", "balancete/:data", {{"data", "1"}}, "a=1&b=2", "balancete/1?a=1&b=2"},
        RouteCase{"QueryKeepsLeadingBlank", "balancete/:data", {{"data", "1"}}, " a=1", "balancete/1? a=1"},
        // values cannot add segments or a query, nor create placeholders for later parameters
        RouteCase{"ValueEncoded",
                  "balancete/:data",
                  {{"data", "2019/../x?y#z"}},
                  "",
                  "balancete/2019%2F..%2Fx%3Fy%23z"},
        RouteCase{"ValueWithPlaceholder", "r/:a/:b", {{"a", ":b"}, {"b", "B"}}, "", "r/%3Ab/B"},
        RouteCase{"UnreservedUnchanged", "r/:a", {{"a", "AZaz09-._~"}}, "", "r/AZaz09-._~"},
        RouteCase{"NonAscii", "r/:a", {{"a", "ção"}}, "", "r/%C3%A7%C3%A3o"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ViewTest, NullParameterIsSentWithItsPlaceholder) {
    // The parameter was created as data, so the lookup by name ignores case.
    view.Params().ParamByName("DATA").Clear();
    answerRoute("balancete/:data", envelope(R"({"b":[{"id":7}]})"));
    view.Reload();
    EXPECT_EQ(dataTargets(), (std::vector<std::string>{kBase + "/balancete/:data"}));
    EXPECT_EQ(ids(), (std::vector<int>{7}));
}

TEST_F(ViewTest, QueryStringAndModelResponseReachTheService) {
    // The answer is registered for the target with its query. Without the query the request would
    // get the default empty data and no ids.
    view.setQueryParams("loja=cic");
    // Picks the array by its member name, so the ids 2 and 3 come from the second array and the 1
    // of the first is left out.
    view.setModelResponse("segundo");
    answerRoute("balancete/2019-9-19?loja=cic",
                envelope(R"({"primeiro":[{"id":1}],"segundo":[{"id":2},{"id":3}]})"));
    view.Reload();
    EXPECT_EQ(ids(), (std::vector<int>{2, 3}));
}

TEST_F(ViewTest, ClearNullsEveryParameterButRoute) {
    // The list now holds two names that differ only in case. Clear() compares with the exact
    // spelling and spares just the lower-case one, although ParamByName ignores case.
    view.Params().CreateParam(TParamDataType::String, "Route").setAsString("outra/:data");
    view.Params().CreateParam(TParamDataType::Integer, "loja").setAsInteger(5);
    view.Clear();
    EXPECT_EQ(view.Params().Items(0).AsString(), "balancete/:data");
    EXPECT_TRUE(view.Params().Items(1).IsNull());
    EXPECT_TRUE(view.Params().Items(2).IsNull()) << "\"Route\" is not exactly \"route\"";
    EXPECT_TRUE(view.Params().Items(3).IsNull());
    // Clearing removes the value only; the kind and the data type of the parameter stay.
    EXPECT_EQ(view.Params().ParamByName("LOJA").ParamType(), TFieldKind::Input);
    EXPECT_EQ(view.Params().ParamByName("loja").DataType(), TParamDataType::Integer);
}

TEST_F(ViewTest, MissingRouteParameterRaisesBeforeAnyRequest) {
    view.Params().Remove("route");
    try {
        view.Reload();
        FAIL();
    } catch (const EParamNotFound& e) {
        EXPECT_STREQ(e.what(), "Parâmetro 'route' não encontrado.");
    }
    // The count includes probes, so the missing parameter is noticed even before the view tries to
    // connect.
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(ViewTest, AnswerWithEmptyArrayEmptiesTheTable) {
    // A first record without members names no field either.
    for (const char* records : {"[]", "[{}]", R"([{},{"id":3}])"}) {
        // Each round starts again from two rows, so that the empty table is the work of the
        // Reload() below. In the last case the record with id 3 is not loaded either, because the
        // first record has no members.
        loadRows(R"([{"id":1},{"id":2}])");
        ASSERT_EQ(view.recordCount(), 2);
        answerRoute("balancete/2019-9-19", envelope(std::string(R"({"balancete":)") + records + "}"));
        view.Reload();
        EXPECT_EQ(view.recordCount(), 0) << records;
        EXPECT_TRUE(view.eof()) << records;
    }
}

TEST_F(ViewTest, FailuresAtTheServiceKeepThePreviousRows) {
    loadRows(R"([{"id":1},{"id":2}])");
    view.setRecNo(2);
    struct Failure {
        const char* what;
        CannedAnswer answer;
    };
    // The only case refused by HTTP itself; the others arrive as good HTTP answers and fail by
    // their content.
    CannedAnswer refused;
    refused.status = 500;
    refused.body = "erro interno";
    for (const Failure& f :
         {Failure{"no success", ok(envelope(R"({"balancete":[{"id":9}]})", false))},
          Failure{"no data", ok(R"({"success":true,"status":200,"count":0})")},
          Failure{"not JSON", ok("<html>")}, Failure{"refused", refused},
          // Records that read well in an answer that proves bad after them.
          Failure{"bad JSON after the records",
                  ok(R"({"success":true,"status":200,"count":1,"data":{"balancete":[{"id":9}]}}})")},
          Failure{"no status", ok(R"({"success":true,"count":1,"data":{"balancete":[{"id":9}]}})")}}) {
        server.answer(kBase + "/balancete/2019-9-19", f.answer);
        // A failed answer is not raised to the caller: Reload() returns and the rows stay. The
        // case with one closing brace too many shows that the old rows may be dropped only after
        // the whole answer has been read and accepted.
        EXPECT_NO_THROW(view.Reload()) << f.what;
        EXPECT_EQ(ids(), (std::vector<int>{1, 2})) << f.what;
    }
    view.setRecNo(2);
    // From here on the server cannot be reached at all, which has to end in the same way as a
    // refused answer.
    server.stop();
    EXPECT_NO_THROW(view.Reload());
    EXPECT_EQ(ids(), (std::vector<int>{1, 2}));
    // The call to ids() left the view at its end, so the first row is current again only because
    // this failed load moved there.
    view.Reload();
    EXPECT_EQ(view.recNo(), 1) << "the first row is current after a failed load too";
}

struct BadDataCase {
    const char* name;
    const char* records;
    std::vector<int> kept; // ids of the rows posted before the error
    const char* messagePart;
};

// Takes the server, connection and view from ViewTest and adds the case as a parameter.
class ViewBadData : public ViewTest, public ::testing::WithParamInterface<BadDataCase> {};

TEST_P(ViewBadData, RaisesAndKeepsOnlyTheRowsPostedBefore) {
    CountingListener listener;
    view.addListener(&listener);
    answerRoute("balancete/2019-9-19", envelope(std::string("{\"balancete\":") + GetParam().records + "}"));
    try {
        view.Reload();
        FAIL() << "no error";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().messagePart), std::string::npos) << e.what();
    }
    EXPECT_FALSE(view.inserting()) << "the row being filled is dropped";
    EXPECT_FALSE(view.controlsDisabled());
    // Rows are posted one by one in the order of the answer, so those before the bad record remain
    // and those after it are not reached.
    EXPECT_EQ(ids(), GetParam().kept);
    view.first();
    // An empty table has no current row and reports 0.
    EXPECT_EQ(view.recNo(), GetParam().kept.empty() ? 0 : 1);
    // The listener is local while the view belongs to the fixture, so it has to be detached before
    // it goes out of scope.
    view.removeListener(&listener);
}

void PrintTo(const BadDataCase& c, std::ostream* os) {
    *os << c.name;
}

// The member names of the first record set what later ones must have: id and cd in
// LaterRecordLacksMember, where the third record has no cd and rows 1 and 2 remain. A member
// without a field fails before any row is posted. The text 1234.5 is refused because texts follow
// the decimal comma, although the same value as a JSON number loads.
INSTANTIATE_TEST_SUITE_P(
    Records, ViewBadData,
    ::testing::Values(
        BadDataCase{"MemberWithoutField", R"([{"id":1,"extra":2},{"id":2,"extra":3}])", {}, "'extra'"},
        BadDataCase{"LaterRecordLacksMember",
                    R"([{"id":1,"cd":"A"},{"id":2,"cd":"B"},{"id":3}])",
                    {1, 2},
                    "Value 'cd' not found"},
        BadDataCase{"UnconvertibleInteger", R"([{"id":1,"cd":"A"},{"cd":"B","id":"dois"}])", {1}, "'dois'"},
        BadDataCase{"FractionForInteger", R"([{"id":1.5}])", {}, "'id'"},
        BadDataCase{"DotDecimalTextForFloat",
                    R"([{"id":1,"valor":"1,5"},{"id":2,"valor":"1234.5"}])",
                    {1},
                    "'1234.5'"},
        BadDataCase{"BadTime", R"([{"id":1,"hora":"25:61"}])", {}, "'hora'"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ViewTest, AttachedControlsAreDisabledWhileRowsAreAppended) {
    CountingListener listener;
    view.addListener(&listener);
    std::string records = "[";
    for (int i = 1; i <= 50; ++i)
        records += (i > 1 ? "," : "") + std::string("{\"id\":") + std::to_string(i) + "}";
    loadRows(records + "]");
    EXPECT_EQ(view.recordCount(), 50);
    // Changes made while the controls are disabled must not reach the listener one by one; they
    // are reported once the controls are enabled again.
    EXPECT_FALSE(listener.sawDisabledChange);
    EXPECT_LE(listener.changes, 2) << "emptying, then one change for all the rows";
    EXPECT_FALSE(view.controlsDisabled());
    view.removeListener(&listener);
}

TEST_F(ViewTest, UnconnectedConnectionIsConnectedBeforeEveryLoadUntilAProbeSucceeds) {
    bool probeSucceeds = false;
    int probes = 0;
    // The handler reads probeSucceeds by reference at each request, so the test can change the
    // probe's outcome between loads while the records stay the same.
    server.handle([&](const CapturedRequest& r) {
        if (r.target == kBase + "//") {
            ++probes;
            return ok(envelope("{}", probeSucceeds));
        }
        return ok(envelope(R"({"b":[{"id":1}]})"));
    });
    view.Reload();
    EXPECT_EQ(probes, 1);
    EXPECT_FALSE(connection.Connected());
    EXPECT_EQ(view.recordCount(), 1) << "the load goes on whatever the probe said";
    view.Reload();
    EXPECT_EQ(probes, 2);
    probeSucceeds = true;
    view.Reload();
    EXPECT_EQ(probes, 3);
    EXPECT_TRUE(connection.Connected());
    view.Reload();
    // The count stays at 3: once a probe has succeeded, a load goes straight to its data.
    EXPECT_EQ(probes, 3);
}

// Rows loaded from an answer refer to the texts that stand in it unchanged; escaped texts,
// texts cut to their field's size and non-ASCII texts read exactly as copied ones would, and
// the rows outlive the request layer that received the answer.
TEST(ViewTexts, ReadAsTheAnswerSaysAfterTheRequestLayerIsGone) {
    // This test does not use the fixture, so it has to install the settings itself.
    installRegionalSettings(RegionalSettings::brazilian());
    TVelmoraView view(
        {{"id", TFieldType::Integer}, {"nome", TFieldType::String}, {"cd", TFieldType::String, 3}});
    const std::string* kept = nullptr;
    {
        // Nothing is sent through this object; it only parses the text given to it. It is
        // destroyed at the end of the block, after the rows have been loaded.
        TDB db("https://localhost", "", "", "Velmora");
        const TJSONValue answer =
            db.ParseResponse(R"({"success":true,"status":200,"count":4,"data":{"lojas":[)"
                             R"({"id":1,"nome":"S\u00e3o Jos\u00e9","cd":"ABCD"},)"
                             R"({"id":2,"nome":"Ana \"Bia\"","cd":"X"},)"
                             R"({"id":3,"nome":"Peças e acessórios","cd":""},)"
                             R"({"id":4,"nome":"CORVELO","cd":"CV1"}]}})");
        ASSERT_TRUE(answer);
        kept = answer->keptText().get();
        // Compares addresses, not contents: an equal copy of the text would fail here.
        EXPECT_EQ(kept, &db.LastMessage()) << "the answer keeps the last message itself, not a copy";
        TResultSet rs(answer);
        // Has to happen inside the block, while the result set and the answer still exist. The
        // reads after the block then show that the rows keep what they need.
        view.LoadFrom(rs);
    }
    const std::vector<std::pair<std::string, std::string>> expected{
        {"São José", "ABC"}, {"Ana \"Bia\"", "X"}, {"Peças e acessórios", ""}, {"CORVELO", "CV1"}};
    // Fatal, because the loop below reads four stored rows and the four expected pairs by index.
    ASSERT_EQ(view.storedRowCount(), 4);
    for (int r = 0; r < 4; ++r) {
        // Columns count from zero in the order of the field list: 0 is id, 1 is nome and 2 is cd.
        // The cd of the first row arrives as ABCD and is cut to its size of 3.
        EXPECT_EQ(view.stringAt(r, 1), expected[r].first) << r;
        EXPECT_EQ(view.stringAt(r, 2), expected[r].second) << r;
    }
    // Only the third name contains acess, and it stands after a non-ASCII letter, so the filter
    // too has to read the stored texts correctly.
    view.setFilter("nome like '%acess%'");
    view.setFiltered(true);
    EXPECT_EQ(view.recordCount(), 1);
}

TEST_F(ViewTest, StoreFilterOverLoadedRows) {
    loadRows(
        R"([{"id":1,"cd":"CICLARTE","valor":10},{"id":2,"cd":"MOTOVEL","valor":20},{"id":3,"cd":"CICLARTE","valor":30}])");
    view.setFilter("cd = 'CICLARTE'");
    view.setFiltered(true);
    EXPECT_EQ(ids(), (std::vector<int>{1, 3}));
    // The filter is still on while these rows are loaded, so the row with id 4 is stored but not
    // shown.
    loadRows(R"([{"id":4,"cd":"MOTOVEL","valor":1},{"id":5,"cd":"CICLARTE","valor":2}])");
    EXPECT_EQ(ids(), (std::vector<int>{5})) << "the filter stays in force across loads";
    // After ids() has walked to the end, the last visible row is still the current one, here the
    // row with id 5.
    EXPECT_EQ(view.fieldByName("valor").asFloat(), 2.0);
}

} // namespace

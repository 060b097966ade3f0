// Result sets over answers: loading, cursor, values and their conversions.
#include <gtest/gtest.h>

#include "platform/format/RegionalSettings.h"
#include "tests/client/ClientFixture.h"

using namespace sorvane;
using namespace sorvane::test;

namespace {

TJSONValue answer(const std::string& text) {
    return json::parse(text);
}

// Two lists under "data" with different records. "count" is 3 for the whole answer, while the
// lists hold 2 and 1 records. The "extra" member appears in the second record alone, which shows
// that the attributes are taken from the first.
const char* kTwoLists =
    R"({"success":true,"status":200,"count":3,"data":{"primeira":[{"id":1,"cd":"ALVEDO"},{"id":2,"cd":"OLVIRA","extra":1}],)"
    R"("segunda":[{"nome":"x"}]}})";

} // namespace

// An answer with "success" false or without any members loads as an empty set, and its "data" is
// not looked at: the value 5 there raises nothing. With "success" true, "data" must be an object
// holding at least one list, and the list's first entry must be an object.
TEST(ResultSetLoad, AnswersAndTheirRecords) {
    const struct {
        const char* name;
        std::string body;
        std::string model;
        bool raises;
        int count;
        std::vector<std::string> attributes;
    } cases[] = {
        {"first list by default", kTwoLists, "", false, 2, {"id", "cd"}},
        {"named list", kTwoLists, "segunda", false, 1, {"nome"}},
        {"missing named list", kTwoLists, "terceira", true, 0, {}},
        {"empty list", envelope(R"({"lista":[]})"), "", false, 0, {}},
        {"success false, data not read", R"({"success":false,"data":5})", "", false, 0, {}},
        {"empty object", "{}", "", false, 0, {}},
        {"no success", R"({"data":{"l":[]}})", "", true, 0, {}},
        {"no data", R"({"success":true})", "", true, 0, {}},
        {"data an array", R"({"success":true,"data":[{"a":1}]})", "", true, 0, {}},
        {"data without members", R"({"success":true,"data":{}})", "", true, 0, {}},
        {"records not an array", R"({"success":true,"data":{"l":{"a":1}}})", "", true, 0, {}},
        {"first record not an object", R"({"success":true,"data":{"l":[1,{"a":1}]}})", "", true, 0, {}},
        {"record without members", R"({"success":true,"data":{"l":[{}]}})", "", false, 1, {}},
    };
    for (const auto& c : cases) {
        auto set = TResultSet::Create(std::nullopt);
        // The name has to be set before LoadData, which uses it to choose the list. An empty name
        // takes the first list, and a name that is not found raises.
        set->setModelName(c.model);
        if (c.raises) {
            EXPECT_THROW(set->LoadData(answer(c.body)), std::exception) << c.name;
            continue;
        }
        set->LoadData(answer(c.body));
        EXPECT_EQ(set->Count(), c.count) << c.name;
        EXPECT_EQ(set->Attributes(), c.attributes) << c.name;
        // Loading leaves the cursor at -1, not yet placed on a record, even when there are
        // records.
        EXPECT_EQ(set->RecNo(), -1) << c.name;
    }
    EXPECT_EQ(TResultSet::Create(std::nullopt)->Count(), 0);
}

// RecNo is -1 while unplaced, 0 before the first record, 1 to Count on a record and larger behind
// the last one. Bof holds at -1 and not at 0, so at 0 both Bof and Eof are false.
TEST(ResultSetCursor, MovesWithoutBoundsAndReadsOnlyOnRecords) {
    auto set = TResultSet::Create(answer(kTwoLists));
    EXPECT_TRUE(set->Bof());
    EXPECT_FALSE(set->Eof());
    EXPECT_EQ(set->FieldByName("cd").AsString(), "ALVEDO") << "the first read places the cursor";
    EXPECT_EQ(set->RecNo(), 1);
    EXPECT_FALSE(set->Bof());

    enum Step { First, Last, Next, Prior };
    // Moves are plain steps without a stop at either end. With two records, Last, Next, Next goes
    // 2, 3, 4, and First, Prior, Prior goes 1, 0, -1, where the next read places the cursor on
    // record 1 again.
    const struct {
        std::vector<Step> steps;
        int recNo;
        bool bof, eof;
        const char* cd; // nullptr: reading raises
    } cases[] = {
        {{First}, 1, false, false, "ALVEDO"},
        {{Last}, 2, false, false, "OLVIRA"},
        {{Last, Next}, 3, false, true, nullptr},
        {{Last, Next, Next}, 4, false, true, nullptr},
        {{First, Prior}, 0, false, false, nullptr},
        {{First, Prior, Prior}, -1, true, false, "ALVEDO"}, // unplaced again: reading places it
        {{First, Next}, 2, false, false, "OLVIRA"},
    };
    for (const auto& c : cases) {
        auto s = TResultSet::Create(answer(kTwoLists));
        for (const auto step : c.steps) {
            switch (step) {
            case First:
                s->First();
                break;
            case Last:
                s->Last();
                break;
            case Next:
                s->Next();
                break;
            case Prior:
                s->Prior();
                break;
            }
        }
        EXPECT_EQ(s->RecNo(), c.recNo);
        EXPECT_EQ(s->Bof(), c.bof) << c.recNo;
        EXPECT_EQ(s->Eof(), c.eof) << c.recNo;
        if (c.cd) {
            EXPECT_EQ(s->FieldByName("cd").AsString(), c.cd) << c.recNo;
        } else {
            EXPECT_THROW(s->FieldByName("cd"), EVelmoraValueError) << c.recNo;
        }
    }

    // An empty list: Eof only after two Next, and nothing to read.
    auto empty = TResultSet::Create(answer(envelope(R"({"l":[]})")));
    EXPECT_FALSE(empty->Eof());
    EXPECT_THROW(empty->FieldByName("x"), EVelmoraValueError);
    // Eof means that the cursor is beyond Count, which is 0 here. The first Next goes from -1 to 0
    // and the second to 1, so it takes both to reach the end.
    empty->Next();
    EXPECT_FALSE(empty->Eof());
    empty->Next();
    EXPECT_TRUE(empty->Eof());
}

TEST(ResultSetCursor, ReadingAllRecordsTheWayTheViewDoes) {
    auto set = TResultSet::Create(answer(kTwoLists));
    std::vector<std::string> seen;
    // The cursor starts unplaced and the first FieldByName puts it on record 1; without that read,
    // Next would step to 0. An empty list has no attributes, so nothing is read and two Next calls
    // end the loop.
    while (!set->Eof()) {
        for (const auto& name : set->Attributes())
            seen.push_back(set->FieldByName(name).AsString());
        set->Next();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "ALVEDO", "2", "OLVIRA"}));
    // A later record lacking a listed member is noticed when read.
    auto uneven = TResultSet::Create(answer(R"({"success":true,"data":{"l":[{"a":1,"b":2},{"a":3}]}})"));
    // "b" is listed because the first record has it. Loading does not compare the later records
    // with that list, so the gap appears when the value is read.
    uneven->Last();
    try {
        (void)uneven->FieldByName("b").AsString();
        FAIL() << "missing member not reported";
    } catch (const EVelmoraValueError& e) {
        EXPECT_STREQ(e.what(), "Value 'b' not found");
    }
}

TEST(Values, ConversionsOfEveryKind) {
    // These settings use a decimal comma, yet "1,5" must still fail as a float and "12.5" must
    // work: the conversion does not follow the settings.
    installRegionalSettings(RegionalSettings::brazilian());
    const auto rec =
        *json::parse(R"({"s":"abc","int":"42","neg":" -7 ","frac":"12.5","comma":"1,5","num":1234.5,
        "whole":1234,"huge":12345678901,"t":true,"f":false,"n":null,"o":{"x":{"y":[10,"z"]}},"a":[1],
        "iso":"2019-09-19T10:20:30","isoz":"2019-09-19T10:20:30.250Z","dia":"2019-09-19","bad":"19/09/2019"})");
    enum Conv { Str, Int, Flt };
    // "!conv" stands for a kind that can be converted but whose content does not fit: "12.5" and
    // 1234.5 are not whole, and 12345678901 is beyond a 32-bit integer. "!type" stands for a kind
    // with no conversion to the target. Null gives an empty string but neither number, and blanks
    // around " -7 " are ignored.
    const struct {
        const char* field;
        Conv conv;
        const char* expected; // text of the result; "!conv" conversion error; "!type" unsupported
    } cases[] = {
        {"s", Str, "abc"},      {"int", Str, "42"},     {"num", Str, "1234.5"},  {"whole", Str, "1234"},
        {"t", Str, "true"},     {"f", Str, "false"},    {"n", Str, ""},          {"o", Str, "!type"},
        {"a", Str, "!type"},    {"o.x.y[1]", Str, "z"}, {"o.x.y[0]", Int, "10"}, {"int", Int, "42"},
        {"neg", Int, "-7"},     {"whole", Int, "1234"}, {"t", Int, "1"},         {"f", Int, "0"},
        {"frac", Int, "!conv"}, {"num", Int, "!conv"},  {"huge", Int, "!conv"},  {"s", Int, "!conv"},
        {"n", Int, "!type"},    {"o", Int, "!type"},    {"frac", Flt, "12.5"},   {"num", Flt, "1234.5"},
        {"int", Flt, "42"},     {"t", Flt, "1"},        {"comma", Flt, "!conv"}, {"s", Flt, "!conv"},
        {"n", Flt, "!type"},    {"a", Flt, "!type"},
    };
    for (const auto& c : cases) {
        // The field may be a path: "o.x.y[1]" goes through two objects to the second element of an
        // array, counted from 0.
        TValue v(rec, c.field);
        const std::string expected = c.expected;
        // Turns each result into text so that one table column can hold the expected value of all
        // three conversions.
        auto run = [&]() -> std::string {
            switch (c.conv) {
            case Str:
                return v.AsString();
            case Int:
                return std::to_string(v.AsInteger());
            case Flt: {
                const double d = v.AsFloat();
                std::ostringstream ss;
                // A stream prints six significant digits by default, enough for the values here:
                // 1234.5 stays 1234.5 and 42 has no decimal point.
                ss << d;
                return ss.str();
            }
            }
            return {};
        };
        if (expected == "!conv") {
            EXPECT_THROW(run(), EConvertError) << c.field << " " << c.conv;
        } else if (expected == "!type") {
            try {
                run();
                ADD_FAILURE() << c.field << " converted";
            } catch (const EVelmoraValueError& e) {
                const std::string target = c.conv == Str ? "string" : c.conv == Int ? "Integer" : "Double";
                // Looks the kind up through the same path, so the message is checked against the
                // value's real type and not a name repeated in the table.
                const std::string kind = std::string(json::typeName(rec.path(c.field)->type()));
                EXPECT_EQ(std::string(e.what()),
                          "Conversion from " + kind + " to " + target + " is not supported");
            }
        } else {
            EXPECT_EQ(run(), expected) << c.field << " " << c.conv;
        }
    }
    try {
        (void)TValue(rec, "falta").AsString();
        FAIL();
    } catch (const EVelmoraValueError& e) {
        EXPECT_STREQ(e.what(), "Value 'falta' not found");
    }
    EXPECT_THROW(TValue(rec, "o.x.falta").AsString(), EVelmoraValueError);
}

// AsDate and AsTime do not cut anything off: all three methods return the full point in time. A
// text with a date alone gives midnight of that day.
TEST(Values, DatesGiveTheWholeDateAndTime) {
    const auto rec = *json::parse(R"({"iso":"2019-09-19T10:20:30","isoz":"2019-09-19T10:20:30.250Z",
        "dia":"2019-09-19","bad":"19/09/2019","num":5,"b":true,"n":null})");
    using namespace std::chrono;
    const DateTime expected = sys_days(2019y / 9 / 19) + 10h + 20min + 30s;
    for (const char* f : {"iso"}) {
        EXPECT_EQ(TValue(rec, f).AsDate(), expected);
        EXPECT_EQ(TValue(rec, f).AsTime(), expected);
        EXPECT_EQ(TValue(rec, f).AsDateTime(), expected);
    }
    EXPECT_EQ(TValue(rec, "isoz").AsDateTime(), expected + 250ms) << "taken as UTC, no zone conversion";
    EXPECT_EQ(TValue(rec, "dia").AsTime(), DateTime(sys_days(2019y / 9 / 19)));
    EXPECT_THROW(TValue(rec, "bad").AsDate(), EConvertError);
    // A number, a boolean or a null has the wrong kind and raises EVelmoraValueError, while a
    // string that is not in the expected date form raises EConvertError.
    for (const char* f : {"num", "b", "n"})
        EXPECT_THROW(TValue(rec, f).AsDateTime(), EVelmoraValueError) << f;
}

TEST(Values, NumbersIgnoreTheDecimalSeparatorOfTheSettings) {
    for (const auto* sep : {",", "."}) {
        RegionalSettings rs = RegionalSettings::brazilian();
        rs.decimalSeparator = sep;
        // The thousand separator takes the other sign, so that the two never coincide.
        rs.thousandSeparator = std::string(sep) == "," ? "." : ",";
        installRegionalSettings(rs);
        const auto rec = *json::parse(R"({"v":1234.5})");
        EXPECT_EQ(TValue(rec, "v").AsString(), "1234.5") << sep;
        EXPECT_DOUBLE_EQ(TValue(rec, "v").AsFloat(), 1234.5) << sep;
    }
    // The installed settings are shared by the whole process, so they are put back for the tests
    // that run after this one.
    installRegionalSettings(RegionalSettings::brazilian());
}

TEST(ResultSetRequests, GetThroughTheLayerAndTheLongTimeOut) {
    TestServer server;
    server.answer(targetOf("balancete/2019-9-19"), {200, kTwoLists});
    server.answer(targetOf("recusado"), {200, R"({"success":false})"});
    server.answer(targetOf("semdata"), {200, R"({"success":true,"status":200,"count":0})"});
    server.answer(targetOf("vazio"), {200, "{}"});
    server.answer(targetOf("quebrado"), {200, "{\"success\":tr"});
    auto db = layerFor(server);
    // Creating the set over a layer changes that layer: its time-out is raised to 600000,
    // replacing whatever the fixture had set.
    auto set = TResultSet::CreateLoaded(*db);
    EXPECT_EQ(db->TimeOut(), 600000);
    EXPECT_EQ(set->Count(), 0);
    // Here the cursor is at 0 and not at -1, so a read does not place it on a first record but
    // raises.
    EXPECT_EQ(set->RecNo(), 0);
    EXPECT_THROW(set->FieldByName("id"), EVelmoraValueError);

    EXPECT_TRUE(set->Get("balancete/2019-9-19"));
    EXPECT_EQ(set->Count(), 2);
    EXPECT_EQ(set->FieldByName("id").AsInteger(), 1);
    EXPECT_TRUE(set->Options("balancete/2019-9-19"));
    EXPECT_EQ(server.lastRequest().method, "OPTIONS");

    // Get answers false for each kind of failure and throws nothing: a refusal, a success without
    // "data", an empty object, truncated JSON and a route with no answer set up. LoadData, by
    // contrast, raises when "data" is missing.
    for (const char* route : {"recusado", "semdata", "vazio", "quebrado", "naoexiste"}) {
        EXPECT_FALSE(set->Get(route)) << route;
    }
    // The layer keeps the long time-out for its later requests.
    auto other = db->Get("recusado", false);
    EXPECT_EQ(db->TimeOut(), 600000);
    EXPECT_FALSE(TResultSet::Create(std::nullopt)->Get("x")) << "no layer: false, no crash";
}

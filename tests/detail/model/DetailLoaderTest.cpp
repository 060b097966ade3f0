// The detail load without widgets: rows matched to fields whatever the order and layout of
// their members, each conversion's accepted and refused values, the sums, and what a load
// that stops leaves behind — each both ways an answer is loaded: from its parsed rows, and
// while its text is scanned once (falling back to the parse for what the scan does not read).
#include <gtest/gtest.h>

#include <memory>

#include "client/Velmora.DB.h"
#include "detail/model/DetailLoader.h"
#include "detail/model/DetailModel.h"
#include "platform/format/RegionalSettings.h"

namespace sorvane {
namespace {

// Parsed as the request layer parses answers: the text kept with the values, so that the
// rows' texts refer into it where they stand there unchanged.
json::Value parsed(const std::string& text) {
    std::string error;
    auto v = json::parseKept(std::make_shared<std::string>(text), &error);
    EXPECT_TRUE(v.has_value()) << error << "\n" << text;
    // A failed parse is reported by the expectation above but does not end the test, so a default
    // value stands in instead of an empty optional being dereferenced.
    return v ? *v : json::Value();
}

// The rows are spliced in as the inside of the array, without brackets: "{},{}" gives two rows and
// "" an empty array. The count member stays 0 however many rows are passed, so tests that load
// rows from this text also show that the count does not limit them.
std::string answer(const std::string& routeName, const std::string& rows) {
    return R"({"success":true,"status":200,"count":0,"message":"","data":{")" + routeName + R"(":[)" + rows +
           "]}}";
}

// BalPagarFornecedor: ID (integer), Fornecedor (text of 100), Valor (number text, summed).
const DetailKind& supplierKind() {
    const DetailKind* kind = findDetailKind("BalPagarFornecedor");
    EXPECT_NE(kind, nullptr);
    return *kind;
}

// Parsed hands loadDetailRows the values of a finished parse; Scanned feeds a DetailRowsScan while
// the text is read, with that same parse as the fallback.
enum class Way { Parsed, Scanned };

// Each TEST_P body runs once per Way with a new fixture object, so both ways must satisfy the same
// expectations and no rows pass from one run to the other.
class DetailLoaderTest : public ::testing::TestWithParam<Way> {
protected:
    // The expected texts, such as "1.234,50" and "01/09/2019", are written in the Brazilian
    // formats, so these settings must be in force before a test loads or reads back a value.
    void SetUp() override { installRegionalSettings(RegionalSettings::brazilian()); }

    // Loads rows (the text inside the array) into a table of kind, the way of the test;
    // scanned tells whether the scan read them.
    std::vector<double> loadInto(const DetailKind& kind, TMemTable& t, const std::string& rows) {
        const std::string route(kind.routeName);
        const std::string text = answer(route, rows);
        // Parsing waits until the lambda is called, so a scan that succeeds costs no parse. The
        // rows are returned by value because the document they are taken from is a temporary of
        // the lambda.
        const auto parsedRows = [&] { return *parsed(text).path("data." + route); };
        if (GetParam() == Way::Parsed) {
            scanned = false;
            return loadDetailRows(kind, parsedRows(), t);
        }
        // As the detail model loads an answer it receives.
        DetailRowsScan scan(kind, t);
        // The scan is told the path to the rows, data and then the route, and fills the table as
        // it reads. An empty result means it met something it does not read.
        const bool read =
            json::scanRecords(std::make_shared<const std::string>(text), {"data", route}, scan).has_value();
        std::vector<double> sums = scan.finish();
        // Recorded before the fallback starts, so it is still right when loadDetailRows throws.
        scanned = read;
        if (read) return sums;
        // The fallback reads the answer again from its first row. Rows stored by the abandoned
        // scan are removed first and its sums are dropped, so nothing counts twice.
        t.emptyTable();
        return loadDetailRows(kind, parsedRows(), t);
    }
    std::vector<double> load(const std::string& rows) { return loadInto(supplierKind(), table, rows); }
    // The model's load of an answer's text, the way of the test.
    void loadModel(DetailModel& model, std::string_view kind, const std::string& text) {
        // The parsed way enters the model through load with a ready value. The scanned way enters
        // through receive, which takes the raw text, so the model itself does the reading.
        if (GetParam() == Way::Parsed) {
            model.load(kind, parsed(text));
            return;
        }
        TDB db("https://localhost/velmora/v2/ovedra", "", "", "Velmora");
        model.receive(kind, db, text);
    }
    // Reads the fixture's own table in storage order, as the grid would show each value. Nulls
    // come back as "<null>" so that they differ from an empty text; a test with its own table has
    // to read that one directly.
    std::vector<std::string> column(const char* field) const {
        std::vector<std::string> values;
        const int f = table.fieldIndex(field);
        for (int r = 0; r < table.storedRowCount(); ++r)
            values.push_back(table.isNullAt(r, f) ? "<null>" : table.displayTextAt(r, f));
        return values;
    }
    // Whether the scan read the last load when it is the way of the test.
    bool scannedIfScanning(bool expected) const { return GetParam() == Way::Parsed || scanned == expected; }

    // Built once per test and kept across its loads, so a second load also shows what happens to
    // the rows of the first.
    TMemTable table{detailFieldDefs(supplierKind())};
    // Says something only in the Scanned way; a load in the Parsed way sets it to false.
    bool scanned = false;
};

// The generator's text becomes the end of the test name, so a failure shows which way broke, as in
// Ways/DetailLoaderTest.ValuesEachConversionTakes/Scanned.
INSTANTIATE_TEST_SUITE_P(Ways, DetailLoaderTest, ::testing::Values(Way::Parsed, Way::Scanned),
                         [](const ::testing::TestParamInfo<Way>& way) {
                             return way.param == Way::Parsed ? "Parsed" : "Scanned";
                         });

TEST_P(DetailLoaderTest, MembersFoundWhateverTheirOrderAndLayoutFromRowToRow) {
    // Rows with the members in field order, reordered, with extra members, and a repeated
    // member (the first one counts), mixed in one answer: the layout changes from row to row.
    const std::vector<double> sums = load(R"({"id":1,"fornecedor":"A","valor":"1,5"},)"
                                          R"({"id":2,"fornecedor":"B","valor":"2,5"},)"
                                          R"({"valor":"3","id":3,"fornecedor":"C"},)"
                                          R"({"extra":[1,2],"id":4,"x":{},"fornecedor":"D","valor":"4"},)"
                                          R"({"id":5,"fornecedor":"E","valor":"5","id":99},)"
                                          R"({"id":6,"fornecedor":"F","valor":"6"})");
    // The fifth row carries id 5 and later id 99; 5 is expected because the first occurrence
    // counts.
    EXPECT_EQ(column("ID"), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(column("Fornecedor"), (std::vector<std::string>{"A", "B", "C", "D", "E", "F"}));
    EXPECT_EQ(column("Valor"), (std::vector<std::string>{"1,50", "2,50", "3,00", "4,00", "5,00", "6,00"}));
    ASSERT_EQ(sums.size(), 1u);
    // 1.5 + 2.5 + 3 + 4 + 5 + 6 = 22, one sum because the kind has one summed field.
    EXPECT_DOUBLE_EQ(sums[0], 22.0);
    EXPECT_EQ(table.recordCount(), 6);
    EXPECT_TRUE(scannedIfScanning(false)) << "nested values are the parse's to read";
    // Without them the scan reads every layout itself.
    load(R"({"id":1,"fornecedor":"A","valor":"1,5"},{"valor":"3","id":3,"fornecedor":"C"},)"
         R"({"id":5,"fornecedor":"E","valor":"5","id":99},{"id":6,"fornecedor":"F","valor":"6","x":1})");
    // The six rows of the first load are gone. An unknown member with a plain value, such as
    // "x":1, does not make the scan give up, unlike the array and the object in the load before.
    EXPECT_EQ(column("ID"), (std::vector<std::string>{"1", "3", "5", "6"}));
    EXPECT_EQ(column("Valor"), (std::vector<std::string>{"1,50", "3,00", "5,00", "6,00"}));
    EXPECT_TRUE(scannedIfScanning(true));
}

TEST_P(DetailLoaderTest, ValuesEachConversionTakes) {
    struct Case {
        const char* what;
        std::string row;
        const char* fornecedor; // as the table shows it
        const char* valor;
    };
    // A JSON number is read with its point whatever the regional settings, so 12.5 shows as
    // "12,50", while the same kind of number put into a text field keeps its JSON spelling, "1.5".
    // Number texts use the comma: "1,5e3" is 1.5 × 1000, shown as "1.500,00".
    const std::vector<Case> cases{
        {"text and number text", R"({"id":1,"fornecedor":"Peças","valor":"1234,5"})", "Peças", "1.234,50"},
        {"JSON numbers whatever the separator", R"({"id":1,"fornecedor":123,"valor":12.5})", "123", "12,50"},
        {"a fraction into a text", R"({"id":1,"fornecedor":1.5,"valor":"0"})", "1.5", "0,00"},
        {"a boolean into a text", R"({"id":1,"fornecedor":true,"valor":"0"})", "true", "0,00"},
        {"null text", R"({"id":1,"fornecedor":null,"valor":"0"})", "<null>", "0,00"},
        {"blanks around a number", R"({"id":1,"fornecedor":"X","valor":" 7,25 "})", "X", "7,25"},
        {"an exponent", R"({"id":1,"fornecedor":"X","valor":"1,5e3"})", "X", "1.500,00"},
        {"a negative number", R"({"id":1,"fornecedor":"X","valor":"-0,5"})", "X", "-0,50"},
    };
    for (const Case& c : cases) {
        // Every load replaces the row of the case before, which is why the columns below hold
        // exactly one value.
        load(c.row);
        EXPECT_EQ(column("Fornecedor"), std::vector<std::string>{c.fornecedor}) << c.what;
        EXPECT_EQ(column("Valor"), std::vector<std::string>{c.valor}) << c.what;
        EXPECT_TRUE(scannedIfScanning(true)) << c.what;
    }
    // A text longer than its field is cut to the size, in characters.
    load(R"({"id":1,"fornecedor":")" + std::string(99, 'a') + R"(çé","valor":"0"})");
    // The text sent has 101 characters, 99 letters plus "ç" and "é". The limit of 100 drops the
    // "é" and keeps the "ç" whole, although it takes two bytes in UTF-8; a cut at 100 bytes would
    // split it.
    EXPECT_EQ(column("Fornecedor"), std::vector<std::string>{std::string(99, 'a') + "ç"});
}

TEST_P(DetailLoaderTest, RefusedValuesStopTheLoadAtTheirRow) {
    // Ends in a comma because a second row is always appended.
    const std::string ok = R"({"id":1,"fornecedor":"A","valor":"1"},)";
    struct Case {
        const char* what;
        std::string second; // the row after a good one
        std::string message;
    };
    // The fragments show what a message must name: the JSON member when it is absent, the expected
    // type when the value has the wrong one, or the refused value in quotes. Number texts may not
    // carry thousands separators, so "1.234,5" is refused although the grid displays values that
    // way. 4294967296 is 2 to the 32nd, past the range of a 32-bit integer. The bare 7 has no
    // members, so the first field, id, is the one reported.
    const std::vector<Case> cases{
        {"missing member", R"({"id":2,"valor":"1"})", "'fornecedor'"},
        {"integer as text", R"({"id":"2","fornecedor":"B","valor":"1"})", "inteiro"},
        {"integer with a fraction", R"({"id":2.5,"fornecedor":"B","valor":"1"})", "'2.5'"},
        {"integer beyond 32 bits", R"({"id":4294967296,"fornecedor":"B","valor":"1"})", "'4294967296'"},
        {"text from an object", R"({"id":2,"fornecedor":{},"valor":"1"})", "texto"},
        {"number in the wrong form", R"({"id":2,"fornecedor":"B","valor":"1.234,5"})", "'1.234,5'"},
        {"blank number", R"({"id":2,"fornecedor":"B","valor":"  "})", "'  '"},
        {"null number", R"({"id":2,"fornecedor":"B","valor":null})", "''"},
        {"boolean number", R"({"id":2,"fornecedor":"B","valor":false})", "'false'"},
        {"number beyond the doubles", R"({"id":2,"fornecedor":"B","valor":"1e999"})", "'1e999'"},
        {"number from an array", R"({"id":2,"fornecedor":"B","valor":[]})", "número"},
        {"not an object", R"(7)", "'id'"},
    };
    for (const Case& c : cases) {
        try {
            load(ok + c.second);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const EDetailLoadError& e) {
            // Searches for a fragment rather than comparing the whole message, so the wording
            // around it can change without breaking the case.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
        // The good row stays; the one that failed is not kept half filled.
        EXPECT_EQ(column("ID"), std::vector<std::string>{"1"}) << c.what;
    }
}

TEST_P(DetailLoaderTest, DatesAndDateTimesMustBeTextsThatParse) {
    const DetailKind* kind = findDetailKind("BalDespesasGeral");
    ASSERT_NE(kind, nullptr);
    // The fixture's table has no date fields, so this test builds one from the kind that has both
    // a date and a date with time.
    TMemTable t(detailFieldDefs(*kind));
    // Both arguments are raw JSON, quotes included, so that a case can also pass a number or null
    // in place of a text.
    auto row = [](const std::string& data, const std::string& dataHora) {
        return R"({"id":1,"data":)" + data + R"(,"dataHora":)" + dataHora +
               R"(,"valor":"1","descricao":"D","movimento":"M","origem":"O","usuario":"U"})";
    };
    loadInto(*kind, t, row(R"("1/9/2019")", R"("01/09/2019 08:30:00")"));
    EXPECT_TRUE(scannedIfScanning(true));
    // Day and month are accepted with one digit and shown with two.
    EXPECT_EQ(t.displayTextAt(0, t.fieldIndex("Data")), "01/09/2019");
    EXPECT_EQ(t.displayTextAt(0, t.fieldIndex("DataHora")), "01/09/2019 08:30:00");
    // A text of the right shape is still refused when it names no real day or hour, as 31/02 and
    // 25:00:00 do. An empty text is refused too rather than stored as null. A number or null is
    // reported by the type expected in its place.
    const std::vector<std::pair<std::string, std::string>> refused{
        {row(R"("31/02/2019")", R"("01/09/2019 08:30:00")"), "'31/02/2019'"},
        {row(R"("")", R"("01/09/2019 08:30:00")"), "''"},
        {row("20190901", R"("01/09/2019 08:30:00")"), "data"},
        {row(R"("01/09/2019")", R"("01/09/2019 25:00:00")"), "'01/09/2019 25:00:00'"},
        {row(R"("01/09/2019")", "null"), "data e hora"},
    };
    for (const auto& [text, message] : refused) {
        try {
            loadInto(*kind, t, text);
            ADD_FAILURE() << text << ": no error";
        } catch (const EDetailLoadError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
        // The failing row is the only one of its load, so nothing may remain, neither that row nor
        // the one loaded before.
        EXPECT_EQ(t.storedRowCount(), 0) << text;
    }
}

TEST(DetailRowsTest, EnvelopeDownToTheRows) {
    // No answer, an empty object, and a success that is false or the text "true " give an empty
    // result without an exception: there are no rows to load, but the shape is not treated as an
    // error.
    EXPECT_FALSE(detailRows(std::nullopt, "balajustes"));
    EXPECT_FALSE(detailRows(parsed("{}"), "balajustes"));
    EXPECT_FALSE(detailRows(parsed(R"({"success":false,"data":{"balajustes":[]}})"), "balajustes"));
    EXPECT_FALSE(detailRows(parsed(R"({"success":"true ","data":{"balajustes":[]}})"), "balajustes"));
    // Rows are counted as they stand; empty objects pass here because their members are checked
    // only when they are loaded.
    const auto rows = detailRows(parsed(answer("balajustes", "{},{}")), "balajustes");
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->size(), 2u);
    // These answers throw instead: not an object, data without success, or a success whose data or
    // rows member is absent or of the wrong type.
    for (const char* bad :
         {R"([1])", R"({"data":{}})", R"({"success":true})", R"({"success":true,"data":[]})",
          R"({"success":true,"data":{"outro":[]}})", R"({"success":true,"data":{"balajustes":{}}})"})
        EXPECT_THROW(detailRows(parsed(bad), "balajustes"), EDetailLoadError) << bad;
}

TEST_P(DetailLoaderTest, ALoadReplacesTheRowsOfTheLastOne) {
    load(R"({"id":1,"fornecedor":"A","valor":"1"},{"id":2,"fornecedor":"B","valor":"2"})");
    const std::vector<double> sums = load(R"({"id":3,"fornecedor":"C","valor":"3"})");
    EXPECT_EQ(column("ID"), std::vector<std::string>{"3"});
    // Sums start again with each load; carrying over the 1 and 2 of the first load would give 6.
    EXPECT_DOUBLE_EQ(sums[0], 3.0);
    // An empty array still returns one sum per summed field, here 0, and clears the table.
    EXPECT_EQ(load("")[0], 0.0);
    EXPECT_EQ(table.storedRowCount(), 0);
}

TEST_P(DetailLoaderTest, AnAnswerThatIsNotTheServicesLeavesNoRows) {
    DetailModel model;
    // The rows are well formed, so only success being false can keep them out. The refusal reaches
    // the caller through loadError, not as an exception.
    loadModel(model, "BalPagarFornecedor",
              R"({"success":false,"data":{"balpagarfornecedor":[{"id":1,"fornecedor":"A","valor":"1"}]}})");
    EXPECT_FALSE(model.loadError().empty());
    EXPECT_EQ(model.boundTable(), nullptr);
    EXPECT_EQ(model.table("BalPagarFornecedor")->storedRowCount(), 0);
}

TEST_P(DetailLoaderTest, AFailureWithoutRowsLeavesTheRowsOfTheLoadBefore) {
    DetailModel model;
    loadModel(model, "BalPagarFornecedor",
              answer("balpagarfornecedor", R"({"id":1,"fornecedor":"A","valor":"1"})"));
    ASSERT_EQ(model.table("BalPagarFornecedor")->storedRowCount(), 1);
    // Unlike the case above, this refusal carries no data member, so no rows arrive to replace the
    // stored one.
    loadModel(model, "BalPagarFornecedor", R"({"success":false,"message":"erro"})");
    EXPECT_FALSE(model.loadError().empty());
    EXPECT_EQ(model.table("BalPagarFornecedor")->storedRowCount(), 1);
}

TEST_P(DetailLoaderTest, NetBalanceSumsBothMembersInRowOrder) {
    DetailModel model;
    // The plain "lucro" is "1" in each row while "totalLucro" varies, so summing the wrong member
    // would show 3,00. All three rows share id 1, and each still counts.
    auto row = [](const char* lucro, const char* venda) {
        return std::string(R"({"id":1,"data":"02/09/2019","codigo":5,"nome":"N","tipo":"T","cor":"C",)") +
               R"("fabricante":"F","custo":"1","preco":"2","lucro":"1","lucroPercentual":"50","quantidade":1,)" +
               R"("totalLucro":")" + lucro + R"(","totalVenda":")" + venda + R"("})";
    };
    loadModel(
        model, "BalSaldoLiquido",
        answer("balsaldoliquido", row("0,1", "1000") + "," + row("0,2", "7400") + "," + row("1249,7", "0")));
    // 0.1 + 0.2 + 1249.7 gives 1.250,00 and 1000 + 7400 + 0 gives 8.400,00; each sum must keep its
    // own caption.
    EXPECT_EQ(model.totalLine(), "Total Lucro: 1.250,00 | Total Venda: 8.400,00");
}

} // namespace
} // namespace sorvane

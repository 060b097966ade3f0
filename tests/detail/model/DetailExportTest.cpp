// The detail rows written for a spreadsheet program: the proposed name, the CSV reopened and
// parsed against the grid's texts after a sort and a filter (awkward texts included), and the
// whole-file write (a failed one leaves no file). The workbook's content is read back with
// unzip and an XML parser in the Qt window's tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "detail/model/DetailExport.h"
#include "detail/model/DetailModel.h"
#include "platform/format/RegionalSettings.h"
#include "report/model/SafeWrite.h"

namespace sorvane {
namespace {

namespace fs = std::filesystem;

// The arguments go into the JSON text as they are, so they must already be escaped for JSON; that
// is why the awkward texts carry \" and \n as two characters each. The amount is passed as
// Brazilian text with a decimal comma.
std::string payable(int id, const char* vencimento, const char* valor, const char* fornecedor) {
    return std::string(R"({"id":)") + std::to_string(id) + R"(,"emissao":"01/09/2019","documento":"NF",)" +
           R"("vencimento":")" + vencimento + R"(","historico":"H","valor":")" + valor +
           R"(","fornecedor":")" + fornecedor + R"(","usuario":"ANA","particular":"N","cc":"LOJA","cc2":""})";
}

// Texts a CSV must quote or keep whole: a quote, the separator, a line break, accents.
const char* const kAwkward[] = {R"(O \"HARA\" PEÇAS)", "A;B LTDA", R"(LINHA 1\nLINHA 2)", "JOSÉ ÇÃO"};

// Builds the answer the model loads: six rows, the first four with the awkward suppliers. The
// tests count on these figures: four amounts lie above 100 and all six add up to 4540,75.
std::optional<json::Value> payables() {
    std::string rows;
    const char* valores[] = {"1050,00", "250,00", "120,5", "80,00", "3000,25", "40,00"};
    const char* fornecedores[] = {kAwkward[0], kAwkward[1], kAwkward[2], kAwkward[3], "ABRAVE", "ZETA"};
    for (int i = 0; i < 6; ++i) {
        if (i) rows += ',';
        // Gives each row its own due date, from 10/09/2019 for the first to 15/09/2019 for the
        // sixth.
        const std::string day = std::to_string(10 + i) + "/09/2019";
        rows += payable(i + 1, day.c_str(), valores[i], fornecedores[i]);
    }
    std::string error;
    auto v = json::parse(R"({"success":true,"status":200,"count":6,"message":"","data":{"balcontaspagar":[)" +
                             rows + "]}}",
                         &error);
    // A parse error marks the test as failed and hands on the empty optional instead of stopping
    // here.
    EXPECT_TRUE(v) << error;
    return v;
}

// RFC 4180 with ";" between fields: quoted fields may hold the separator, quotes doubled and
// line breaks; records end with CR LF.
std::vector<std::vector<std::string>> parseCsv(std::string_view text) {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    // `quoted` means the position is between quotes, `inField` that the current field has begun.
    // The second is needed so that a quote opens a quoted field only at its start; later in a
    // plain field it is an ordinary character.
    bool quoted = false, inField = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Must be tested before the closing quote, since both begin with the same character.
            // For "a""b" the pair adds one quote and the extra step skips its second half, giving
            // a"b.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"' && !inField) {
            quoted = inField = true;
        } else if (c == ';') {
            // Pushes the field even when it is empty, so a;;b gives three fields. The clear after
            // the move puts the string back into a known state.
            record.push_back(std::move(field));
            field.clear();
            inField = false;
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            // Reached only outside quotes; a line break between quotes was taken as text by the
            // first branch. The last field has no separator after it, so it is pushed here before
            // the record.
            record.push_back(std::move(field));
            records.push_back(std::move(record));
            field.clear();
            record.clear();
            inField = false;
            ++i;
        } else {
            EXPECT_NE(c, '\n') << "a bare line break outside quotes at " << i;
            field += c;
            inField = true;
        }
    }
    EXPECT_FALSE(quoted) << "an unclosed quote";
    // A text that ends in CR LF leaves both empty, because the line end has just moved them out.
    EXPECT_TRUE(record.empty() && field.empty()) << "the last record has no line end";
    return records;
}

// Binary mode keeps CR LF and the byte-order mark as they are in the file, which the byte
// comparisons rely on.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every test starts with the six payables loaded, unsorted and unfiltered, and an empty folder of
// its own.
class DetailExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        installRegionalSettings(RegionalSettings::brazilian());
        model.load("BalContasPagar", payables());
        folder =
            fs::temp_directory_path() /
            ("sorvane-detail-export-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left under the same name; the failed-write test
        // compares the folder's whole content, so a stray file would break it.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Valor above 100, suppliers Z to A: what the grid then shows, in its order.
    void sortAndFilter() {
        TMemTable& t = *model.boundTable();
        // Sorting and filtering act on the selected column, so each is preceded by its own
        // selectColumn.
        model.selectColumn(t.fieldIndex("Fornecedor"));
        model.sort(true);
        model.selectColumn(t.fieldIndex("Valor"));
        model.openFilter(2); // greater than
        FilterInput in;
        in.v = "100";
        // An empty optional means the filter was accepted.
        ASSERT_EQ(model.applyFilter(in), std::nullopt);
        // 1050,00, 250,00, 120,50 and 3000,25 stay; 80,00 and 40,00 drop out.
        ASSERT_EQ(t.recordCount(), 4);
    }
    // The grid's texts of the visible rows, with the titles first.
    std::vector<std::vector<std::string>> gridTexts() const {
        const TMemTable& t = *model.boundTable();
        // Starts with one row already there for the titles, which the CSV also writes as its first
        // record.
        std::vector<std::vector<std::string>> rows(1);
        for (const TFieldDef& def : t.fieldDefs())
            rows[0].push_back(def.displayTitle());
        for (int p = 0; p < t.recordCount(); ++p) {
            // p counts positions on screen and visibleRowId turns each into a row of the table, so
            // the texts follow the current sort and filter.
            rows.emplace_back();
            for (int c = 0; c < t.fieldCount(); ++c)
                rows.back().push_back(t.displayTextAt(t.visibleRowId(p), c));
        }
        return rows;
    }

    DetailModel model;
    fs::path folder;
};

TEST_F(DetailExportTest, CsvHoldsTheVisibleRowsAsTheGridShowsThem) {
    sortAndFilter();
    const fs::path path = folder / "contas.csv";
    exportDetail(model, path.string(), DetailFileType::Csv);
    const std::string bytes = readFile(path);
    ASSERT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF") << "UTF-8 with its byte-order mark";
    // The three bytes of the mark are cut off first; otherwise they would become part of the first
    // title.
    const auto records = parseCsv(std::string_view(bytes).substr(3));
    EXPECT_EQ(records, gridTexts());

    // The order and the Brazilian forms, independently of the table's own formatting.
    const TMemTable& t = *model.boundTable();
    const std::size_t valor = std::size_t(t.fieldIndex("Valor")),
                      fornecedor = std::size_t(t.fieldIndex("Fornecedor")),
                      vencimento = std::size_t(t.fieldIndex("Vencimento"));
    // The titles and the four rows left by the filter. From Z to A the suppliers run O, LINHA,
    // ABRAVE, A;B, the last two in this order because ";" sorts before "B".
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[1][fornecedor], "O \"HARA\" PEÇAS");
    EXPECT_EQ(records[1][valor], "1.050,00");
    EXPECT_EQ(records[1][vencimento], "10/09/2019");
    EXPECT_EQ(records[2][fornecedor], "LINHA 1\nLINHA 2");
    // Loaded as "120,5" and written with two decimals, so the file holds the displayed form and
    // not the text received.
    EXPECT_EQ(records[2][valor], "120,50");
    EXPECT_EQ(records[3][fornecedor], "ABRAVE");
    EXPECT_EQ(records[3][valor], "3.000,25");
    EXPECT_EQ(records[4][fornecedor], "A;B LTDA");
}

TEST_F(DetailExportTest, CsvQuotesOnlyWhatNeedsIt) {
    const std::string csv = detailCsv(*model.boundTable());
    // The search text includes the separators on both sides, which pins down the whole field:
    // exactly one pair of quotes around it, and the inner ones doubled.
    EXPECT_NE(csv.find(";\"O \"\"HARA\"\" PEÇAS\";"), std::string::npos);
    EXPECT_NE(csv.find(";\"A;B LTDA\";"), std::string::npos);
    EXPECT_NE(csv.find(";\"LINHA 1\nLINHA 2\";"), std::string::npos);
    // Had the field been quoted, a quote would stand between the text and its separators and this
    // search would find nothing.
    EXPECT_NE(csv.find(";JOSÉ ÇÃO;"), std::string::npos) << "accents need no quotes";
}

TEST_F(DetailExportTest, WorkbookIsAZipWithTheSheetParts) {
    sortAndFilter();
    const fs::path path = folder / "contas.xlsx";
    exportDetail(model, path.string(), DetailFileType::Xlsx);
    const std::string bytes = readFile(path);
    ASSERT_GT(bytes.size(), 22u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("PK\x03\x04", 4));
    // A ZIP stores its entry names uncompressed, so a plain byte search finds the parts even if
    // their contents are compressed.
    for (const char* part : {"[Content_Types].xml", "xl/workbook.xml", "xl/worksheets/sheet1.xml",
                             "xl/styles.xml", "xl/sharedStrings.xml"})
        EXPECT_NE(bytes.find(part), std::string::npos) << part;
    // Building the workbook a second time from the same model must give the same bytes, so nothing
    // in it may depend on the moment of writing.
    EXPECT_EQ(bytes, detailWorkbook(*model.boundTable(), detailSheetTexts(model)))
        << "the file is the workbook, written whole";
}

TEST_F(DetailExportTest, SheetTextsAreTheWindowsTitleFilterAndTotals) {
    // 1050,00 + 250,00 + 120,50 + 80,00 + 3000,25 + 40,00 = 4540,75, so the loaded total agrees
    // with the panel and the confirming line appears below the sheet.
    model.setPanelFigure(PanelFigure{4540.75, "valor"}); // the sum of the six rows
    model.load("BalContasPagar", payables());
    DetailSheetTexts texts = detailSheetTexts(model);
    EXPECT_EQ(texts.sheetName, "Contas à Pagar");
    EXPECT_TRUE(texts.above.empty()) << "no filter, no description";
    EXPECT_EQ(texts.below, (std::vector<std::string>{model.totalLine(), "Confere com o painel"}));
    // The filter leaves 4420,75 of the 4540,75. The confirming line is still expected, since it
    // compares the total of all rows and not the filtered one.
    sortAndFilter();
    texts = detailSheetTexts(model);
    EXPECT_EQ(texts.above, std::vector<std::string>{model.filterLine()});
    ASSERT_FALSE(model.subtotalLine().empty());
    EXPECT_EQ(texts.below,
              (std::vector<std::string>{model.totalLine(), model.subtotalLine(), "Confere com o painel"}))
        << "the filtered total follows the total line";
}

TEST_F(DetailExportTest, FailedWriteLeavesNoFile) {
    const fs::path missing = folder / "nao-existe" / "contas.xlsx";
    EXPECT_THROW(exportDetail(model, missing.string(), DetailFileType::Xlsx), report::ExportError);
    // The export must not create the folder that was missing.
    EXPECT_FALSE(fs::exists(missing.parent_path()));

    // A folder that bears the target's name makes the second kind of failure: the place exists but
    // cannot become a file.
    fs::create_directory(folder / "pasta.csv");
    EXPECT_THROW(exportDetail(model, (folder / "pasta.csv").string(), DetailFileType::Csv),
                 report::ExportError);
    EXPECT_TRUE(fs::is_directory(folder / "pasta.csv"));
    EXPECT_TRUE(fs::is_empty(folder / "pasta.csv"));
    std::vector<fs::path> left;
    for (const auto& e : fs::directory_iterator(folder))
        left.push_back(e.path().filename());
    // The listing covers the whole folder, so a partly written file under any name would appear
    // beside "pasta.csv".
    EXPECT_EQ(left, std::vector<fs::path>{"pasta.csv"}) << "no temporary file stays behind";
}

TEST_F(DetailExportTest, ReplacesAnExistingFileWhole) {
    const fs::path path = folder / "contas.csv";
    // Far longer than the CSV, so an export that only wrote over the beginning would leave a tail
    // of x. The temporary stream closes at the end of this statement, before the export starts.
    std::ofstream(path) << std::string(100000, 'x');
    exportDetail(model, path.string(), DetailFileType::Csv);
    EXPECT_EQ(readFile(path), detailCsv(*model.boundTable()));
}

TEST(DetailExportNothingLoaded, IsRefusedWithAMessage) {
    DetailModel empty;
    const fs::path path = fs::temp_directory_path() / "sorvane-detail-export-empty.xlsx";
    // Caught by hand and not with EXPECT_THROW because the message is checked as well; FAIL is
    // reached only if nothing was thrown.
    try {
        exportDetail(empty, path.string(), DetailFileType::Xlsx);
        FAIL() << "no rows, no export";
    } catch (const report::ExportError& e) {
        EXPECT_STREQ(e.what(), "Não há linhas carregadas para exportar.");
    }
    EXPECT_FALSE(fs::exists(path));
}

TEST(DetailExportName, KindStoreAndPeriod) {
    struct Case {
        const char* title;
        const char* store;
        const char* first;
        const char* last;
        DetailFileType type;
        const char* name;
    };
    // The period comes as year-month-day, with or without leading zeros, and goes out as padded
    // day-month-year: "2019-9-01" gives "01-09-2019". A text that is no date, such as "x", is
    // kept. The "Estoque - " in front of a title is dropped, and an empty store and period leave
    // just the title.
    const Case cases[] = {
        {"Estoque - Vendas", "corvelo", "2019-9-01", "2019-9-19", DetailFileType::Xlsx,
         "Vendas - CORVELO 01-09-2019 a 19-09-2019.xlsx"},
        {"Contas à Pagar", "alvedo", "2019-12-1", "2019-12-31", DetailFileType::Csv,
         "Contas à Pagar - ALVEDO 01-12-2019 a 31-12-2019.csv"},
        {"Estoque - Mercadorias Avariadas", "velocasa", "2020-2-01", "2020-2-29", DetailFileType::Xlsx,
         "Mercadorias Avariadas - VELOCASA 01-02-2020 a 29-02-2020.xlsx"},
        // A store outside the table keeps its key in capitals; what a file name cannot hold
        // is replaced, so the name stays in the chosen folder.
        {"Faturamento", "a/b:c", "2019-9-01", "2019-9-19", DetailFileType::Xlsx,
         "Faturamento - A_B_C 01-09-2019 a 19-09-2019.xlsx"},
        {"Faturamento", "corvelo", "x", "2019-9-19", DetailFileType::Csv,
         "Faturamento - CORVELO x a 19-09-2019.csv"},
        {"Estoque - Vendas", "", "", "", DetailFileType::Xlsx, "Vendas.xlsx"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(detailExportName(c.title, c.store, c.first, c.last, c.type), c.name) << c.title;
}

// The name chosen in the save dialog decides the file type; a dot in a folder is no suffix.
TEST(DetailExportTarget, SuffixChoosesTheTypeAndANameWithoutOneBecomesAWorkbook) {
    struct Case {
        const char* chosen;
        const char* path;
        DetailFileType type;
    };
    // A csv suffix in either case gives a CSV and any other suffix a workbook, with the path
    // untouched: "Vendas.txt" keeps its name. Only a name without a suffix gets ".xlsx" added.
    // Both kinds of slash have to end the folder part, or "pasta.csv" would be taken for the
    // suffix.
    const Case cases[] = {
        {"/tmp/Vendas.csv", "/tmp/Vendas.csv", DetailFileType::Csv},
        {"C:\\Dados\\Vendas.CSV", "C:\\Dados\\Vendas.CSV", DetailFileType::Csv},
        {"/tmp/Vendas.xlsx", "/tmp/Vendas.xlsx", DetailFileType::Xlsx},
        {"/tmp/Vendas.txt", "/tmp/Vendas.txt", DetailFileType::Xlsx},
        {"/tmp/Vendas", "/tmp/Vendas.xlsx", DetailFileType::Xlsx},
        {"/tmp/pasta.csv/Vendas", "/tmp/pasta.csv/Vendas.xlsx", DetailFileType::Xlsx},
        {"C:\\pasta.csv\\Vendas", "C:\\pasta.csv\\Vendas.xlsx", DetailFileType::Xlsx},
    };
    for (const Case& c : cases) {
        const DetailExportTarget target = detailExportTarget(c.chosen);
        EXPECT_EQ(target.path, c.path) << c.chosen;
        EXPECT_EQ(target.type, c.type) << c.chosen;
    }
}

} // namespace
} // namespace sorvane

// The value checklist of a column: its entries (texts as the grid shows them, counts, order,
// empty cells), the search, "(Selecionar tudo)", the limit, and the condition a choice makes,
// checked by the rows the table's filter then shows.
#include <gtest/gtest.h>

#include <numeric>

#include "detail/model/FilterDescription.h"
#include "detail/model/ValueChecklist.h"
#include "platform/format/RegionalSettings.h"

namespace sorvane {
namespace {

using namespace std::chrono;

// ID, Movimento, Valor, Data, DataHora; an empty text or a NaN-free null marked by nullopt.
struct Row {
    int id;
    const char* movimento; // nullptr: empty cell
    std::optional<double> valor;
    std::optional<Date> data;
    std::optional<DateTime> dataHora;
};

// Builds a time on the hour of a day; at(kSep1, 17) is 1 September 2019, 17:00.
DateTime at(Date d, int hour) {
    return combine(d, hours{hour});
}

constexpr Date kSep1 = 2019y / September / 1;
constexpr Date kSep2 = 2019y / September / 2;

// Gives each test a fresh seven-row table whose stored row index is the ID minus one. The expected
// ID lists and the per-row flags passed as shown depend on that order, so new rows belong at the
// end.
class ValueChecklistTest : public ::testing::Test {
protected:
    // The regional settings come first because the expected texts, such as 1.234,50 and
    // 01/09/2019, are in Brazilian form.
    void SetUp() override {
        installRegionalSettings(RegionalSettings::brazilian());
        table = std::make_unique<TMemTable>(std::vector<TFieldDef>{
            {"ID", TFieldType::Integer},
            {"Movimento", TFieldType::String, 30},
            {"Valor", TFieldType::Float, 0, "##,##0.00"},
            {"Data", TFieldType::Date},
            {"DataHora", TFieldType::DateTime},
        });
        // Movimento, Valor, Data and DataHora each have one empty cell, while ID has none. BANCO
        // stands twice beside a Banco that differs in case alone, and two different numbers share
        // the text 10,00. Changing a row shifts the counts and ID lists of several tests.
        const Row rows[] = {
            {1, "BANCO", 10.0, kSep1, at(kSep1, 8)},
            {2, "CAIXA", 10.004, kSep2, at(kSep1, 17)}, // shows as 10,00 too
            {3, "O'HARA", 250.5, kSep2, std::nullopt},
            {4, nullptr, -3.0, std::nullopt, at(kSep2, 9)},
            {5, "BANCO", 1234.5, kSep1, at(kSep2, 10)},
            {6, "água", std::nullopt, kSep1, at(kSep2, 11)},
            {7, "Banco", 250.5, kSep2, at(kSep1, 12)},
        };
        for (const Row& r : rows) {
            table->append();
            table->setInteger(0, r.id);
            // An empty cell is made by not setting the field at all, so that it stays null and is
            // found by "is null", as row 4 is.
            if (r.movimento) table->setString(1, r.movimento);
            if (r.valor) table->setFloat(2, *r.valor);
            if (r.data) table->setDate(3, *r.data);
            if (r.dataHora) table->setDateTime(4, *r.dataHora);
            table->post();
        }
    }
    // Lists every stored row, 0 to 6 for the fixture's table. It goes by storedRowCount() and not
    // by recordCount(), which follows the filter.
    std::vector<std::uint32_t> allRows() const {
        std::vector<std::uint32_t> rows(static_cast<std::size_t>(table->storedRowCount()));
        std::iota(rows.begin(), rows.end(), 0u);
        return rows;
    }
    // Builds the list over all stored rows. With shown left empty there is no filter to take into
    // account and every entry starts checked; otherwise shown holds one flag per row.
    ValueChecklist checklist(const char* field, const std::vector<std::uint8_t>& shown = {}) const {
        return ValueChecklist(*table, table->fieldIndex(field), allRows(), shown);
    }
    // Follows list.shown(), which holds indexes into entries(), so the result is what the current
    // search leaves, in the list's order.
    static std::vector<std::string> texts(const ValueChecklist& list) {
        std::vector<std::string> out;
        for (const int i : list.shown())
            out.push_back(list.entries()[static_cast<std::size_t>(i)].text);
        return out;
    }
    // Returns a position in entries(), which toggle() and setChecked() take, not a position among
    // the shown entries. The comparison is exact, so "BANCO" and "Banco" are told apart. An
    // unknown text fails the test and gives -1, which is no valid index.
    static int entryOf(const ValueChecklist& list, std::string_view text) {
        for (std::size_t i = 0; i < list.entries().size(); ++i)
            if (list.entries()[i].text == text) return static_cast<int>(i);
        ADD_FAILURE() << "no entry " << text;
        return -1;
    }
    // The IDs the table shows under a condition.
    std::vector<int> idsUnder(const std::string& condition) {
        // Runs the condition through the table's own filter, so a test proves what the text does
        // and not just how it is spelled. The visible positions are mapped to row ids before
        // column 0, the ID, is read.
        table->setFilter(condition);
        table->setFiltered(true);
        std::vector<int> ids;
        for (int p = 0; p < table->recordCount(); ++p)
            ids.push_back(table->integerAt(table->visibleRowId(p), 0));
        // Switches the filter off again so that it doesn't narrow what the test reads next; the
        // next call replaces the condition text.
        table->setFiltered(false);
        return ids;
    }

    std::unique_ptr<TMemTable> table;
};

TEST_F(ValueChecklistTest, EntriesAreTheGridsTextsInTheColumnsOrderWithCounts) {
    // Texts in alphabetical order whatever their accents and case; the empty cells last.
    ValueChecklist movimento = checklist("Movimento");
    // Plain byte order would put "água" after the unaccented names, since the bytes of its first
    // letter are above the ASCII range.
    EXPECT_EQ(texts(movimento),
              (std::vector<std::string>{"água", "BANCO", "Banco", "CAIXA", "O'HARA", "(Vazias)"}));
    std::vector<int> counts;
    for (const ChecklistEntry& e : movimento.entries())
        counts.push_back(e.count);
    // Counts run in the same order as the texts and add up to the seven rows; the 2 is BANCO, from
    // rows 1 and 5.
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 1, 1, 1, 1}));
    // The empty cells' entry is known by its flag, so code need not compare its label.
    EXPECT_TRUE(movimento.entries().back().empty);
    EXPECT_EQ(movimento.selectAllState(), CheckState::Checked);

    // Numbers by value with the column's pattern: 10 and 10.004 both show 10,00 and are one entry.
    ValueChecklist valor = checklist("Valor");
    // Ordered as text, "1.234,50" would come before "10,00"; here it follows 250,50 because the
    // values decide.
    EXPECT_EQ(texts(valor), (std::vector<std::string>{"-3,00", "10,00", "250,50", "1.234,50", "(Vazias)"}));
    EXPECT_EQ(valor.entries()[1].count, 2);
    EXPECT_EQ(valor.entries()[2].count, 2);
    EXPECT_EQ(texts(checklist("Data")), (std::vector<std::string>{"01/09/2019", "02/09/2019", "(Vazias)"}));
    // A date and time column lists calendar days, which its conditions compare.
    EXPECT_EQ(texts(checklist("DataHora")),
              (std::vector<std::string>{"01/09/2019", "02/09/2019", "(Vazias)"}));
    // Rows 1, 2 and 7, at 8, 17 and 12 o'clock, fall on 1 September and share one entry.
    EXPECT_EQ(checklist("DataHora").entries()[0].count, 3);
    EXPECT_EQ(checklist("ID").rowCount(), 7);
}

// One choice in the list with the exact condition it must give and the rows that condition must
// show. A case fills either chosen or leftOut and leaves the other empty.
struct ChoiceCase {
    const char* name;
    const char* field;
    std::vector<const char*> chosen;  // entries checked after clearing all; empty: every entry
    std::vector<const char*> leftOut; // entries cleared after checking all
    const char* condition;
    // In stored order, since the table isn't sorted when idsUnder reads it.
    std::vector<int> ids;
};

class ValueChecklistChoiceTest : public ValueChecklistTest,
                                 public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ValueChecklistChoiceTest, TheConditionShowsTheRowsOfTheChosenValues) {
    const ChoiceCase& c = GetParam();
    ValueChecklist list = checklist(c.field);
    if (!c.chosen.empty()) {
        // Clearing first makes each toggle below switch an entry on. A text named twice in chosen
        // would end up unchecked again.
        list.setAllShown(false);
        for (const char* text : c.chosen)
            list.toggle(entryOf(list, text));
    }
    // Works from a list that is still fully checked when chosen is empty, so the condition covers
    // all entries but these.
    for (const char* text : c.leftOut)
        list.setChecked(entryOf(list, text), false);
    // A usable choice has no problem text and isn't "everything"; in those two outcomes there is
    // no condition to apply.
    const ChecklistChoice choice = list.choice();
    EXPECT_EQ(choice.problem, "");
    EXPECT_FALSE(choice.everything);
    EXPECT_EQ(choice.condition, c.condition);
    // The text check alone would accept a well-formed condition that the filter reads differently,
    // so the rows are checked too.
    EXPECT_EQ(idsUnder(choice.condition), c.ids);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, ValueChecklistChoiceTest,
    ::testing::Values(
        ChoiceCase{"TwoTexts",
                   "Movimento",
                   {"BANCO", "CAIXA"},
                   {},
                   "((Movimento = 'BANCO') or (Movimento = 'CAIXA'))",
                   {1, 2, 5}},
        ChoiceCase{"QuoteInside", "Movimento", {"O'HARA"}, {}, "(Movimento = 'O''HARA')", {3}},
        ChoiceCase{"LetterCaseCounts", "Movimento", {"Banco"}, {}, "(Movimento = 'Banco')", {7}},
        ChoiceCase{"EmptyCells", "Movimento", {"(Vazias)"}, {}, "(Movimento is null)", {4}},
        ChoiceCase{"AllButOne",
                   "Movimento",
                   {},
                   {"BANCO", "água", "Banco"},
                   "((Movimento = 'CAIXA') or (Movimento = 'O''HARA') or (Movimento is null))",
                   {2, 3, 4}},
        ChoiceCase{"NumbersShownAlike", "Valor", {"10,00"}, {}, "((Valor=10) or (Valor=10.004))", {1, 2}},
        ChoiceCase{
            "NegativeNumber", "Valor", {"-3,00", "1.234,50"}, {}, "((Valor=-3) or (Valor=1234.5))", {4, 5}},
        ChoiceCase{"Integer", "ID", {"3"}, {}, "(ID=3)", {3}},
        ChoiceCase{"Date", "Data", {"01/09/2019"}, {}, "(Data = '01/09/2019')", {1, 5, 6}},
        ChoiceCase{"DateAndEmpty",
                   "Data",
                   {"02/09/2019", "(Vazias)"},
                   {},
                   "((Data = '02/09/2019') or (Data is null))",
                   {2, 3, 4, 7}},
        ChoiceCase{
            "DayOfADateAndTime", "DataHora", {"02/09/2019"}, {}, "(DataHora = '02/09/2019')", {4, 5, 6}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(ValueChecklistTest, SearchNarrowsWhatIsShownAndChosen) {
    ValueChecklist list = checklist("Movimento");
    // The search ignores case, yet the two spellings it finds remain separate entries with a
    // comparison each.
    list.setSearch("banco");
    EXPECT_EQ(texts(list), (std::vector<std::string>{"BANCO", "Banco"}));
    // Confirming under a search chooses the checked entries it shows, as spreadsheets do.
    EXPECT_EQ(list.chosenCount(), 2);
    EXPECT_EQ(list.choice().condition, "((Movimento = 'BANCO') or (Movimento = 'Banco'))");
    list.setSearch("ÁGUA"); // accented capitals match their small letters
    EXPECT_EQ(texts(list), std::vector<std::string>{"água"});
    // The empty cells are found by the label the list gives them, as they have no text of their
    // own.
    list.setSearch("vaz");
    EXPECT_EQ(texts(list), std::vector<std::string>{"(Vazias)"});
    // All entries are still checked at this point, but none is shown. State and choice go by the
    // shown ones, so the box is unchecked and confirming is refused.
    list.setSearch("XYZ");
    EXPECT_TRUE(list.shown().empty());
    EXPECT_EQ(list.selectAllState(), CheckState::Unchecked);
    EXPECT_NE(list.choice().problem, "");

    // "(Selecionar tudo)" acts on what the search shows and leaves the rest as it was.
    list.setSearch("o");
    EXPECT_EQ(texts(list), (std::vector<std::string>{"BANCO", "Banco", "O'HARA"}));
    // Clears the three entries shown and leaves água, CAIXA and (Vazias) checked behind the
    // search.
    list.setAllShown(false);
    EXPECT_EQ(list.selectAllState(), CheckState::Unchecked);
    list.toggle(entryOf(list, "O'HARA"));
    EXPECT_EQ(list.selectAllState(), CheckState::Partial);
    // Without a search the choice covers the whole list again: água, CAIXA and (Vazias), which
    // were not touched, and O'HARA, toggled back on, make 4.
    list.setSearch("");
    EXPECT_EQ(list.chosenCount(), 4);
    EXPECT_TRUE(list.entries()[static_cast<std::size_t>(entryOf(list, "CAIXA"))].checked);
    EXPECT_FALSE(list.entries()[static_cast<std::size_t>(entryOf(list, "BANCO"))].checked);
}

TEST_F(ValueChecklistTest, EveryValueAddsNothingAndNoValueIsRefused) {
    ValueChecklist list = checklist("Movimento");
    // A full choice is reported by a flag with an empty condition, so the caller can tell it from
    // a refused one, where the condition is no use but problem holds a message.
    EXPECT_TRUE(list.choice().everything);
    EXPECT_EQ(list.choice().condition, "");
    list.setAllShown(false);
    EXPECT_EQ(list.choice().problem, "Marque pelo menos um valor para filtrar o campo Movimento.");
    EXPECT_FALSE(list.choice().everything);
}

TEST_F(ValueChecklistTest, ValuesTheFilterHidesStartUnchecked) {
    // One flag per stored row in the order of allRows(), so index 0 is ID 1.
    std::vector<std::uint8_t> shown(7, 0);
    shown[0] = shown[1] = 1; // rows 1 (BANCO) and 2 (CAIXA)
    ValueChecklist list = checklist("Movimento", shown);
    std::vector<std::string> checked;
    for (const ChecklistEntry& e : list.entries())
        if (e.checked) checked.push_back(e.text);
    // BANCO starts checked although its second row, ID 5, is hidden: one shown row is enough.
    EXPECT_EQ(checked, (std::vector<std::string>{"BANCO", "CAIXA"}));
    EXPECT_EQ(list.selectAllState(), CheckState::Partial);
    EXPECT_EQ(list.entries()[1].count, 2) << "counts hold every listed row, shown or not";
}

TEST_F(ValueChecklistTest, TheDescriptionSaysItInWords) {
    // The whole caption is compared, double spaces included. Field names and words are in
    // capitals, but accented letters keep their small form, as in "é" and "NãO", and a doubled
    // quote stays doubled.
    EXPECT_EQ(filterCaption("((Movimento = 'BANCO') or (Movimento = 'O''HARA'))"),
              "FILTRO: ((MOVIMENTO  é IGUAL A  'BANCO')  OU  (MOVIMENTO  é IGUAL A  'O''HARA'))");
    EXPECT_EQ(filterCaption("(Valor>1) and (not ((Movimento = 'BANCO') or (Movimento is null)))"),
              "FILTRO: (VALOR é MAIOR QUE 1)  E  ( NãO  ((MOVIMENTO  é IGUAL A  'BANCO')  OU  (MOVIMENTO "
              " ESTá VAZIO)))");
    // The description without the caption keeps the case of the field name and has no "FILTRO: "
    // in front.
    EXPECT_EQ(describeFilter("(Nota is not null)"), "(Nota  não está vazio)");
    // Words inside quotes are data: this "is null" must come through unchanged while the operator
    // before it is translated.
    EXPECT_EQ(describeFilter("(Nota like 'is null')"), "(Nota  começa ou termina  'is null')");
}

// Tables of many distinct whole numbers, with or without an empty cell.
std::unique_ptr<TMemTable> distinctNumbers(int n, bool withEmpty) {
    auto t =
        std::make_unique<TMemTable>(std::vector<TFieldDef>{{"Valor", TFieldType::Float, 0, "##,##0.00"}});
    // Entry i of a checklist over this table holds i * 1000, and the empty cell, if there is one,
    // comes last at index n. The limit tests below pick entries by that rule.
    TMemTableLoader loader(*t);
    for (int i = 0; i < n; ++i) {
        loader.beginRow();
        loader.setFloat(0, i * 1000.0); // values apart in their high bits only
        loader.endRow();
    }
    if (withEmpty) {
        // A row begun and ended with no value set has a null Valor.
        loader.beginRow();
        loader.endRow();
    }
    loader.finish();
    return t;
}

TEST(ValueChecklistLimit, BeyondTenThousandValuesAMessageInsteadOfTheList) {
    installRegionalSettings(RegionalSettings::brazilian());
    struct Case {
        int values;
        bool empty;
        bool listed;
    };
    // The limit itself still gets a list. The empty cells count as an entry, so 10,000 numbers and
    // one empty cell are one too many, just like 10,001 numbers.
    for (const Case c : {Case{10000, false, true}, Case{10000, true, false}, Case{10001, false, false},
                         Case{100000, false, false}}) {
        const auto t = distinctNumbers(c.values, c.empty);
        std::vector<std::uint32_t> rows(static_cast<std::size_t>(t->storedRowCount()));
        std::iota(rows.begin(), rows.end(), 0u);
        const ValueChecklist list(*t, 0, rows);
        SCOPED_TRACE(c.values);
        if (c.listed) {
            EXPECT_EQ(list.tooMany(), "");
            ASSERT_EQ(list.entries().size(), 10000u);
            // The last entry is 9999 * 1000. It is last by value; as text, "9.999.000,00" would be
            // followed by no larger number either, but 10.000,00 would come before 2.000,00.
            EXPECT_EQ(list.entries()[9999].text, "9.999.000,00");
        } else {
            EXPECT_EQ(list.tooMany(),
                      "A coluna Valor tem mais de 10.000 valores diferentes, mais do que a lista "
                      "mostra. Use \"Filtro de Valor\" para escolher as linhas.");
            // Past the limit no partial list is given, and choice() repeats the message as its
            // problem, so confirming can't produce a condition.
            EXPECT_TRUE(list.entries().empty());
            EXPECT_EQ(list.choice().problem, list.tooMany());
        }
    }
}

TEST(ValueChecklistLimit, PastFiveHundredValuesTheConditionNamesThoseLeftOut) {
    installRegionalSettings(RegionalSettings::brazilian());
    const auto t = distinctNumbers(1200, true);
    std::vector<std::uint32_t> rows(1201);
    std::iota(rows.begin(), rows.end(), 0u);
    ValueChecklist list(*t, 0, rows);
    ASSERT_EQ(list.entries().size(), 1201u);
    // The numbers take entries 0 to 1199, so the empty cell is entry 1200.
    const int empty = 1200;
    // Checks the first entries, and the empty one if asked, starting from a cleared list so that
    // calls don't add up. The filter is applied and left on for the recordCount() check that
    // follows; a refused choice leaves the previous filter in place.
    auto choose = [&](int first, bool withEmpty) {
        list.setAllShown(false);
        for (int i = 0; i < first; ++i)
            list.setChecked(i, true);
        list.setChecked(empty, withEmpty);
        const ChecklistChoice c = list.choice();
        if (c.problem.empty()) {
            t->setFilter(c.condition);
            t->setFiltered(true);
        }
        return c;
    };
    // Exactly 500 chosen values are still named one by one.
    EXPECT_EQ(choose(500, false).problem, "");
    EXPECT_EQ(t->recordCount(), 500);
    // Choosing 600 of 1201 leaves 601 out, so neither way of writing the condition stays within
    // 500.
    EXPECT_EQ(choose(600, false).problem,
              "Escolha no máximo 500 valores, ou deixe de fora no máximo 500, para "
              "filtrar o campo Valor.");
    // A null meets no negated comparison: the empty cells come back by their own test, or stay out.
    EXPECT_EQ(choose(1199, true).condition, "((not (Valor=1199000)) or (Valor is null))");
    EXPECT_EQ(t->recordCount(), 1200);
    // With the empty cells left out too, their test moves inside the negation: 1201 rows less two
    // are 1199.
    EXPECT_EQ(choose(1199, false).condition, "(not ((Valor=1199000) or (Valor is null)))");
    EXPECT_EQ(t->recordCount(), 1199);
    // Leaves out 200 numbers and the empty cell, 201 in all, so 1000 chosen values pass where 600
    // did not.
    EXPECT_EQ(choose(1000, false).problem, "");
    EXPECT_EQ(t->recordCount(), 1000);
}

TEST(ValueChecklistLimit, PastFiveHundredTextsTheEmptyCellsFollowTheirCheckBox) {
    // A null text compares as an empty text, so "not" alone would let empty cells through.
    installRegionalSettings(RegionalSettings::brazilian());
    TMemTable t({{"Nome", TFieldType::String, 10}});
    {
        TMemTableLoader loader(t);
        for (int i = 0; i <= 600; ++i) {
            loader.beginRow();
            // Four-digit numbers from N1000 to N1599 keep text order equal to load order, so entry
            // 0 is N1000. The last round sets nothing and makes the empty cell, entry 600.
            if (i < 600) loader.setString(0, "N" + std::to_string(1000 + i));
            loader.endRow();
        }
        loader.finish();
    }
    std::vector<std::uint32_t> rows(601);
    std::iota(rows.begin(), rows.end(), 0u);
    ValueChecklist list(t, 0, rows);
    ASSERT_EQ(list.entries().size(), 601u);
    ASSERT_TRUE(list.entries().back().empty);
    for (const bool empty : {false, true}) {
        // Each round starts from a full list; the previous one left N1000, and maybe the empty
        // cells, unchecked.
        list.setAllShown(true);
        list.setChecked(0, false);
        list.setChecked(600, empty);
        const ChecklistChoice c = list.choice();
        t.setFilter(c.condition);
        t.setFiltered(true);
        // Of 600 texts, N1000 is left out, which gives 599 rows; the empty cell adds one when its
        // box is checked.
        EXPECT_EQ(t.recordCount(), empty ? 600 : 599) << c.condition;
        t.setFiltered(false);
    }
}

} // namespace
} // namespace sorvane

/*
 * Exercises a TMemTable through its public calls: filtering, sorting, text conversion, field
 * lookup, navigation, appending and listener notices. Most tests share a fixture that installs the
 * Brazilian settings and then fills a six-row table, so the expected lists are IDs of those rows
 * in visible order. Case tables drive the filter, sort and conversion tests, each case pairing an
 * input text with the rows, message or stored text it must give. One test sorts thousands of
 * random rows and compares the order with std::stable_sort. The regional settings are shared by
 * the whole process, so a test that changes them has to put them back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "platform/format/RegionalSettings.h"
#include "platform/memtable/Filter.h"
#include "platform/memtable/TMemTable.h"
#include "tests/support/CaseName.h"

using namespace sorvane;
using namespace std::chrono;

namespace {

// A small table shaped like the detail tables: names that hold operator letters (Valor, Cor,
// Fornecedor), every field type, some nulls.
class MemTableTest : public ::testing::Test {
protected:
    // Runs before each test of the fixture, so a test may empty, filter or redefine the table
    // without touching the next one. IDs run from 1 to 6 in order of appending while row ids start
    // at 0, so ID 4 is row id 3.
    void SetUp() override {
        // Comes first because add() stores from text: "150,5" and "01/09/2019" are read by the
        // settings in force at that moment.
        installRegionalSettings(RegionalSettings::brazilian());
        // The order of the fields matters: add() fills them by position, and some tests use the
        // numbers directly, such as fieldDef(2) for Valor.
        table = std::make_unique<TMemTable>(std::vector<TFieldDef>{
            {"ID", TFieldType::Integer},
            {"Nome", TFieldType::String, 20},
            {"Valor", TFieldType::Float, 0, "##,##0.00", "Valor R$"},
            {"Cor", TFieldType::String, 3},
            {"Fornecedor", TFieldType::String, 30},
            {"Data", TFieldType::Date},
            {"DataHora", TFieldType::DateTime},
            {"Hora", TFieldType::Time},
        });
        // ID, Nome, Valor, Cor, Fornecedor, Data, DataHora, Hora
        add({"1", "ABACAXI", "150,5", "AZU", "CORDA LTDA", "01/09/2019", "01/09/2019 10:00", "08:00"});
        // DataHora is the last second of 30/09, so a range ending on '30/09/2019' finds this row
        // only if the comparison takes the whole day. Valor is exactly 100, which tells > from >=.
        add({"2", "O'HARA", "100", "VER", "FORN A", "30/09/2019", "30/09/2019 23:59:59", "12:00"});
        // DataHora at midnight and Valor just under 100 are the values at the lower edge of a day
        // and of a bound.
        add({"3", "BANANA", "99,99", "COR", "ORVALHO", "15/09/2019", "15/09/2019 00:00", "12:30"});
        // The only negative Valor. Data lies in September but DataHora in August, so the same date
        // filter gives different rows on the two columns.
        add({"4", "CABANA", "-5", "VER", "B", "10/09/2019", "31/08/2019 23:00", "18:45:10"});
        // Empty texts are stored as nulls, so this row has nothing but its ID. It shows how nulls
        // filter, sort and display.
        add({"5", "", "", "", "", "", "", ""});
        // The lower-case, accented name separates case-sensitive filters from case-folding sorts.
        // DataHora is the first instant after September and must fall outside a range that ends on
        // 30/09.
        add({"6", "ab minúsculo", "2000", "AZU", "X", "31/08/2019", "01/10/2019 00:00", "07:59"});
    }

    // Appends one row from texts given in field order. A shorter list is allowed: the fields it
    // does not reach are not set and stay null, as in the rows of a single ID added by the
    // listener test.
    void add(const std::vector<std::string>& values) {
        table->append();
        for (int i = 0; i < static_cast<int>(values.size()); ++i)
            table->field(i).setAsString(values[i]);
        // Without the post the row would stay in the appending state, and a later cancel() would
        // drop it.
        table->post();
    }

    // IDs of the visible rows, walking the table with first/next/eof.
    std::vector<int> visibleIds() {
        // Moves the current row: after the call the table stands at eof, so a test that cares
        // about the current row must position it again.
        std::vector<int> ids;
        // Looks the field up in lower case on purpose, so each walk also relies on names being
        // found without regard to case.
        for (table->first(); !table->eof(); table->next())
            ids.push_back(table->fieldByName("id").asInteger());
        return ids;
    }

    std::unique_ptr<TMemTable> table;
};

using Ids = std::vector<int>;

// One filter text and the IDs it must leave visible, in order of appending since no sort is set.
struct FilterCase {
    const char* expression;
    Ids expected;
};

class FilterEvaluation : public MemTableTest, public ::testing::WithParamInterface<FilterCase> {};

// Checks the walk and the count separately: visibleIds() goes through first/next/eof,
// recordCount() does not, and both must agree with the case.
TEST_P(FilterEvaluation, ShowsExactlyTheRowsThatMeetTheExpression) {
    table->setFilter(GetParam().expression);
    table->setFiltered(true);
    EXPECT_EQ(visibleIds(), GetParam().expected) << GetParam().expression;
    EXPECT_EQ(table->recordCount(), static_cast<int>(GetParam().expected.size()));
}

// Cases print as their expression (in test listings too).
void PrintTo(const FilterCase& c, std::ostream* os) {
    *os << '"' << c.expression << '"';
}

// Conditions have three outcomes, and a row shows only on true. For row 5, whose Valor is null,
// "not ((Valor > 100) and (ID < 6))" is not (unknown and true), still unknown, so it is hidden;
// for row 6 it is not (true and false), so it shows. "and" binds tighter than "or": "(ID = 1) or
// (ID = 3) and (Cor = 'VER')" gives row 1, where grouping from the left would give no row.
INSTANTIATE_TEST_SUITE_P(
    Expressions, FilterEvaluation,
    ::testing::Values(
        // numbers as typed, both decimal points, every comparison, nulls never match
        FilterCase{"", {1, 2, 3, 4, 5, 6}}, FilterCase{"   ", {1, 2, 3, 4, 5, 6}},
        FilterCase{"(Valor>100)", {1, 6}}, FilterCase{"(Valor>=100)", {1, 2, 6}},
        FilterCase{"(Valor=100)", {2}}, FilterCase{"(Valor<>100)", {1, 3, 4, 6}},
        FilterCase{"(Valor<0)", {4}}, FilterCase{"(Valor<=99,99)", {3, 4}},
        FilterCase{"(Valor<=99.99)", {3, 4}}, FilterCase{"(Valor > -5)", {1, 2, 3, 6}},
        FilterCase{"(Valor=1,5e3)", {}}, FilterCase{"(ID=4)", {4}},
        // between includes both bounds
        FilterCase{"(Valor between 99,99 and 150,5)", {1, 2, 3}},
        FilterCase{"(ID between 2 and 4)", {2, 3, 4}}, FilterCase{"(ID between 4 and 2)", {}},
        // texts: quotes doubled inside, case-sensitive, a null text counts as empty
        FilterCase{"(Nome = 'O''HARA')", {2}}, FilterCase{"(Nome = 'o''hara')", {}},
        FilterCase{"(Cor = 'AZU')", {1, 6}}, FilterCase{"(Cor <> 'AZU')", {2, 3, 4, 5}},
        FilterCase{"(Nome > 'B')", {2, 3, 4, 6}}, FilterCase{"(Nome = '')", {5}},
        FilterCase{"(Nome between 'B' and 'C')", {3}},
        // like / not like with %
        FilterCase{"(Nome like 'AB%')", {1}}, FilterCase{"(Nome like '%ANA')", {3, 4}},
        FilterCase{"(Nome like '%AB%')", {1, 4}}, FilterCase{"(Nome not like '%AB%')", {2, 3, 5, 6}},
        FilterCase{"(Nome like 'BANANA')", {3}}, FilterCase{"(Nome like 'A%A%I')", {1}},
        FilterCase{"(Nome like '%A%A%A%')", {1, 3, 4}}, FilterCase{"(Nome like 'ANA%ANA')", {}},
        FilterCase{"(Nome like '%O''H%')", {2}}, FilterCase{"(Nome like '%')", {1, 2, 3, 4, 5, 6}},
        FilterCase{"(Nome like '%ú%')", {6}}, FilterCase{"(Nome LIKE '%ab%')", {6}},
        // column names holding operator letters, found without regard to case
        FilterCase{"(Fornecedor = 'ORVALHO')", {3}}, FilterCase{"(fornecedor like 'COR%')", {1}},
        FilterCase{"(COR = 'COR')", {3}}, FilterCase{"(valor>=100) and (cor='VER')", {2}},
        // quoted dates in the short date format; date and time columns compare calendar days
        FilterCase{"(Data = '01/09/2019')", {1}}, FilterCase{"(Data = '1/9/2019')", {1}},
        FilterCase{"(Data between '01/09/2019' and '30/09/2019')", {1, 2, 3, 4}},
        FilterCase{"(Data < '01/09/2019')", {6}}, FilterCase{"(Data > '15/09/2019')", {2}},
        FilterCase{"(DataHora = '30/09/2019')", {2}},
        FilterCase{"(DataHora between '01/09/2019' and '30/09/2019')", {1, 2, 3}},
        FilterCase{"(DataHora < '01/09/2019')", {4}}, FilterCase{"(Hora >= '12:00')", {2, 3, 4}},
        // conditions joined as the filter panel and the dashboard write them
        FilterCase{"(Valor>100) and (Nome like '%AB%')", {1}},
        FilterCase{"(VALOR > 100) AND (NOME LIKE '%AB%')", {1}},
        FilterCase{"(Valor>0) and (Valor<1000) and (Cor <> 'COR')", {1, 2}},
        FilterCase{"Cor = 'VER'", {2, 4}}, FilterCase{"cor = 'VER' and id > 2", {4}},
        FilterCase{"(Cor = 'AZU') or (ID = 2)", {1, 2, 6}},
        FilterCase{"(ID = 1) or (ID = 3) and (Cor = 'VER')", {1}},
        FilterCase{"not (Cor = 'AZU')", {2, 3, 4, 5}}, FilterCase{"(ID not between 2 and 5)", {1, 6}},
        FilterCase{"((ID = 1) or (ID = 6)) and (Valor > 1000)", {6}}, FilterCase{"(Valor is null)", {5}},
        FilterCase{"(Data is not null) and (ID > 4)", {6}},
        // a null meets no condition, negated ones included (row 5's Valor and Data are null)
        FilterCase{"not (Valor > 100)", {2, 3, 4}}, FilterCase{"not (not (Valor > 100))", {1, 6}},
        FilterCase{"not ((Valor > 100) and (ID < 6))", {2, 3, 4, 6}},
        FilterCase{"not ((Valor > 100) or (ID = 4))", {2, 3}},
        FilterCase{"not ((Valor > 100) or (ID = 5))", {2, 3, 4}},
        FilterCase{"(Valor not between 0 and 1000)", {4, 6}},
        FilterCase{"not (Data > '15/09/2019')", {1, 3, 4, 6}},
        FilterCase{"not (Valor is null)", {1, 2, 3, 4, 6}}, FilterCase{"not (Data is not null)", {5}}),
    [](const auto& c) { return test::caseName(c.index, c.param.expression); });

// A filter text that must be refused, and a piece of the message that tells the user why. The
// piece keeps the cases apart, since the exception type is the same for them all.
struct RejectedCase {
    const char* expression;
    const char* messagePart;
};

class FilterRejection : public MemTableTest, public ::testing::WithParamInterface<RejectedCase> {};

// Sets a good filter first, then a bad one: the new text has to be refused before it replaces
// anything, or the user would lose the rows in view through a typing error.
TEST_P(FilterRejection, RaisesAClearErrorAndKeepsTheFilterInForce) {
    table->setFilter("(Cor = 'AZU')");
    table->setFiltered(true);
    try {
        table->setFilter(GetParam().expression);
        // Reached only when nothing was thrown. FAIL() returns from the test, so the checks after
        // the catch run only for a refused text; another type of exception escapes and fails the
        // test too.
        FAIL() << "accepted: " << GetParam().expression;
    } catch (const EFilterError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("Filtro inválido"), std::string::npos) << message;
        EXPECT_NE(message.find(GetParam().messagePart), std::string::npos) << message;
    }
    // The text, the switch and the visible rows are checked apart, because a half-done change
    // could keep the old text and still show other rows.
    EXPECT_EQ(table->filter(), "(Cor = 'AZU')");
    EXPECT_TRUE(table->filtered());
    EXPECT_EQ(visibleIds(), (Ids{1, 6}));
}

void PrintTo(const RejectedCase& c, std::ostream* os) {
    *os << '"' << c.expression << '"';
}

// The messages follow where reading stops. In "(Valor>1,2,3)" the number ends as 1,2 and the
// second comma stands where ')' is due. In "(Valor between  and 5)" the word "and" is found where
// a number is due, while "(Valor between 1 and )" meets ')' and reports a missing value.
INSTANTIATE_TEST_SUITE_P(
    Expressions, FilterRejection,
    ::testing::Values(
        RejectedCase{"(Valor>)", "falta o valor"}, RejectedCase{"(Valor=)", "falta o valor"},
        RejectedCase{"(Valor>abc)", "esperado um número"},
        RejectedCase{"(Valor = '')", "não é um número válido para a coluna 'Valor'"},
        RejectedCase{"(Valor between 1)", "esperado 'and'"},
        RejectedCase{"(Valor between 1 and )", "falta o valor"},
        RejectedCase{"(Valor between  and 5)", "esperado um número"},
        RejectedCase{"(Xyz = 1)", "a coluna 'Xyz' não existe"},
        RejectedCase{"(Nome = 'abc)", "aspa de fechamento"}, RejectedCase{"(Valor>100", "esperado ')'"},
        RejectedCase{"(Valor>100))", "sem '('"}, RejectedCase{"(Valor>1,2,3)", "esperado ')'"},
        RejectedCase{"(Valor>12abc)", "número inválido"},
        RejectedCase{"(Data = '32/13/2019')", "não é uma data válida"},
        RejectedCase{"(Data = 5)", "não é uma data válida"},
        RejectedCase{"(Hora = '25:00')", "não é uma hora válida"}, RejectedCase{"(Nome = 5)", "entre aspas"},
        RejectedCase{"(Valor like '1%')", "'like'"}, RejectedCase{"(Nome like 5)", "texto entre aspas"},
        RejectedCase{"(Valor > 1) (Nome = 'A')", "esperado 'and' ou 'or'"},
        RejectedCase{"(Valor > 1) and", "condição incompleta"},
        RejectedCase{"and (Valor > 1)", "nome de uma coluna"}, RejectedCase{"(Valor # 1)", "'#'"},
        RejectedCase{"(Valor)", "falta o operador"}, RejectedCase{"(Nome not = 'A')", "depois de 'not'"}),
    [](const auto& c) { return test::caseName(c.index, c.param.expression); });

// filterStringLiteral() has to undo exactly what the filter's reader does to a quoted text, so the
// test checks the literal itself and then the rows it finds.
TEST_F(MemTableTest, StringLiteralsFindExactlyTheTextTheyQuote) {
    EXPECT_EQ(memtable::filterStringLiteral("O'HARA"), "'O''HARA'");
    EXPECT_EQ(memtable::filterStringLiteral(""), "''");
    // Texts that would end the literal early or add a condition if their quotes were not
    // doubled: each finds its own row only.
    const std::vector<std::string> texts{"'", "''", "x' or Nome <> '", "O''HARA"};
    // The texts get IDs 10 to 13, so the index in the list gives the expected ID. The last one
    // holds two apostrophes and must not be taken for row 2's O'HARA.
    for (std::size_t i = 0; i < texts.size(); ++i)
        add({std::to_string(10 + i), texts[i], "", "", "", "", "", ""});
    // Switched on before any expression is set, so each setFilter() below takes effect at once.
    table->setFiltered(true);
    table->setFilter("Nome = " + memtable::filterStringLiteral("O'HARA"));
    EXPECT_EQ(visibleIds(), (Ids{2}));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // The text of two apostrophes becomes six: each one doubled, plus the outer pair.
        // Undoubled, the third text would read as Nome = 'x' or Nome <> '' and show nearly the
        // whole table instead of row 12.
        table->setFilter("Nome = " + memtable::filterStringLiteral(texts[i]));
        EXPECT_EQ(visibleIds(), (Ids{static_cast<int>(10 + i)})) << texts[i];
    }
}

// The expression and the switch are two separate states, and rows are hidden only when the switch
// is on and the expression is not empty. Either may be set first.
TEST_F(MemTableTest, FilterSwitchAndExpressionAreIndependent) {
    table->setFilter("(Valor>100)");
    EXPECT_EQ(table->recordCount(), 6) << "an expression alone hides nothing";
    table->setFiltered(true);
    EXPECT_EQ(visibleIds(), (Ids{1, 6}));
    table->setFilter("(Valor>100) and (Nome like '%AB%')");
    EXPECT_EQ(visibleIds(), (Ids{1}));
    table->setFiltered(false);
    EXPECT_EQ(table->recordCount(), 6);
    table->setFiltered(true);
    // An empty expression with the switch still on hides nothing, so clearing the text is enough
    // to see the whole table again.
    table->setFilter("");
    EXPECT_EQ(table->recordCount(), 6);
}

// The filter and the switch are set before the rows are added: 500 passes Valor>100 and joins the
// view at its end, 5 does not. Both are stored, hence 6 + 2 = 8 stored rows against three visible
// ones.
TEST_F(MemTableTest, RowsAppendedUnderAFilterAreFilteredToo) {
    table->setFilter("(Valor>100)");
    table->setFiltered(true);
    add({"7", "NOVO", "500", "AZU", "", "", "", ""});
    add({"8", "OUTRO", "5", "AZU", "", "", "", ""});
    EXPECT_EQ(visibleIds(), (Ids{1, 6, 7}));
    EXPECT_EQ(table->storedRowCount(), 8);
}

// The rows were read under the Brazilian settings in SetUp and hold numbers, so changing the
// separator affects only how the filter text is read, not the values compared.
TEST_F(MemTableTest, FilterFollowsTheRegionalDecimalSeparatorOfTypedNumbers) {
    RegionalSettings us = RegionalSettings::brazilian();
    us.decimalSeparator = ".";
    us.thousandSeparator = ",";
    // Must be in force before setFilter(), which reads the number in the expression and throws
    // there if it cannot.
    installRegionalSettings(us);
    table->setFiltered(true);
    table->setFilter("(Valor<=99.99)");
    EXPECT_EQ(visibleIds(), (Ids{3, 4}));
    EXPECT_THROW(table->setFilter("(Valor<=99,99)"), EFilterError) << "a comma is no decimal point here";
    // Puts the shared settings back for tests that do not install their own.
    installRegionalSettings(RegionalSettings::brazilian());
}

// ---- Sorting -------------------------------------------------------------------------------

struct SortCase {
    // A field name, with ":D" added for descending order; letter case does not matter in either
    // part. An empty text means the order of appending.
    const char* index;
    Ids expected;
};

class SortOrder : public MemTableTest, public ::testing::WithParamInterface<SortCase> {};

// A null counts as lower than any value, so row 5 comes first in ascending order and last in
// descending order. The index text must read back as it was given: "valor:d" is not rewritten to
// the field's own spelling.
TEST_P(SortOrder, IsStableWithNullsAsTheLowestValue) {
    table->setIndexFieldNames(GetParam().index);
    EXPECT_EQ(visibleIds(), GetParam().expected) << GetParam().index;
    EXPECT_EQ(table->indexFieldNames(), GetParam().index);
}

void PrintTo(const SortCase& c, std::ostream* os) {
    *os << '"' << c.index << '"';
}

// Descending is not ascending read backwards. Cor gives 5, 1, 6, 3, 2, 4; its reverse would start
// with 4, 2, but Cor:D starts with 2, 4 because rows 2 and 4 are both VER and stay in their order.
// In Nome, "ab minúsculo" comes before "ABACAXI" since, once case is folded, the space after "ab"
// is lower than "a".
INSTANTIATE_TEST_SUITE_P(
    Indexes, SortOrder,
    ::testing::Values(SortCase{"Valor", {5, 4, 3, 2, 1, 6}}, SortCase{"Valor:D", {6, 1, 2, 3, 4, 5}},
                      SortCase{"valor:d", {6, 1, 2, 3, 4, 5}}, SortCase{"ID:D", {6, 5, 4, 3, 2, 1}},
                      // equal keys keep the order of appending, also descending
                      SortCase{"Cor", {5, 1, 6, 3, 2, 4}}, SortCase{"Cor:D", {2, 4, 3, 1, 6, 5}},
                      // texts: letter case and accents fold together
                      SortCase{"Nome", {5, 6, 1, 3, 4, 2}}, SortCase{"Data", {5, 6, 1, 4, 3, 2}},
                      SortCase{"DataHora:D", {6, 2, 3, 1, 4, 5}}, SortCase{"Hora", {5, 6, 1, 2, 3, 4}},
                      SortCase{"", {1, 2, 3, 4, 5, 6}}),
    [](const auto& c) { return test::caseName(c.index, c.param.index); });

// The filter leaves Valor 150,5, 100, -5 and 2000 (IDs 1, 2, 4 and 6), and Valor:D puts them as 6,
// 1, 2, 4. Record numbers count places in that view, not stored rows.
TEST_F(MemTableTest, SortKeepsTheFilterAndRecordNumbersFollowTheVisibleOrder) {
    table->setFilter("(Valor>=100) or (Valor<0)");
    table->setFiltered(true);
    table->setIndexFieldNames("Valor:D");
    EXPECT_EQ(visibleIds(), (Ids{6, 1, 2, 4}));
    table->first();
    std::vector<int> recNos;
    for (; !table->eof(); table->next())
        recNos.push_back(table->recNo());
    EXPECT_EQ(recNos, (std::vector<int>{1, 2, 3, 4}));
    table->setRecNo(3);
    EXPECT_EQ(table->fieldByName("ID").asInteger(), 2);
    // visibleRowId() takes a position from 0, while recNo() counts from 1. Position 3 is the
    // fourth visible row, ID 4, and the row id returned is its place in storage.
    EXPECT_EQ(table->visibleRowId(3), 3) << "row id of ID 4";
    // ID 3, at 99,99, was hidden and must now slip in between 100 and -5 rather than be added at
    // the end.
    table->setFiltered(false);
    EXPECT_EQ(visibleIds(), (Ids{6, 1, 2, 3, 4, 5})) << "the sort stays when the filter goes";
    table->setIndexFieldNames("");
    EXPECT_EQ(visibleIds(), (Ids{1, 2, 3, 4, 5, 6}));
}

// Compared byte by byte, the UTF-8 letters Á, É and Ã would fall after "z". Folded, the names read
// abacate, abaco, acao, agua, so "Ábaco" follows "abacate" by its fifth letter.
TEST_F(MemTableTest, AccentedAndMixedCaseTextsSortAlphabetically) {
    TMemTable t({{"Nome", TFieldType::String, 20}});
    for (const char* name : {"Zebra", "Água", "abacate", "Ábaco", "ÉPOCA", "elefante", "Ação"}) {
        t.append();
        t.fieldByName("Nome").setAsString(name);
        t.post();
    }
    t.setIndexFieldNames("Nome");
    std::vector<std::string> names;
    for (t.first(); !t.eof(); t.next())
        names.push_back(t.fieldByName("Nome").asString());
    EXPECT_EQ(names,
              (std::vector<std::string>{"abacate", "Ábaco", "Ação", "Água", "elefante", "ÉPOCA", "Zebra"}));
}

// Thousands of rows drawn from few values (so equal keys abound), with nulls, both zeros,
// infinities, the smallest and largest numbers: every field, both directions, in the order a
// stable comparison sort gives, nulls as the lowest value.
TEST(MemTableSort, LargeTablesSortAsAStableComparisonSortOfEveryType) {
    // A plain TEST has no fixture to install the settings for it.
    installRegionalSettings(RegionalSettings::brazilian());
    const double inf = std::numeric_limits<double>::infinity();
    // -0.0 and 0.0 compare equal, so they must keep their order of appending among themselves
    // although their bits differ. 5e-324 is the smallest positive double.
    const std::vector<double> floats{-0.0, 0.0,    1.5,     -1.5,  0.01,   -inf,
                                     inf,  5e-324, -5e-324, 1e300, -1e300, 100};
    // Both signs, both extremes and values such as 256 and 65536, whose low byte is zero, so an
    // order built from only part of the number would show.
    const std::vector<int> ints{
        std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), -1, 0, 1, 256, -256, 65536};
    const std::vector<std::int64_t> stamps{
        -86'400'000LL * 400, 0, 1, -1, 1'567'296'000'000LL, 1'567'296'000'001LL, 4'102'444'800'000LL};
    // Three texts share their first nine letters and differ only after them, by one more letter or
    // by its case, so comparing a short prefix is not enough to order them.
    const std::vector<std::string> texts{"abc", "ABC", "Abc",        "abd",        "ab",
                                         "",    "b",   "abcdefghij", "abcdefghiJ", "abcdefghi"};
    TMemTable t({{"F", TFieldType::Float},
                 {"I", TFieldType::Integer},
                 {"D", TFieldType::Date},
                 {"H", TFieldType::DateTime},
                 {"T", TFieldType::String}});
    // The fixed seed gives the same rows on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    // Gives n + 1 outcomes, and the extra one leaves the field unset. With the 12 floats, about
    // one row in 13 has a null F.
    const auto pick = [&rng](std::size_t n) { return static_cast<std::size_t>(rng() % (n + 1)); }; // n = null
    constexpr int kRows = 3000;
    for (int i = 0; i < kRows; ++i) {
        t.append();
        if (const auto k = pick(floats.size()); k < floats.size()) t.setFloat(0, floats[k]);
        if (const auto k = pick(ints.size()); k < ints.size()) t.setInteger(1, ints[k]);
        // Dividing by 4096 keeps the extreme integers within the years a date can hold: they
        // become days -524288 and 524287. The five values from -256 to 256 all become day 0, which
        // adds many equal keys.
        if (const auto k = pick(ints.size()); k < ints.size())
            t.setDate(2, Date{sys_days{days{ints[k] / 4096}}});
        if (const auto k = pick(stamps.size()); k < stamps.size())
            t.setDateTime(3, DateTime{milliseconds{stamps[k]}});
        if (const auto k = pick(texts.size()); k < texts.size()) t.setString(4, texts[k]);
        t.post();
    }
    // Handles plain ASCII, which is enough for the texts above. The cast to unsigned char is
    // needed because tolower() is undefined for negative values other than EOF.
    const auto lower = [](std::string s) {
        for (char& c : s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    // a < b on row ids by the field's value, nulls lowest.
    const std::vector<std::function<bool(int, int)>> less{
        [&](int a, int b) { return t.floatAt(a, 0) < t.floatAt(b, 0); },
        [&](int a, int b) { return t.integerAt(a, 1) < t.integerAt(b, 1); },
        [&](int a, int b) { return t.dateAt(a, 2) < t.dateAt(b, 2); },
        [&](int a, int b) { return t.dateTimeAt(a, 3) < t.dateTimeAt(b, 3); },
        [&](int a, int b) {
            // Case breaks the tie when the folded texts are equal, so "ABC", "Abc" and "abc" come
            // in that order and are not equal keys.
            const std::string x = t.stringAt(a, 4), y = t.stringAt(b, 4);
            const int f = lower(x).compare(lower(y));
            return f != 0 ? f < 0 : x < y;
        },
    };
    // The same table is sorted again and again without a reset, so each sort starts from the order
    // the last one left. Equal keys must still come out in order of appending.
    for (int field = 0; field < t.fieldCount(); ++field) {
        for (const bool descending : {false, true}) {
            const auto lessOrNull = [&](int a, int b) {
                const bool na = t.isNullAt(a, field), nb = t.isNullAt(b, field);
                // Two nulls compare as equal, giving false both ways. Returning true for them
                // would break the ordering std::stable_sort requires and lose their stability.
                if (na || nb) return na && !nb;
                return less[static_cast<std::size_t>(field)](a, b);
            };
            std::vector<int> expected(kRows);
            std::iota(expected.begin(), expected.end(), 0);
            // Swaps the arguments instead of reversing the sorted list, since a reversal would
            // also turn round the rows with equal keys.
            if (descending)
                std::stable_sort(expected.begin(), expected.end(),
                                 [&](int a, int b) { return lessOrNull(b, a); });
            else
                std::stable_sort(expected.begin(), expected.end(), lessOrNull);
            const std::string index = t.fieldDef(field).name + (descending ? ":D" : "");
            t.setIndexFieldNames(index);
            std::vector<int> got;
            for (int p = 0; p < t.recordCount(); ++p)
                got.push_back(t.visibleRowId(p));
            EXPECT_EQ(got, expected) << index;
        }
    }
}

// An unknown field and an unknown direction raise different exceptions. Both must be found before
// the order is touched, so Valor:D is still named and still applied afterwards.
TEST_F(MemTableTest, SortByUnknownFieldIsAnErrorAndKeepsTheOrder) {
    table->setIndexFieldNames("Valor:D");
    EXPECT_THROW(table->setIndexFieldNames("Preco"), EFieldNotFound);
    EXPECT_THROW(table->setIndexFieldNames("Valor:X"), EMemTableError);
    EXPECT_EQ(table->indexFieldNames(), "Valor:D");
    EXPECT_EQ(visibleIds(), (Ids{6, 1, 2, 3, 4, 5}));
}

// The current row is held by the row and not by its position. ID 2 is record 2 at first; under
// Valor:D the order starts 6, 1, 2, so the same row becomes record 3.
TEST_F(MemTableTest, CurrentRowStaysCurrentThroughSortWhileVisible) {
    table->setRecNo(2); // ID 2
    table->setIndexFieldNames("Valor:D");
    EXPECT_EQ(table->fieldByName("ID").asInteger(), 2);
    EXPECT_EQ(table->recNo(), 3);
    // Only ID 6, with 2000, passes, so the current row is hidden and the table has to choose
    // another.
    table->setFilter("(Valor > 1000)");
    table->setFiltered(true);
    EXPECT_EQ(table->fieldByName("ID").asInteger(), 6) << "hidden current row gives way to the first";
    EXPECT_EQ(table->recNo(), 1);
}

// ---- Text conversions --------------------------------------------------------------------

struct ConversionCase {
    // Also picks the type's name in conversionCaseText().
    TFieldType type;
    // Limit in characters for a String field; 0 means no limit.
    int size;
    const char* text;
    // When false, the text must raise EFieldConvertError, and the two expectations below are not
    // read.
    bool accepted;
    bool null;
    const char* stored; // asString after storing
};

class TextConversion : public ::testing::TestWithParam<ConversionCase> {
protected:
    void SetUp() override { installRegionalSettings(RegionalSettings::brazilian()); }
};

// Each case builds its own table of one field, so a refused text can leave a row half appended
// without harm to another case.
TEST_P(TextConversion, ConvertsByTheFieldTypeUnderTheRegionalSettings) {
    const ConversionCase& c = GetParam();
    TMemTable t({{"F", c.type, c.size}});
    t.append();
    if (!c.accepted) {
        try {
            t.fieldByName("f").setAsString(c.text);
            FAIL() << "accepted '" << c.text << "'";
        } catch (const EFieldConvertError& e) {
            // The field is looked up as "f" but the message must name it as it was defined, 'F'.
            EXPECT_NE(std::string(e.what()).find("'F'"), std::string::npos) << e.what();
        }
        // The field was null when the row was begun, so null here means that the refused text
        // changed nothing.
        EXPECT_TRUE(t.fieldByName("F").isNull()) << "a refused value leaves the field as it was";
        return;
    }
    t.fieldByName("f").setAsString(c.text);
    t.post();
    EXPECT_EQ(t.fieldByName("F").isNull(), c.null) << c.text;
    EXPECT_EQ(t.fieldByName("F").asString(), c.stored) << c.text;
}

// Cases are named and print as their type and text.
std::string conversionCaseText(const ConversionCase& c) {
    // Indexed by the number of the enum value, so the names must stand in the order of TFieldType,
    // with an entry for each type used in the cases.
    static constexpr const char* kTypes[] = {"Integer", "Float", "Date", "Time", "DateTime", "String"};
    return std::string(kTypes[int(c.type)]) + " \"" + c.text + '"';
}
void PrintTo(const ConversionCase& c, std::ostream* os) {
    *os << conversionCaseText(c);
}
std::string conversionCaseName(const ::testing::TestParamInfo<ConversionCase>& c) {
    return test::caseName(c.index, conversionCaseText(c.param));
}

// A field takes stricter numbers than a filter does: "1234.5" is refused here and so is a thousand
// separator, as in "1.234,5". "çãoX" cut to 3 characters keeps "ção", which is 5 bytes in UTF-8; a
// cut at 3 bytes would split the second letter.
INSTANTIATE_TEST_SUITE_P(
    Types, TextConversion,
    ::testing::Values(
        ConversionCase{TFieldType::Integer, 0, "42", true, false, "42"},
        ConversionCase{TFieldType::Integer, 0, " -7 ", true, false, "-7"},
        ConversionCase{TFieldType::Integer, 0, "", true, true, ""},
        ConversionCase{TFieldType::Integer, 0, "  ", true, true, ""},
        ConversionCase{TFieldType::Integer, 0, "4,2", false, true, ""},
        ConversionCase{TFieldType::Integer, 0, "abc", false, true, ""},
        ConversionCase{TFieldType::Integer, 0, "99999999999", false, true, ""},
        ConversionCase{TFieldType::Float, 0, "1234,5", true, false, "1234,5"},
        ConversionCase{TFieldType::Float, 0, "-1,5e3", true, false, "-1500"},
        ConversionCase{TFieldType::Float, 0, "", true, true, ""},
        ConversionCase{TFieldType::Float, 0, "1234.5", false, true, ""},
        ConversionCase{TFieldType::Float, 0, "1.234,5", false, true, ""},
        ConversionCase{TFieldType::Float, 0, "true", false, true, ""},
        ConversionCase{TFieldType::Date, 0, "05/09/2019", true, false, "05/09/2019"},
        ConversionCase{TFieldType::Date, 0, "5/9/2019", true, false, "05/09/2019"},
        ConversionCase{TFieldType::Date, 0, "", true, true, ""},
        ConversionCase{TFieldType::Date, 0, "2019-09-05", false, true, ""},
        ConversionCase{TFieldType::Date, 0, "31/02/2019", false, true, ""},
        ConversionCase{TFieldType::Time, 0, "10:20:30", true, false, "10:20:30"},
        ConversionCase{TFieldType::Time, 0, "9:05", true, false, "09:05:00"},
        ConversionCase{TFieldType::Time, 0, "25:00", false, true, ""},
        ConversionCase{TFieldType::DateTime, 0, "05/09/2019 10:20", true, false, "05/09/2019 10:20:00"},
        ConversionCase{TFieldType::DateTime, 0, "05/09/2019", true, false, "05/09/2019 00:00:00"},
        ConversionCase{TFieldType::DateTime, 0, "05/09/2019 xx", false, true, ""},
        // texts are stored as they are, cut to the field's size in characters
        ConversionCase{TFieldType::String, 3, "ABCDE", true, false, "ABC"},
        ConversionCase{TFieldType::String, 3, "çãoX", true, false, "ção"},
        ConversionCase{TFieldType::String, 3, " A ", true, false, " A "},
        ConversionCase{TFieldType::String, 0, "sem limite de tamanho", true, false, "sem limite de tamanho"},
        ConversionCase{TFieldType::String, 10, "", true, true, ""}),
    conversionCaseName);

// displayText() follows the field's pattern, asString() does not: 150,5 shows as "150,50" under
// ##,##0.00 but reads as "150,5". The comma and point in the pattern stand for the regional
// separators, so 2000 shows as "2.000,00".
TEST_F(MemTableTest, DisplayTextAppliesPatternsAndRegionalFormats) {
    table->setRecNo(1);
    EXPECT_EQ(table->fieldByName("Valor").displayText(), "150,50");
    EXPECT_EQ(table->fieldByName("Valor").asString(), "150,5");
    EXPECT_DOUBLE_EQ(table->fieldByName("Valor").asFloat(), 150.5);
    EXPECT_EQ(table->fieldByName("Data").displayText(), "01/09/2019");
    EXPECT_EQ(table->fieldByName("Data").asDate(), 2019y / September / 1d);
    EXPECT_EQ(table->fieldByName("DataHora").asDateTime(), sys_days{2019y / September / 1d} + 10h);
    EXPECT_EQ(table->fieldByName("Hora").asTime(), TimeOfDay{8h});
    table->setRecNo(6);
    EXPECT_EQ(table->fieldByName("Valor").displayText(), "2.000,00");
    table->setRecNo(5);
    for (const char* name : {"Nome", "Valor", "Data", "DataHora", "Hora"}) {
        EXPECT_TRUE(table->fieldByName(name).isNull()) << name;
        EXPECT_EQ(table->fieldByName(name).displayText(), "") << name;
    }
    // A null number reads as 0, so only isNull() tells it from a stored zero.
    EXPECT_EQ(table->fieldByName("Valor").asFloat(), 0.0);
    // Valor was defined with a title of its own; a field without one shows its name.
    EXPECT_EQ(table->fieldDef(2).displayTitle(), "Valor R$");
    EXPECT_EQ(table->fieldDef(1).displayTitle(), "Nome");
}

// Values cross types only where the target can hold them: a whole float fits an Integer, a number
// becomes text and is cut to size 5, a date and time gives up its 13 hours to a Date field, and a
// date becomes midnight in a DateTime field.
TEST_F(MemTableTest, TypedSettersStoreValuesWithoutText) {
    TMemTable t({{"I", TFieldType::Integer},
                 {"F", TFieldType::Float},
                 {"S", TFieldType::String, 5},
                 {"D", TFieldType::Date},
                 {"DT", TFieldType::DateTime}});
    t.append();
    t.fieldByName("F").setAsFloat(1234.5); // a JSON number whatever the decimal separator
    t.fieldByName("I").setAsFloat(12.0);
    t.fieldByName("S").setAsInteger(1234567);
    t.fieldByName("D").setAsDateTime(sys_days{2019y / September / 5d} + 13h);
    t.fieldByName("DT").setAsDate(2019y / September / 5d);
    t.post();
    EXPECT_EQ(t.fieldByName("F").asFloat(), 1234.5);
    EXPECT_EQ(t.fieldByName("I").asInteger(), 12);
    EXPECT_EQ(t.fieldByName("S").asString(), "12345");
    EXPECT_EQ(t.fieldByName("D").asDate(), 2019y / September / 5d);
    EXPECT_EQ(t.fieldByName("DT").asString(), "05/09/2019 00:00:00");
    t.append();
    // 1.5 has a fraction, so it is refused rather than rounded, unlike the 12.0 stored above.
    EXPECT_THROW(t.fieldByName("I").setAsFloat(1.5), EFieldConvertError);
    EXPECT_THROW(t.fieldByName("D").setAsFloat(1.5), EFieldConvertError);
    t.fieldByName("F").setAsFloat(std::nan(""));
    EXPECT_TRUE(t.fieldByName("F").isNull()) << "not-a-number is stored as null";
    // Drops the second row, which held only the refused values and the null, so one row remains.
    t.cancel();
    EXPECT_EQ(t.recordCount(), 1);
}

// ---- Rows, fields and navigation ----------------------------------------------------------

TEST_F(MemTableTest, FieldsAreFoundWithoutRegardToCase) {
    EXPECT_EQ(table->findFieldIndex("FORNECEDOR"), 4);
    EXPECT_EQ(table->findFieldIndex("datahora"), 6);
    // findFieldIndex() answers -1 for an unknown name, while fieldByName() throws, so a caller
    // that only asks should use the first.
    EXPECT_EQ(table->findFieldIndex("Preco"), -1);
    try {
        table->fieldByName("Preco");
        FAIL();
    } catch (const EFieldNotFound& e) {
        EXPECT_STREQ(e.what(), "Campo 'Preco' não encontrado.");
    }
    // Names are matched without regard to case, so "A" and "a" would be the same column and the
    // definition is refused.
    EXPECT_THROW(TMemTable({{"A", TFieldType::Integer}, {"a", TFieldType::Float}}), EMemTableError);
}

TEST_F(MemTableTest, NavigationFollowsTheVisibleOrder) {
    table->first();
    EXPECT_TRUE(table->bof());
    EXPECT_FALSE(table->eof());
    EXPECT_EQ(table->recNo(), 1);
    table->prior();
    EXPECT_TRUE(table->bof());
    EXPECT_EQ(table->recNo(), 1);
    table->next();
    EXPECT_FALSE(table->bof());
    EXPECT_EQ(table->recNo(), 2);
    // last() sets eof at once though the last row is current. Stepping onto that row with next()
    // does not, or a first/next/eof loop would skip it.
    table->last();
    EXPECT_TRUE(table->eof());
    EXPECT_EQ(table->recNo(), 6);
    table->next();
    EXPECT_TRUE(table->eof());
    EXPECT_EQ(table->recNo(), 6);
    // The current row was still record 6 at eof, so prior() goes to 5 and not back to 6.
    table->prior();
    EXPECT_FALSE(table->eof());
    EXPECT_EQ(table->fieldByName("ID").asInteger(), 5);
    // Record numbers out of range are brought to the nearest end: 99 becomes 6 and -3 becomes 1.
    table->setRecNo(99);
    EXPECT_EQ(table->recNo(), 6);
    table->setRecNo(-3);
    EXPECT_EQ(table->recNo(), 1);
}

// Follows one table through its states: a row begun and dropped, a row posted by the next append,
// and a table with no rows.
TEST_F(MemTableTest, AppendPostCancelAndEmpty) {
    table->append();
    EXPECT_TRUE(table->inserting());
    EXPECT_EQ(table->recNo(), 7);
    table->fieldByName("ID").setAsInteger(7);
    EXPECT_EQ(table->fieldByName("ID").asInteger(), 7) << "the row being appended is the current row";
    table->cancel();
    EXPECT_EQ(table->storedRowCount(), 6);
    EXPECT_NE(table->fieldByName("ID").asInteger(), 7);
    // Fields can be written only while a row is being appended; posted rows are read-only through
    // this call.
    EXPECT_THROW(table->fieldByName("ID").setAsInteger(1), EMemTableError) << "no row being appended";

    table->append();
    table->fieldByName("Nome").setAsString("PRIMEIRO");
    table->fieldByName("Nome").setAsString("SEGUNDO"); // a field set twice keeps the last value
    table->fieldByName("Cor").setAsString("AZU");
    table->append(); // posts the row before
    // Drops only the row begun last. The one before it was already posted by append(), so 6 + 1 =
    // 7 rows are stored.
    table->cancel();
    EXPECT_EQ(table->storedRowCount(), 7);
    table->last();
    EXPECT_EQ(table->fieldByName("Nome").asString(), "SEGUNDO");
    EXPECT_EQ(table->fieldByName("Cor").asString(), "AZU");
    EXPECT_TRUE(table->fieldByName("ID").isNull());

    // With no rows, bof and eof hold together and recNo() is 0, a number that no real row has.
    // Reading a field is still allowed.
    table->emptyTable();
    EXPECT_EQ(table->recordCount(), 0);
    EXPECT_TRUE(table->eof());
    EXPECT_TRUE(table->bof());
    EXPECT_EQ(table->recNo(), 0);
    EXPECT_TRUE(table->fieldByName("Valor").isNull()) << "an empty table reads as null";
    EXPECT_EQ(table->fieldByName("Valor").asFloat(), 0.0);
    table->first();
    EXPECT_TRUE(table->eof());
}

// A table built without fields starts closed, unlike one given its fields in the constructor,
// which takes rows at once.
TEST_F(MemTableTest, ClosedTableRefusesRowsUntilOpened) {
    TMemTable t;
    t.setFieldDefs({{"A", TFieldType::Integer}});
    EXPECT_FALSE(t.active());
    EXPECT_THROW(t.append(), EMemTableError);
    t.open();
    t.append();
    t.fieldByName("a").setAsInteger(1);
    t.post();
    // Closing drops the rows for good: opening again keeps the field definitions but starts empty.
    t.close();
    EXPECT_EQ(t.recordCount(), 0);
    t.open();
    EXPECT_EQ(t.recordCount(), 0);
}

// Counts the notices by kind, so a test can tell a changed view from a mere move of the current
// row.
struct RecordingListener : TMemTableListener {
    int changes = 0, moves = 0, destroyed = 0;
    void tableChanged(TMemTable&) override { ++changes; }
    void currentChanged(TMemTable&) override { ++moves; }
    void tableDestroyed(TMemTable&) override { ++destroyed; }
};

// disableControls() calls nest, and only the enable that matches the first one sends the notice.
// Emptying the table and adding 100 rows in between must reach the listener as one change, not
// over a hundred.
TEST_F(MemTableTest, DisabledControlsAreToldOnceWhenEnabledAgain) {
    RecordingListener l;
    table->addListener(&l);
    table->disableControls();
    table->disableControls();
    table->emptyTable();
    for (int i = 0; i < 100; ++i)
        add({std::to_string(i)});
    table->first();
    table->enableControls();
    EXPECT_EQ(l.changes, 0) << "still disabled once";
    EXPECT_TRUE(table->controlsDisabled());
    table->enableControls();
    EXPECT_FALSE(table->controlsDisabled());
    EXPECT_EQ(l.changes, 1);
    table->next();
    EXPECT_EQ(l.changes, 1);
    // A lower bound, because the exact number of move notices is not part of what the test fixes.
    EXPECT_GE(l.moves, 2);
    table->setIndexFieldNames("ID:D");
    EXPECT_EQ(l.changes, 2);
    {
        // The table lives only in this block, so its destructor runs here and must tell the
        // listener before the count is read.
        TMemTable other({{"A", TFieldType::Integer}});
        other.addListener(&l);
    }
    EXPECT_EQ(l.destroyed, 1);
    // Needed before the test ends: the listener is a local variable and the fixture's table
    // outlives it, so the table's destructor would otherwise notify an object that is gone.
    table->removeListener(&l);
    table->emptyTable();
    EXPECT_EQ(l.changes, 2);
}

// New definitions test the filter and the sort again. "valor" still matches the filter's Valor
// without regard to case, so the text stays as typed, while the sort on Nome is dropped because
// that field is no longer there.
TEST_F(MemTableTest, NewFieldDefinitionsKeepAFilterThatStillFits) {
    table->setFilter("(Valor > 1)");
    table->setIndexFieldNames("Nome");
    table->setFieldDefs({{"valor", TFieldType::Float}});
    EXPECT_EQ(table->filter(), "(Valor > 1)");
    EXPECT_EQ(table->indexFieldNames(), "") << "the sort field is gone";
    table->setFieldDefs({{"Outro", TFieldType::Float}});
    EXPECT_EQ(table->filter(), "") << "the filter names a column that is gone";
}

} // namespace

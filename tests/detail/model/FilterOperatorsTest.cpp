// The AutoFilter's operator table: items, conditions and the checks of typed values.
#include <gtest/gtest.h>

#include "detail/model/FilterNumber.h"
#include "detail/model/FilterOperators.h"
#include "platform/format/RegionalSettings.h"

namespace sorvane {
namespace {

using namespace std::chrono;

// Checks the way from a typed filter value to a filter expression. An operator code selects a row
// of the operator table, checkFilterInput judges the typed values for that code, buildCondition
// writes one condition in parentheses, and appendCondition joins it to those already there.
// Numbers pass through plainFilterNumber, which reads them by the regional settings, so the
// fixture installs the Brazilian ones before each test.
class FilterOperatorsTest : public ::testing::Test {
protected:
    void SetUp() override { installRegionalSettings(RegionalSettings::brazilian()); }
};

// The code is also the position in the table, so inserting or moving a row renumbers the operators
// after it and changes what the codes in the other tests mean.
TEST_F(FilterOperatorsTest, OperatorTableInCodeOrder) {
    struct Row {
        DetailMenu menu;
        const char* caption;
        const char* label;
        // Tells which members of FilterInput the operator reads, as the conditions tested below
        // show: Edit1 is v, Edit2Edit3 is a and b, Data1 is d1, and Data1Data2 is d1 and d2.
        FilterInputs inputs;
        const char* objectName;
        bool groupStart;
    };
    using M = DetailMenu;
    using In = FilterInputs;
    // Item name (its click handler without "Click") and whether a separator stands before it.
    const std::vector<Row> expected{
        {M::Numero, "É Igual a...", "É Igual a...", In::Edit1, "Iguala1", false},
        {M::Numero, "É Diferente de ...", "É Diferente de ...", In::Edit1, "Diferentede1", false},
        {M::Numero, "É Maior do que...", "É Maior do que", In::Edit1, "N4", true},
        {M::Numero, "É Maior ou Igual a...", "É Maior ou Igual a", In::Edit1, "MaiorouIguala1", false},
        {M::Numero, "É Menor do que...", "É Menor do que", In::Edit1, "Menordoque1", true},
        {M::Numero, "É Menor ou Igual a...", "É Menor ou Igual a", In::Edit1, "MenorouIguala1", false},
        {M::Numero, "Está entre...", "Está entre", In::Edit2Edit3, "EstEntre1", true},
        {M::Data, "É Igual a...", "É Igual a", In::Data1, "MenuItem7", false},
        {M::Data, "Antes de ...", "Antes de", In::Data1, "MenuItem10", true},
        {M::Data, "Depois de...", "Depois de", In::Data1, "MenuItem11", false},
        {M::Data, "Está entre...", "Está entre", In::Data1Data2, "MenuItem16", true},
        {M::String, "É Igual a...", "É Igual", In::Edit1, "MenuItem18", false},
        {M::String, "É Diferente de...", "É Diferente de", In::Edit1, "MenuItem20", false},
        {M::String, "Começa com...", "Começa com", In::Edit1, "MenuItem21", true},
        {M::String, "Termina com...", "Termina com", In::Edit1, "MenuItem22", false},
        {M::String, "Contém...", "Contém", In::Edit1, "Contm1", true},
        {M::String, "Não Contém...", "Não contém", In::Edit1, "NoContm1", false},
    };
    ASSERT_EQ(filterOperators().size(), expected.size());
    for (int code = 0; code < static_cast<int>(expected.size()); ++code) {
        const FilterOperator& op = filterOperator(code);
        const Row& e = expected[static_cast<std::size_t>(code)];
        SCOPED_TRACE(code);
        EXPECT_EQ(op.code, code);
        EXPECT_EQ(op.menu, e.menu);
        EXPECT_EQ(op.caption, e.caption);
        EXPECT_EQ(op.label, e.label);
        EXPECT_EQ(op.inputs(), e.inputs);
        EXPECT_EQ(op.objectName, e.objectName);
        EXPECT_EQ(op.groupStart, e.groupStart);
    }
    // The 17 rows have codes 0 to 16; a code on either side of that range throws instead of
    // reading outside the table.
    EXPECT_THROW(filterOperator(17), std::out_of_range);
    EXPECT_THROW(filterOperator(-1), std::out_of_range);
}

TEST_F(FilterOperatorsTest, ConditionsAsWritten) {
    // One input with every member filled serves all the codes, so a condition built from the wrong
    // member shows up in the result.
    FilterInput in;
    in.v = "100";
    in.a = "10";
    in.b = "20,5";
    in.d1 = 2019y / September / 1;
    in.d2 = 2019y / September / 30;
    // Numbers stand bare with a decimal point, so "20,5" becomes 20.5. Dates are quoted as
    // day/month/year. Text is quoted too, and the place of the percent sign separates begins with
    // (13), ends with (14) and contains (15, 16).
    const std::vector<std::pair<int, std::string>> cases{
        {0, "(Valor=100)"},
        {1, "(Valor<>100)"},
        {2, "(Valor>100)"},
        {3, "(Valor>=100)"},
        {4, "(Valor<100)"},
        {5, "(Valor<=100)"},
        {6, "(Valor between 10 and 20.5)"},
        {7, "(Valor = '01/09/2019')"},
        {8, "(Valor < '01/09/2019')"},
        {9, "(Valor > '01/09/2019')"},
        {10, "(Valor between '01/09/2019' and '30/09/2019')"},
        {11, "(Valor = '100')"},
        {12, "(Valor <> '100')"},
        {13, "(Valor like '100%')"},
        {14, "(Valor like '%100')"},
        {15, "(Valor like '%100%')"},
        {16, "(Valor not like '%100%')"},
    };
    for (const auto& [code, condition] : cases)
        EXPECT_EQ(buildCondition(code, "Valor", in), condition) << code;
}

// A quote inside the value is doubled so that it does not end the literal early.
TEST_F(FilterOperatorsTest, TextValuesAreQuotedWithQuotesDoubled) {
    FilterInput in;
    in.v = "O'HARA";
    EXPECT_EQ(buildCondition(11, "Cliente", in), "(Cliente = 'O''HARA')");
    in.v = "'";
    EXPECT_EQ(buildCondition(15, "Nome", in), "(Nome like '%''%')");
    // Empty text is a valid value and compares with an empty literal.
    in.v = "";
    EXPECT_EQ(buildCondition(11, "Nome", in), "(Nome = '')");
    // Each quote is doubled on its own: two typed quotes become four and are not taken for an
    // already doubled pair.
    in.v = "a''b";
    EXPECT_EQ(buildCondition(12, "Nome", in), "(Nome <> 'a''''b')");
}

TEST_F(FilterOperatorsTest, ConditionsPileUpJoinedByAnd) {
    // The first condition stands alone, without a leading "and".
    EXPECT_EQ(appendCondition("", "(Valor>100)"), "(Valor>100)");
    EXPECT_EQ(appendCondition("(Valor>100)", "(Nome like '%AB%')"), "(Valor>100) and (Nome like '%AB%')");
}

TEST_F(FilterOperatorsTest, TypedNumbersAreReadAsTheGridShowsThem) {
    struct Case {
        const char* typed;
        // Holds no value when the typed text is rejected.
        std::optional<std::string> plain;
    };
    // The regional reading comes first, so "1.000" is one thousand, not one. "1.5" has no valid
    // group of three digits and falls back to the plain reading, while "1.000.5" fits neither. The
    // digits are kept as typed: "250,00" gives "250.00".
    const std::vector<Case> brazilian{
        {"1.000,50", "1000.50"},
        {"1,5", "1.5"},
        {"1.000", "1000"},
        {"-1.234.567,8", "-1234567.8"},
        {"  250,00 ", "250.00"},
        {"100", "100"},
        {"1.5", "1.5"}, // no Brazilian number, but a plain one
        {"1,5E3", "1.5E3"},
        {"1.00,5", std::nullopt},
        {"1.000.5", std::nullopt},
        {"10.00.000", std::nullopt},
        {".500", ".500"},
        {"1,2,3", std::nullopt},
        {"ABC", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : brazilian)
        EXPECT_EQ(plainFilterNumber(c.typed), c.plain) << c.typed;

    // A changed copy passed as an argument; the installed settings stay Brazilian for the
    // conditions built at the end of this test.
    RegionalSettings us = RegionalSettings::brazilian();
    us.decimalSeparator = ".";
    us.thousandSeparator = ",";
    EXPECT_EQ(plainFilterNumber("1,000.50", us), "1000.50");
    // Here the comma separates thousands and needs three digits after it, and a plain number has
    // no comma.
    EXPECT_EQ(plainFilterNumber("1,5", us), std::nullopt);

    FilterInput in;
    in.v = "1.000,50";
    in.a = "1.000";
    in.b = "2.000,5";
    // Conditions read typed numbers by the same rules, with the installed settings.
    EXPECT_EQ(buildCondition(0, "Valor", in), "(Valor=1000.50)");
    EXPECT_EQ(buildCondition(6, "Valor", in), "(Valor between 1000 and 2000.5)");
}

TEST_F(FilterOperatorsTest, ValuesThatCannotMakeACondition) {
    struct Case {
        int code;
        std::string v, a, b;
        bool ok;
    };
    // Only the values the operator uses count: code 6 passes with v empty but fails when v alone
    // is filled. Numbers go into the condition unquoted, so "10 OR 1" has to be refused or it
    // would become part of the expression. Text operators accept empty values and quotes.
    const std::vector<Case> cases{
        {2, "100", "", "", true},    {2, "-1,5", "", "", true},     {2, "1.5", "", "", true},
        {2, "", "", "", false},      {2, "  ", "", "", false},      {2, "ABC", "", "", false},
        {0, "1,2,3", "", "", false}, {5, "10 OR 1", "", "", false}, {6, "", "1", "2", true},
        {6, "1", "", "", false},     {6, "1", "X", "", false},      {6, "", "1", "2,5", true},
        {11, "", "", "", true},      {15, "", "", "", true},        {16, "A'B", "", "", true},
    };
    for (const Case& c : cases) {
        FilterInput in;
        in.v = c.v;
        in.a = c.a;
        in.b = c.b;
        // Valid dates in every case, so only the typed texts can decide the outcome.
        in.d1 = in.d2 = 2019y / September / 1;
        const auto problem = checkFilterInput(c.code, "Valor", in);
        EXPECT_EQ(!problem.has_value(), c.ok) << c.code << " '" << c.v << "' '" << c.a << "' '" << c.b << "'";
        if (problem) {
            // The message has to name the field that the value was typed for.
            EXPECT_NE(problem->find("Valor"), std::string::npos) << *problem;
        }
    }
    FilterInput bad;
    // The calendar type can hold 30 February, so the check has to detect it; one bad date is
    // enough although d2 is valid.
    bad.d1 = 2019y / February / 30;
    bad.d2 = 2019y / March / 1;
    EXPECT_TRUE(checkFilterInput(10, "Data", bad).has_value());
}

} // namespace
} // namespace sorvane

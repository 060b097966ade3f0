// The detail window's state without widgets: what a load shows, the column menus' choice,
// sorting, and the AutoFilter's apply / refuse / clear cycle with its description.
#include <gtest/gtest.h>

#include <algorithm>

#include "detail/model/DetailLoader.h"
#include "detail/model/DetailModel.h"
#include "platform/format/RegionalSettings.h"

namespace sorvane {
namespace {

using namespace std::chrono;

// Returns the optional that DetailModel::load takes, where an empty one stands for no answer at
// all. A parse error is reported here but does not stop the test.
std::optional<json::Value> parsed(const std::string& text) {
    std::string error;
    auto v = json::parse(text, &error);
    EXPECT_TRUE(v.has_value()) << error << "\n" << text;
    return v;
}

// The rows are the inside of the array, separated by commas; "" makes an answer that succeeds with
// no rows.
std::string answer(const std::string& routeName, const std::string& rows) {
    return R"({"success":true,"status":200,"count":0,"message":"","data":{")" + routeName + R"(":[)" + rows +
           "]}}";
}

// Only the id, due date, value and supplier vary, so these are the fields by which the tests tell
// rows apart. The texts are inserted without JSON escaping: an apostrophe is fine, a double quote
// or a backslash would break the row.
std::string payable(int id, const char* vencimento, const char* valor, const char* fornecedor) {
    return std::string(R"({"id":)") + std::to_string(id) + R"(,"emissao":"01/09/2019","documento":"NF",)" +
           R"("vencimento":")" + vencimento + R"(","historico":"H","valor":")" + valor +
           R"(","fornecedor":")" + fornecedor + R"(","usuario":"ANA","particular":"N","cc":"LOJA","cc2":""})";
}

class DetailModelTest : public ::testing::Test {
protected:
    // Three payables are loaded before each test: 1 is 50,00 from CORDA LTDA, 2 is 250,00 from
    // ABRAVE, 3 is 120,00 from O'HARA PECAS. Load order, value order (1, 3, 2) and supplier order
    // (2, 1, 3) all differ, so a list of ids tells which order is in force. The apostrophe in the
    // third supplier tests quoting in filters.
    void SetUp() override {
        installRegionalSettings(RegionalSettings::brazilian());
        model.load("BalContasPagar",
                   parsed(answer("balcontaspagar", payable(1, "10/09/2019", "50,00", "CORDA LTDA") + "," +
                                                       payable(2, "30/09/2019", "250,00", "ABRAVE") + "," +
                                                       payable(3, "01/10/2019", "120,00", "O'HARA PECAS"))));
    }
    // Needs a bound table, so it can be called only after a load that bound one.
    int column(const char* field) const { return model.boundTable()->fieldIndex(field); }
    // Goes by visible position and maps each to its stored row, so the result reflects both the
    // filter and the sort order.
    std::vector<int> visibleIds() const {
        std::vector<int> ids;
        TMemTable& t = *model.boundTable();
        const int f = t.fieldIndex("ID");
        for (int p = 0; p < t.recordCount(); ++p)
            ids.push_back(t.integerAt(t.visibleRowId(p), f));
        return ids;
    }
    // Picks the operator on the column and confirms the values, as the panel does.
    std::optional<std::string> filter(const char* field, int code, const FilterInput& in) {
        // The column comes before the operator, and both before the values, because applyFilter
        // takes only the values and works on the column and operator the model holds. It returns
        // nothing when there is no complaint, or the text of the refusal.
        model.selectColumn(column(field));
        model.openFilter(code);
        return model.applyFilter(in);
    }
    // Fills just the single-value input; conditions between two dates set d1 and d2 instead.
    static FilterInput value(std::string v) {
        FilterInput in;
        in.v = std::move(v);
        return in;
    }

    DetailModel model;
};

TEST_F(DetailModelTest, ALoadShowsTitleRowsAndTotal) {
    EXPECT_EQ(model.title(), "Contas à Pagar");
    EXPECT_EQ(model.boundTable(), model.table("BalContasPagar"));
    EXPECT_EQ(model.boundTable()->recNo(), 1);
    // 50 + 250 + 120 = 420.
    EXPECT_EQ(model.totalLine(), "Total: 420,00");
    EXPECT_EQ(model.filterLine(), "");

    // Before any load: no title (the opener's caption stands), nothing bound, every kind's
    // table there and empty.
    DetailModel fresh;
    EXPECT_EQ(fresh.title(), "");
    EXPECT_EQ(fresh.boundTable(), nullptr);
    for (const DetailKind& kind : detailKinds())
        EXPECT_EQ(fresh.table(kind.name)->storedRowCount(), 0) << kind.name;
    // Kinds are looked up without regard to case and lead to one shared table; an unknown name
    // gives null.
    EXPECT_EQ(fresh.table("balajustes"), fresh.table("BalAjustes"));
    EXPECT_EQ(fresh.table("BalNada"), nullptr);

    // An empty array: the title, nothing bound, no total; the billing kind binds its empty
    // table with a zero total.
    fresh.load("BalAjustes", parsed(answer("balajustes", "")));
    EXPECT_EQ(fresh.title(), "Estoque - Ajustes");
    EXPECT_EQ(fresh.boundTable(), nullptr);
    EXPECT_EQ(fresh.totalLine(), "");
    fresh.load("balfaturamento", parsed(answer("balfaturamento", "")));
    EXPECT_EQ(fresh.title(), "Faturamento");
    EXPECT_EQ(fresh.boundTable(), fresh.table("BalFaturamento"));
    EXPECT_EQ(fresh.totalLine(), "Total: 0,00");
}

TEST_F(DetailModelTest, AFailedLoadKeepsTheTitleAndBindsNothing) {
    DetailModel m;
    // The second row has only an id, so the load throws there. The first row is already stored and
    // stays, but the table is not bound, so a partial load is not shown.
    EXPECT_THROW(m.load("BalContasPagar", parsed(answer("balcontaspagar", payable(1, "10/09/2019", "1", "A") +
                                                                              R"(,{"id":2})"))),
                 EDetailLoadError);
    // The title is there although the load failed, so it does not depend on the rows being read.
    EXPECT_EQ(m.title(), "Contas à Pagar");
    EXPECT_EQ(m.boundTable(), nullptr);
    EXPECT_EQ(m.totalLine(), "");
    EXPECT_EQ(m.table("BalContasPagar")->storedRowCount(), 1);
    // A kind the table does not know loads nothing once its rows member is there.
    m.load("BalNada", parsed(answer("balnada", "{}")));
    EXPECT_EQ(m.title(), "Contas à Pagar");
}

TEST_F(DetailModelTest, ColumnMenusAndSorting) {
    struct Case {
        const char* field;
        DetailMenu menu;
    };
    // The menu follows the field's type: numbers, texts and dates each have their own. Valor gets
    // the number menu although the answer carries it as text.
    for (const Case& c : std::vector<Case>{{"Valor", DetailMenu::Numero},
                                           {"ID", DetailMenu::Numero},
                                           {"Fornecedor", DetailMenu::String},
                                           {"Vencimento", DetailMenu::Data}}) {
        EXPECT_EQ(model.selectColumn(column(c.field)), c.menu) << c.field;
        EXPECT_EQ(model.currentField(), c.field);
        EXPECT_EQ(model.filterMenuCaption(), std::string("Filtro de ") + c.field);
    }
    // Outside the columns: no menu, the field clicked before stays current.
    EXPECT_EQ(model.selectColumn(99), DetailMenu::None);
    EXPECT_EQ(model.selectColumn(-1), DetailMenu::None);
    EXPECT_EQ(model.currentField(), "Vencimento");

    // Moves off the first row, so that recNo being 1 after the sort shows that sorting returns to
    // the top.
    model.boundTable()->last();
    model.selectColumn(column("Valor"));
    // True sorts in descending order, which the index text marks with ":D": 250, 120, 50 are rows
    // 2, 3, 1.
    model.sort(true);
    EXPECT_EQ(visibleIds(), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(model.boundTable()->recNo(), 1);
    EXPECT_EQ(model.boundTable()->indexFieldNames(), "Valor:D");
    model.selectColumn(column("Fornecedor"));
    model.sort(false);
    // Ascending by supplier: ABRAVE, CORDA LTDA, O'HARA PECAS.
    EXPECT_EQ(visibleIds(), (std::vector<int>{2, 1, 3}));
}

TEST_F(DetailModelTest, FilterConditionsPileUpAndClearingKeepsTheSort) {
    model.selectColumn(column("Valor"));
    model.sort(false);
    EXPECT_EQ(filter("Valor", 2, value("60")), std::nullopt);
    EXPECT_EQ(model.boundTable()->filter(), "(Valor>60)");
    EXPECT_EQ(model.filterLine(), "FILTRO: (VALOR é MAIOR QUE 60)");
    // Row 1 is filtered out with its 50; the rest keep the ascending sort set before the filter,
    // 120 and then 250.
    EXPECT_EQ(visibleIds(), (std::vector<int>{3, 2}));

    EXPECT_EQ(filter("Fornecedor", 11, value("O'HARA PECAS")), std::nullopt);
    // A new condition is joined to the earlier ones with "and", each in its own parentheses. The
    // apostrophe in the value is doubled so that it does not end the quoted text.
    EXPECT_EQ(model.boundTable()->filter(), "(Valor>60) and (Fornecedor = 'O''HARA PECAS')");
    EXPECT_EQ(visibleIds(), std::vector<int>{3});
    EXPECT_EQ(model.totalLine(), "Total: 420,00") << "the total sums every loaded row";

    FilterInput dates;
    // Both ends of the range are included: row 2, due on 30/09/2019, passes, while row 3, due a
    // day later, does not.
    dates.d1 = 2019y / September / 1;
    dates.d2 = 2019y / September / 30;
    // Conditions pile up, so the earlier two must go before the date range can be checked by
    // itself.
    model.clearFilter();
    EXPECT_EQ(filter("Vencimento", 10, dates), std::nullopt);
    EXPECT_EQ(model.boundTable()->filter(), "(Vencimento between '01/09/2019' and '30/09/2019')");
    EXPECT_EQ(visibleIds(), (std::vector<int>{1, 2}));

    model.clearFilter();
    EXPECT_EQ(model.boundTable()->filter(), "");
    EXPECT_FALSE(model.boundTable()->filtered());
    EXPECT_EQ(model.filterLine(), "");
    // Clearing removes the conditions and switches filtering off, but leaves the sort index alone.
    EXPECT_EQ(model.boundTable()->indexFieldNames(), "Valor");
    EXPECT_EQ(visibleIds(), (std::vector<int>{1, 3, 2}));
}

TEST_F(DetailModelTest, TypedNumbersFilterOnTheValueTheGridShows) {
    struct Case {
        int code;
        const char* typed;
        const char* expression;
        std::vector<int> ids;
    };
    // Typed numbers follow the regional settings and are rewritten for the expression: the
    // thousands point is dropped and the decimal comma becomes a point, so "1.000,50" turns into
    // 1000.50. Reading "1.000" as one would leave no row in the first case, where all three are
    // expected. Typed decimals are kept, hence 120.00.
    for (const Case& c : std::vector<Case>{{4, "1.000", "(Valor<1000)", {1, 2, 3}},
                                           {0, "120,00", "(Valor=120.00)", {3}},
                                           {2, "1.000,50", "(Valor>1000.50)", {}},
                                           {3, "250", "(Valor>=250)", {2}}}) {
        // Without this the conditions of earlier cases would still apply.
        model.clearFilter();
        EXPECT_EQ(filter("Valor", c.code, value(c.typed)), std::nullopt) << c.typed;
        EXPECT_EQ(model.boundTable()->filter(), c.expression);
        EXPECT_EQ(visibleIds(), c.ids) << c.typed;
    }
}

TEST_F(DetailModelTest, ValuesThatCannotMakeAConditionChangeNothing) {
    ASSERT_EQ(filter("Valor", 2, value("100")), std::nullopt);
    // None of these is a single number: empty, letters, two commas, and a text with an operator in
    // it.
    for (const char* typed : {"", "abc", "1,2,3", "10 OR 1"}) {
        const std::optional<std::string> refused = filter("Valor", 4, value(typed));
        ASSERT_TRUE(refused.has_value()) << typed;
        // The refusal names the field.
        EXPECT_NE(refused->find("Valor"), std::string::npos) << *refused;
        // Choosing an operator changes the model's state at once, before any value is accepted. A
        // refusal therefore leaves operator 4 current while the filter in force is still the one
        // made with operator 2.
        EXPECT_EQ(model.currentOperator(), 4);
        EXPECT_EQ(model.boundTable()->filter(), "(Valor>100)") << typed;
        EXPECT_TRUE(model.boundTable()->filtered()) << typed;
        EXPECT_EQ(model.filterLine(), "FILTRO: (VALOR é MAIOR QUE 100)") << typed;
        EXPECT_EQ(visibleIds(), (std::vector<int>{2, 3})) << typed;
    }
}

TEST_F(DetailModelTest, FilterPanelStateAndNothingToFilter) {
    model.selectColumn(column("Fornecedor"));
    // Leaves the first row so that the recNo check below can show the move.
    model.boundTable()->last();
    const FilterOperator& op = model.openFilter(16);
    EXPECT_EQ(op.inputs(), FilterInputs::Edit1);
    EXPECT_EQ(model.filterHeading(op.label), "Fornecedor Não contém");
    EXPECT_EQ(model.boundTable()->recNo(), 1) << "opening the panel moves to the first row";
    // 16 is accepted and 17 is not, so an unknown operator code throws rather than being replaced
    // by a default.
    EXPECT_THROW(model.openFilter(17), std::out_of_range);

    // Without a bound table Ok has nothing to filter and says nothing.
    DetailModel empty;
    // An operator can be opened without any table bound.
    empty.openFilter(2);
    // An empty result here means there was nothing to do, not that a condition was applied.
    EXPECT_EQ(empty.applyFilter(value("1")), std::nullopt);
    EXPECT_EQ(empty.filterLine(), "");
}

} // namespace
} // namespace sorvane

namespace sorvane {
namespace {

// The payables of the fixture total 420,00 (50 + 250 + 120).
struct ReconcileCase {
    // Becomes part of the test's name, so it must be unique and made only of characters GoogleTest
    // allows there.
    const char* name;
    // The panel's amount and the JSON member it should match; an empty optional means the panel
    // gives nothing to compare.
    std::optional<PanelFigure> figure;
    const char* rows; // "" for an empty rows array
    Reconciliation expected;
    const char* line;
};

// Starts without a loaded model, unlike DetailModelTest, since each case hands the model its
// figure before its rows.
class DetailModelReconcileTest : public ::testing::TestWithParam<ReconcileCase> {};

TEST_P(DetailModelReconcileTest, ComparesTheRowsWithTheFigure) {
    installRegionalSettings(RegionalSettings::brazilian());
    const ReconcileCase& c = GetParam();
    DetailModel model;
    model.setPanelFigure(c.figure);
    model.load("BalContasPagar", parsed(answer("balcontaspagar", c.rows)));
    EXPECT_EQ(model.reconciliation(), c.expected);
    EXPECT_EQ(model.reconcileLine(), c.line);
}

// The cases keep c_str() pointers into this string, so it has to outlive them unchanged; a
// temporary in its place would leave them dangling.
const std::string kPayables = payable(1, "10/09/2019", "50,00", "A") + "," +
                              payable(2, "30/09/2019", "250,00", "B") + "," +
                              payable(3, "01/10/2019", "120,00", "C");

// The difference is the rows' total minus the figure: 420 - 1654.56 = -1234.56, and 420 +
// 194359.51 = 194779.51 for the negative figure. With no rows the total is 0, so 12.50 on the
// panel differs by -12,50 and a zero figure agrees. A member the kind does not sum cannot be
// compared, so the result is None with an empty line.
INSTANTIATE_TEST_SUITE_P(
    Cases, DetailModelReconcileTest,
    ::testing::Values(
        ReconcileCase{"Equal", PanelFigure{420.0, "valor"}, kPayables.c_str(), Reconciliation::Agrees,
                      "Confere com o painel"},
        // Half a cent of floating error in the figure is not a difference.
        ReconcileCase{"WithinTheCent", PanelFigure{420.0000001, "valor"}, kPayables.c_str(),
                      Reconciliation::Agrees, "Confere com o painel"},
        ReconcileCase{"FigureAbove", PanelFigure{1654.56, "valor"}, kPayables.c_str(),
                      Reconciliation::Differs, "Diferença de -1.234,56 em relação ao painel (1.654,56)"},
        ReconcileCase{"FigureBelow", PanelFigure{-194359.51, "valor"}, kPayables.c_str(),
                      Reconciliation::Differs, "Diferença de 194.779,51 em relação ao painel (-194.359,51)"},
        // A figure without any row behind it is a difference too, never silence.
        ReconcileCase{"NoRows", PanelFigure{12.5, "valor"}, "", Reconciliation::Differs,
                      "Diferença de -12,50 em relação ao painel (12,50)"},
        ReconcileCase{"NoRowsNoFigure", PanelFigure{0.0, "valor"}, "", Reconciliation::Agrees,
                      "Confere com o painel"},
        ReconcileCase{"NotComparable", std::nullopt, kPayables.c_str(), Reconciliation::None, ""},
        ReconcileCase{"MemberNotSummed", PanelFigure{420.0, "fornecedor"}, kPayables.c_str(),
                      Reconciliation::None, ""}),
    [](const ::testing::TestParamInfo<ReconcileCase>& i) { return std::string(i.param.name); });

TEST(DetailModelReconcile, AFailedLoadComparesNothing) {
    installRegionalSettings(RegionalSettings::brazilian());
    DetailModel model;
    model.setPanelFigure(PanelFigure{420.0, "valor"});
    model.load("BalContasPagar", parsed(answer("balcontaspagar", kPayables)));
    // An assertion rather than an expectation: the checks below mean something only if there was
    // an agreement to lose.
    ASSERT_EQ(model.reconciliation(), Reconciliation::Agrees);
    // No answer came this time. The figure is still set and the first load agreed, yet that result
    // must not stay on show.
    model.load("BalContasPagar", std::nullopt);
    EXPECT_EQ(model.reconciliation(), Reconciliation::None);
    EXPECT_EQ(model.reconcileLine(), "");
}

TEST_F(DetailModelTest, FilteredTotalFollowsEveryFilterChange) {
    // Without a filter there is no subtotal, since it would only repeat the total.
    EXPECT_EQ(model.subtotalLine(), "");
    ASSERT_EQ(filter("Valor", 2, value("60")), std::nullopt);
    // The values above 60 are 250 and 120, together 370.
    EXPECT_EQ(model.subtotalLine(), "Filtrado: 370,00 em 2 de 3 linhas");
    ASSERT_EQ(filter("Fornecedor", 13, value("O'H")), std::nullopt);
    EXPECT_EQ(model.subtotalLine(), "Filtrado: 120,00 em 1 de 3 linhas");
    // A refused value leaves the filter in force and its total.
    EXPECT_NE(filter("Valor", 2, value("abc")), std::nullopt);
    EXPECT_EQ(model.subtotalLine(), "Filtrado: 120,00 em 1 de 3 linhas");
    // No row passes, and the line still appears with zeros; only the absence of a filter makes it
    // empty.
    ASSERT_EQ(filter("Fornecedor", 11, value("NINGUEM")), std::nullopt);
    EXPECT_EQ(model.subtotalLine(), "Filtrado: 0,00 em 0 de 3 linhas");
    model.clearFilter();
    EXPECT_EQ(model.subtotalLine(), "");
    EXPECT_EQ(model.totalLine(), "Total: 420,00");
}

// ---- Filter by values ----------------------------------------------------------------------

class DetailModelChecklistTest : public DetailModelTest {
protected:
    // Opens the checklist of a column, keeps only the given values checked and confirms.
    std::optional<std::string> choose(const char* field, std::vector<std::string> values) {
        // The column must be selected first, because openValueChecklist takes no argument and
        // lists the current one. The caller owns the list, and the filter changes only when it is
        // handed to applyValueChecklist.
        model.selectColumn(column(field));
        const std::unique_ptr<ValueChecklist> list = model.openValueChecklist();
        EXPECT_NE(list, nullptr);
        // Returns a text instead of an empty optional, so callers expecting success fail with a
        // reason and the null list is not dereferenced.
        if (!list) return "no checklist";
        // Every entry is set, checked or unchecked, because a list may open with some already
        // unchecked. Requested values that are not listed are ignored, so a misspelt one shows up
        // only in the filter that results.
        for (std::size_t i = 0; i < list->entries().size(); ++i)
            list->setChecked(static_cast<int>(i), std::find(values.begin(), values.end(),
                                                            list->entries()[i].text) != values.end());
        return model.applyValueChecklist(*list);
    }
    // Opens a list and discards it without applying it. Needs a bound table, because the list is
    // used without a null check.
    std::vector<std::string> listed(const char* field, bool checkedOnly = false) {
        model.selectColumn(column(field));
        std::vector<std::string> out;
        const std::unique_ptr<ValueChecklist> list = model.openValueChecklist();
        for (const ChecklistEntry& e : list->entries())
            if (!checkedOnly || e.checked) out.push_back(e.text);
        return out;
    }
};

TEST_F(DetailModelChecklistTest, ChosenValuesFilterTheRowsWithTheirDescriptionAndSubtotal) {
    // Values are listed in alphabetical order, not in the order the rows were loaded.
    EXPECT_EQ(listed("Fornecedor"), (std::vector<std::string>{"ABRAVE", "CORDA LTDA", "O'HARA PECAS"}));
    ASSERT_EQ(choose("Fornecedor", {"ABRAVE", "O'HARA PECAS"}), std::nullopt);
    // Several values become equalities joined by "or" inside one more pair of parentheses, in the
    // list's order.
    EXPECT_EQ(model.boundTable()->filter(), "((Fornecedor = 'ABRAVE') or (Fornecedor = 'O''HARA PECAS'))");
    EXPECT_EQ(visibleIds(), (std::vector<int>{2, 3}));
    EXPECT_EQ(model.filterLine(),
              "FILTRO: ((FORNECEDOR  é IGUAL A  'ABRAVE')  OU  (FORNECEDOR  é IGUAL A  'O''HARA PECAS'))");
    // 250 from ABRAVE plus 120 from O'HARA PECAS; the total line keeps all three rows.
    EXPECT_EQ(model.subtotalLine(), "Filtrado: 370,00 em 2 de 3 linhas");
    EXPECT_EQ(model.totalLine(), "Total: 420,00");
    model.clearFilter();
    EXPECT_EQ(model.subtotalLine(), "");
    EXPECT_EQ(visibleIds(), (std::vector<int>{1, 2, 3}));
}

TEST_F(DetailModelChecklistTest, JoinedByAndWithTheOtherConditions) {
    // Two values then a number condition: the values' "or" stays inside its parentheses.
    ASSERT_EQ(choose("Fornecedor", {"CORDA LTDA", "ABRAVE"}), std::nullopt);
    ASSERT_EQ(filter("Valor", 2, value("100")), std::nullopt);
    // The text is what proves the grouping. Row 2 would be the only one visible without the outer
    // parentheses too, since "and" binds tighter than "or" and CORDA LTDA has just 50.
    EXPECT_EQ(model.boundTable()->filter(),
              "((Fornecedor = 'ABRAVE') or (Fornecedor = 'CORDA LTDA')) and (Valor>100)");
    EXPECT_EQ(visibleIds(), std::vector<int>{2});
    EXPECT_EQ(model.subtotalLine(), "Filtrado: 250,00 em 1 de 3 linhas");

    // A column's list holds the values of the rows the other columns' conditions let through.
    model.clearFilter();
    ASSERT_EQ(filter("Valor", 4, value("200")), std::nullopt);
    // ABRAVE is left out because its only row, with 250, fails the condition on Valor.
    EXPECT_EQ(listed("Fornecedor"), (std::vector<std::string>{"CORDA LTDA", "O'HARA PECAS"}));
    ASSERT_EQ(choose("Fornecedor", {"O'HARA PECAS"}), std::nullopt);
    // A single chosen value gives a plain equality without the extra parentheses.
    EXPECT_EQ(model.boundTable()->filter(), "(Valor<200) and (Fornecedor = 'O''HARA PECAS')");
    EXPECT_EQ(visibleIds(), std::vector<int>{3});
    EXPECT_EQ(model.filterLine(),
              "FILTRO: (VALOR é MENOR DO QUE200)  E  (FORNECEDOR  é IGUAL A  'O''HARA PECAS')");
}

TEST_F(DetailModelChecklistTest, TheChecklistReplacesItsColumnsConditions) {
    ASSERT_EQ(filter("Fornecedor", 15, value("OR")), std::nullopt); // Contém: CORDA LTDA
    ASSERT_EQ(filter("Valor", 2, value("10")), std::nullopt);
    // Every value of the column is listed again; those its conditions hide start unchecked.
    EXPECT_EQ(listed("Fornecedor"), (std::vector<std::string>{"ABRAVE", "CORDA LTDA", "O'HARA PECAS"}));
    // Only CORDA LTDA contains "OR", so it alone opens checked. The condition on Valor hides no
    // row, since all values exceed 10, and therefore shortens nothing in the list.
    EXPECT_EQ(listed("Fornecedor", true), std::vector<std::string>{"CORDA LTDA"});
    EXPECT_EQ(model.boundTable()->filter(), "(Fornecedor like '%OR%') and (Valor>10)")
        << "opening a list leaves the filter in force";
    EXPECT_EQ(visibleIds(), std::vector<int>{1});

    // The choice takes the place of the "like" condition instead of being joined to it; joined,
    // ABRAVE would stay hidden. The old condition is removed and the new one goes to the end, so
    // Valor now comes first.
    ASSERT_EQ(choose("Fornecedor", {"ABRAVE", "CORDA LTDA"}), std::nullopt);
    EXPECT_EQ(model.boundTable()->filter(),
              "(Valor>10) and ((Fornecedor = 'ABRAVE') or (Fornecedor = 'CORDA LTDA'))");
    EXPECT_EQ(visibleIds(), (std::vector<int>{1, 2}));

    // Every value: the column is no longer filtered; the other condition stays.
    ASSERT_EQ(choose("Fornecedor", {"ABRAVE", "CORDA LTDA", "O'HARA PECAS"}), std::nullopt);
    EXPECT_EQ(model.boundTable()->filter(), "(Valor>10)");
    // Number entries are matched by their displayed text, decimals included. Checking all of them
    // also drops the typed condition on Valor, the last one left, so filtering is switched off.
    ASSERT_EQ(choose("Valor", {"50,00", "120,00", "250,00"}), std::nullopt);
    EXPECT_EQ(model.boundTable()->filter(), "");
    EXPECT_FALSE(model.boundTable()->filtered());
    EXPECT_EQ(model.filterLine(), "");
    EXPECT_EQ(model.subtotalLine(), "");
    EXPECT_EQ(visibleIds(), (std::vector<int>{1, 2, 3}));
}

TEST_F(DetailModelChecklistTest, NothingChosenChangesNothing) {
    ASSERT_EQ(choose("Valor", {"50,00"}), std::nullopt);
    // An empty choice is refused with a message; applied as a filter it would hide every row. The
    // condition on Valor made just before stays in force.
    EXPECT_EQ(choose("Fornecedor", {}), "Marque pelo menos um valor para filtrar o campo Fornecedor.");
    // The entry is listed as "50,00" but the condition holds the plain number 50.
    EXPECT_EQ(model.boundTable()->filter(), "(Valor=50)");
    EXPECT_EQ(visibleIds(), std::vector<int>{1});
    EXPECT_EQ(model.subtotalLine(), "Filtrado: 50,00 em 1 de 3 linhas");

    DetailModel empty;
    // With no table bound there is no column to list, so the result is null rather than an empty
    // list.
    EXPECT_EQ(empty.openValueChecklist(), nullptr);
}

} // namespace
} // namespace sorvane

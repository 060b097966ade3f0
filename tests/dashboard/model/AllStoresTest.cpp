// All stores side by side: the consolidation rules against the record's own forms, the grid
// against velmora-service's eight records (sums, recomputed percentages and the indebtedness,
// in both modes, added up here from the answer's texts), the grid's shape and colours, the
// edge cases of missing stores and zero denominators, and the workbook's sheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <stdexcept>

#include "dashboard/model/AllStores.h"
#include "dashboard/model/AllStoresExport.h"
#include "dashboard/model/BalanceRecord.h"
#include "dashboard/model/BalanceView.h"
#include "platform/format/RegionalSettings.h"
#include "protocol/BalanceMembers.h"
#include "tests/support/ServiceProcess.h"

namespace sorvane {
namespace {

using namespace std::chrono;
using protocol::kStoreCount;

// The calculation date and, below it, the comparison date. Expected headings and the export name
// further down spell these dates out, so a change here has to be carried there.
constexpr Date kSep19{year(2019), month(9), day(19)};
constexpr Date kAug31{year(2019), month(8), day(31)};

// An unknown name counts as no percentage, because balanceMemberIndex gives a negative index for
// it. Callers that need the field to exist check that separately.
bool isPercentMember(std::string_view name) {
    const int i = protocol::balanceMemberIndex(name);
    return i >= 0 && protocol::balanceMembers()[std::size_t(i)].form == protocol::WireForm::Percent;
}

TEST(ConsolidationRules, PercentagesAreRecomputedFromMoneyPartsAndEverythingElseIsSummed) {
    // Every figure and percentage the panel shows: a percentage of the record is never summed,
    // and a money figure is.
    std::set<std::string_view> shown;
    for (const PanelRow& row : panelRows()) {
        shown.insert(row.field);
        if (row.hasPercentage()) shown.insert(row.percentField);
    }
    for (const std::string_view field : shown)
        EXPECT_EQ(consolidationRuleOf(field).how,
                  isPercentMember(field) ? Consolidation::Ratio : Consolidation::Sum)
            << field;
    // Each rule is about a shown figure and stands on money parts of the record.
    for (const ConsolidationRule& rule : consolidationRules()) {
        EXPECT_TRUE(shown.count(rule.field)) << rule.field;
        // A ratio built on another percentage could not be recomputed from sums, so the numerator
        // must be an amount, and it must also exist in the record.
        EXPECT_FALSE(isPercentMember(rule.numerator)) << rule.field;
        EXPECT_GE(balanceFieldIndex(rule.numerator), 0) << rule.field;
        // The first part is mandatory; later places of the array may stay empty and are skipped
        // below. The indebtedness, for example, is checked further down against three parts added
        // together.
        ASSERT_FALSE(rule.denominator[0].empty()) << rule.field;
        for (const std::string_view part : rule.denominator)
            if (!part.empty()) {
                EXPECT_TRUE(balanceFieldIndex(part) >= 0 && !isPercentMember(part)) << part;
            }
    }
    // A row's percentage is its own figure's share of the billing.
    for (const PanelRow& row : panelRows())
        if (row.hasPercentage()) {
            const ConsolidationRule rule = consolidationRuleOf(row.percentField);
            EXPECT_EQ(rule.numerator, row.field) << row.percentField;
            EXPECT_EQ(rule.denominator[0], "faturamentoTotalGeral") << row.percentField;
        }
}

// ---- against the service ------------------------------------------------------------------

// The service's records of a date as it wrote them: each member's text in cents, by store code.
using RawRecords = std::map<std::string, std::map<std::string, std::int64_t>>;

// Takes the amount apart as digits instead of going through a double, so the expected sums are
// exact: "-12,34" gives 12 * 100 + 34 = 1234 and then -1234. Codes, dates and times do not match
// the pattern and give nullopt, and so does a figure with grouping points.
std::optional<std::int64_t> cents(std::string_view text) {
    static const std::regex form(R"(^(-?)(\d+),(\d\d)$)");
    std::cmatch m;
    if (!std::regex_match(text.begin(), text.end(), m, form)) return std::nullopt;
    const std::int64_t v = std::stoll(m[2]) * 100 + std::stoll(m[3]);
    // The sign is taken from its own group and applied last; read with the whole part, the minus
    // of "-0,05" would be lost in a zero.
    return m[1].length() ? -v : v;
}

// One service process and one connection serve all tests of the suite, since starting them for
// each test would be costly. The tests only read from them, so their order does not matter.
class AllStoresAgainstService : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        installRegionalSettings(RegionalSettings::brazilian());
        // The process comes first, because address, user, password and CA file are taken from it.
        // The connection is switched on only after all four are set.
        service_ = std::make_unique<test::ServiceProcess>();
        connection_ = std::make_unique<TVelmoraConnection>();
        connection_->setURL(service_->baseUrl());
        connection_->setAuthUser(service_->user());
        connection_->setAuthPassword(service_->password());
        connection_->setCAFile(service_->caFile().string());
        connection_->setConnected(true);
    }
    static void TearDownTestSuite() {
        // The reverse of the set-up: the connection goes while the service it talks to still
        // exists.
        connection_.reset();
        service_.reset();
    }

    // Fetches the records directly from the route and not through BalanceView, so the expected
    // values do not depend on the loading code under test.
    static RawRecords raw(Date d) {
        RawRecords out;
        const auto answer = connection_->FDB()->Get("balancete/" + formatRouteDate(d), true);
        EXPECT_TRUE(answer.has_value());
        // Google Test's fatal assertions work only in functions returning void, so a missing
        // answer is reported above and an empty map returned; the first test's size check then
        // stops it.
        if (!answer) return out;
        for (const auto& rec : answer->path("data.balancete")->elements()) {
            // Creates the store's entry even when none of its members is an amount, so the map's
            // size counts the store codes in the answer.
            auto& r = out[std::string(rec.find("cd")->getString())];
            for (const auto& m : rec.members())
                if (m.value.isString())
                    if (auto c = cents(m.value.getString())) r[std::string(m.name)] = *c;
        }
        return out;
    }

    // Runs the same path as the dashboard: load one view per date, then build the grid from both.
    // In simple mode the comparison view stays unloaded.
    static AllStoresGrid grid(const DashboardInputs& in) {
        BalanceView calculation(*connection_), comparison(*connection_);
        calculation.load(in.calculation);
        calculation.filterToStore(3); // the panel's filter changes nothing here
        if (in.comparing) comparison.load(in.comparison);
        return allStoresGrid(calculation, comparison, in);
    }

    // Sum over the eight stores of a member, in cents.
    static std::int64_t total(const RawRecords& records, const std::string& member) {
        // Whole cents add without rounding. A store or member missing from the answer makes at()
        // throw and fails the test, where operator[] would quietly count a zero.
        std::int64_t s = 0;
        for (const protocol::Store& store : protocol::kStores)
            s += records.at(std::string(store.code)).at(member);
        return s;
    }

    static std::unique_ptr<test::ServiceProcess> service_;
    static std::unique_ptr<TVelmoraConnection> connection_;
};

std::unique_ptr<test::ServiceProcess> AllStoresAgainstService::service_;
std::unique_ptr<TVelmoraConnection> AllStoresAgainstService::connection_;

std::int64_t centsOf(double v) {
    // Rounds because the product can fall just short of a whole number: 0.29 * 100.0 is slightly
    // below 29 in a double and truncation would give 28.
    return std::llround(v * 100.0);
}

// Works out the expected value of each figure line from the raw answer, once for a single date and
// once as the difference of two, and compares it with the store cells and the consolidated one.
TEST_F(AllStoresAgainstService, EachStoreShowsItsRecordAndConsolidadoAddsTheEightInBothModes) {
    const RawRecords calc = raw(kSep19), comp = raw(kAug31);
    // Fatal, since the lookups below assume that all eight stores are there on both dates.
    ASSERT_EQ(calc.size(), std::size_t(kStoreCount));
    ASSERT_EQ(comp.size(), std::size_t(kStoreCount));
    for (const bool comparing : {false, true}) {
        SCOPED_TRACE(comparing ? "comparison" : "simple");
        const AllStoresGrid g = grid({kSep19, kAug31, comparing, 3});
        int sums = 0;
        for (const AllStoresLine& line : g.lines) {
            if (line.kind != AllStoresLineKind::Figure) continue;
            const std::string field(panelRows()[std::size_t(line.panelRow)].field);
            const auto value = [&](const RawRecords& r, const std::string& code) {
                return r.at(code).at(field);
            };
            for (const protocol::Store& s : protocol::kStores) {
                const std::string code(s.code);
                // Holds for the indebtedness too: in a store's own column it is the record's
                // value, or the difference of the two records' values, and is not recomputed.
                const std::int64_t expected = value(calc, code) - (comparing ? value(comp, code) : 0);
                const AllStoresCell& c = line.cells[std::size_t(s.position)];
                ASSERT_TRUE(c.value) << field << " " << code;
                EXPECT_EQ(centsOf(*c.value), expected) << field << " " << code;
            }
            // Placed after the store cells, so a ratio's own columns are still checked; only its
            // consolidated value is left to the next test.
            if (consolidationRuleOf(field).how != Consolidation::Sum) continue;
            ++sums;
            const std::int64_t group = total(calc, field) - (comparing ? total(comp, field) : 0);
            const AllStoresCell& c = line.cells[kConsolidatedColumn];
            ASSERT_TRUE(c.value) << field;
            // Exact equality on purpose. Adding doubles drifts, as 0.1 + 0.2 gives slightly more
            // than 0.3, while 30 cents divided by 100.0 gives the double nearest to 0.3.
            EXPECT_EQ(*c.value, double(group) / 100.0) << field << ": the sum taken to the cent";
            EXPECT_EQ(c.text, figureText(double(group) / 100.0)) << field;
        }
        // Also guards the loop itself: without the count, a grid with missing figure lines would
        // pass unnoticed.
        EXPECT_EQ(sums, kPanelRowCount - 1) << "every figure but the indebtedness is a sum";
    }
}

// The group's percentage has to be the ratio of the sums. Adding or averaging the stores'
// percentages would ignore how much each store weighs.
TEST_F(AllStoresAgainstService, PercentagesAndIndebtednessAreRecomputedFromTheGroupsSums) {
    const RawRecords calc = raw(kSep19), comp = raw(kAug31);
    // Both totals are in cents, so the unit cancels out: 5000 of 30000 cents gives 16.67 percent
    // whatever the scale.
    const auto share = [](const RawRecords& r, const std::string& of) {
        return double(total(r, of)) * 100.0 / double(total(r, "faturamentoTotalGeral"));
    };
    // The balance as a share of stock, receivables and cash together, each summed over the stores
    // before dividing.
    const auto indebtedness = [](const RawRecords& r) {
        return double(total(r, "saldoTotal")) * 100.0 /
               double(total(r, "estoqueTotal") + total(r, "receberTotal") + total(r, "caixaTotal"));
    };
    const AllStoresGrid simple = grid({kSep19, kAug31, false, 3});
    int percentages = 0;
    for (const AllStoresLine& line : simple.lines) {
        // The clamp only keeps the index valid for a line whose panelRow is negative. The row is
        // used in the branches for percentage and figure lines, which have one of their own.
        const PanelRow& row = panelRows()[std::size_t(std::max(line.panelRow, 0))];
        if (line.kind == AllStoresLineKind::Percentage) {
            ++percentages;
            EXPECT_EQ(line.caption, std::string(row.caption) + " (%)");
            const AllStoresCell& c = line.cells[kConsolidatedColumn];
            ASSERT_TRUE(c.value) << row.percentField;
            // A tolerance is needed here, unlike for the sums: the same ratio computed in another
            // order of steps may differ in its last bits.
            EXPECT_NEAR(*c.value, share(calc, std::string(row.field)), 1e-9) << row.percentField;
            EXPECT_EQ(c.colour, kPercentPurple);
            // A store's own percentage is its record's, as the panel shows it.
            EXPECT_EQ(centsOf(*line.cells[0].value), calc.at("ALVEDO").at(std::string(row.percentField)));
        } else if (line.kind == AllStoresLineKind::Figure && row.field == "saldoEndividadmento") {
            EXPECT_EQ(line.caption, "Endividamento (%)");
            EXPECT_NEAR(*line.cells[kConsolidatedColumn].value, indebtedness(calc), 1e-9);
        }
    }
    EXPECT_EQ(percentages, kPercentageCount);

    // Comparison mode: no percentage lines, and the indebtedness' group value is the
    // difference of the two dates' recomputed values, not a sum of differences.
    const AllStoresGrid comparing = grid({kSep19, kAug31, true, 3});
    for (const AllStoresLine& line : comparing.lines) {
        EXPECT_NE(line.kind, AllStoresLineKind::Percentage);
        if (line.kind == AllStoresLineKind::Figure &&
            panelRows()[std::size_t(line.panelRow)].field == "saldoEndividadmento") {
            // Each date is divided by its own assets first. With 20 of 100 on one date and 30 of
            // 200 on the other the result is 20 - 15 = 5, whereas the ratio of the differences
            // would be -10 of -100, that is 10.
            EXPECT_NEAR(*line.cells[kConsolidatedColumn].value, indebtedness(calc) - indebtedness(comp),
                        1e-9);
        }
    }
}

// ---- shape, colours and edge cases on records made here -----------------------------------

class AllStoresRecords : public ::testing::Test {
protected:
    // The expected texts below, such as "-10,50", need the Brazilian settings, so they are
    // installed before each test.
    void SetUp() override { installRegionalSettings(RegionalSettings::brazilian()); }

    // A record of a store with the given values (every other figure zero).
    static BalanceValues record(const std::string& code, const std::map<std::string, double>& values) {
        // The names in values must be fields of the record, because balanceFieldIndex answers -1
        // for others and that is no usable index.
        BalanceValues v;
        v.present = true;
        v.cd = code;
        for (const auto& [field, value] : values)
            v.numbers[std::size_t(balanceFieldIndex(field))] = value;
        return v;
    }
    // Returns a reference into the grid's own lines, so the grid has to outlive it. If a field is
    // shown by two rows, the first one is returned; if there is none, the exception fails the
    // test.
    static const AllStoresLine& lineOf(const AllStoresGrid& g, std::string_view field,
                                       AllStoresLineKind kind = AllStoresLineKind::Figure) {
        for (const AllStoresLine& l : g.lines)
            if (l.kind == kind && l.panelRow >= 0) {
                const PanelRow& row = panelRows()[std::size_t(l.panelRow)];
                // A figure line and its percentage line point to the same panel row, so the kind
                // decides which of the row's two names is compared.
                if ((kind == AllStoresLineKind::Figure ? row.field : row.percentField) == field) return l;
            }
        throw std::runtime_error("no line for " + std::string(field));
    }
};

TEST_F(AllStoresRecords, LinesFollowThePanelsSectionsAndRowsWithItsColours) {
    // The index into the records is the store's position, 0 for ALVEDO and 1 for CICLARTE. The
    // other six stay without a record.
    StoreRecords calc;
    calc[0] = record("ALVEDO", {{"estoqueEntradas", -10.5},
                                {"estoqueTotal", -3},
                                {"faturamentoBike", 50},
                                {"faturamentoTotalGeral", 200},
                                {"perFaturamentoBike", 25}});
    calc[1] = record("CICLARTE", {{"estoqueEntradas", 4}, {"faturamentoTotalGeral", 100}});
    const AllStoresGrid g = computeAllStores(calc, {}, {kSep19, kAug31, false, 0});
    EXPECT_EQ(g.columnTitles[0], "Conta");
    // Titles count the caption column and cells do not: the store at position 3 has title 4 but
    // cells[3], and the consolidated column has title 9.
    EXPECT_EQ(g.columnTitles[4], "Corvélo");
    EXPECT_EQ(g.columnTitles[9], "Consolidado");
    EXPECT_EQ(g.heading, "Todas as lojas em 19/09/2019");
    EXPECT_EQ(computeAllStores(calc, {}, {kSep19, kAug31, true, 0}).heading,
              "Todas as lojas em 19/09/2019 comparado a 31/08/2019");

    // One heading line per section, in the panel's order, before its rows.
    std::vector<std::string> sections;
    int figures = 0;
    for (const AllStoresLine& l : g.lines) {
        if (l.kind == AllStoresLineKind::Section) {
            sections.push_back(l.caption);
            EXPECT_EQ(l.fill, panelSections()[std::size_t(l.section)].heading);
        } else if (l.kind == AllStoresLineKind::Figure) {
            EXPECT_EQ(panelRows()[std::size_t(l.panelRow)].section, l.section);
            // Comparing with a running counter proves that the rows come as 0, 1, 2 and so on,
            // with none left out or repeated.
            EXPECT_EQ(l.panelRow, figures++) << "rows in the panel's order";
        }
    }
    EXPECT_EQ(figures, kPanelRowCount);
    ASSERT_EQ(sections.size(), std::size_t(kSectionCount));
    EXPECT_EQ(sections.front(), "Estoque");
    EXPECT_EQ(sections.back(), "Saldos");

    const AllStoresLine& entradas = lineOf(g, "estoqueEntradas");
    EXPECT_EQ(entradas.cells[0].text, "-10,50");
    EXPECT_EQ(entradas.cells[0].colour, kRed);
    EXPECT_EQ(entradas.cells[1].colour, kBlack);
    // -10.50 + 4.00; the colour follows the sign of the sum, not that of a single store.
    EXPECT_EQ(entradas.cells[kConsolidatedColumn].text, "-6,50");
    EXPECT_EQ(entradas.cells[kConsolidatedColumn].colour, kRed);
    // A total keeps its design colour whatever its sign, as in the panel.
    const AllStoresLine& total = lineOf(g, "estoqueTotal");
    EXPECT_EQ(total.cells[0].colour, kTotalBlue);
    EXPECT_EQ(total.captionColour, kTotalBlue);
    EXPECT_TRUE(total.bold);
    EXPECT_EQ(lineOf(g, "estoqueEntradasMoto").indent, 1);

    // Alvedo's own 25 % stays; the group's share is 50 of 300.
    const AllStoresLine& bike = lineOf(g, "perFaturamentoBike", AllStoresLineKind::Percentage);
    EXPECT_EQ(bike.cells[0].text, "25,00");
    EXPECT_EQ(bike.cells[kConsolidatedColumn].text, "16,67");
}

TEST_F(AllStoresRecords, MissingStoresAreEmptyAndAZeroDenominatorLeavesTheGroupsShareEmpty) {
    // Only positions 2 and 5 have records, and neither has any billing, stock, receivables or
    // cash, so the denominators of the group's ratios are zero.
    StoreRecords calc;
    calc[2] = record("VELOCASA", {{"saldoLiquido", 7}, {"perSaldoLiquido", 12.5}, {"saldoTotal", 10}});
    calc[5] = record("TAVESSA", {{"saldoLiquido", 0.1}, {"saldoTotal", 0.2}});
    const AllStoresGrid g = computeAllStores(calc, {}, {kSep19, kAug31, false, 2});
    EXPECT_EQ(g.storePresent,
              (std::array<bool, kStoreCount>{false, false, true, false, false, true, false, false}));
    const AllStoresLine& liquido = lineOf(g, "saldoLiquido");
    // No value at all, which is different from a zero: a store without a record must not look like
    // one whose balance is 0,00.
    EXPECT_FALSE(liquido.cells[0].value);
    EXPECT_TRUE(liquido.cells[0].text.empty());
    EXPECT_EQ(liquido.cells[kConsolidatedColumn].text, "7,10");
    // No billing and no assets anywhere: the stores show what their records say, the group
    // has no share to show.
    const AllStoresLine& share = lineOf(g, "perSaldoLiquido", AllStoresLineKind::Percentage);
    // The store's percentage is copied from its record, so it appears even though it could not be
    // recomputed from the zero billing.
    EXPECT_EQ(share.cells[2].text, "12,50");
    EXPECT_FALSE(share.cells[kConsolidatedColumn].value);
    EXPECT_FALSE(lineOf(g, "saldoEndividadmento").cells[kConsolidatedColumn].value);

    // A failed load: no record at all, every cell empty.
    const AllStoresGrid none = computeAllStores({}, {}, {kSep19, kAug31, true, 2});
    for (const AllStoresLine& l : none.lines)
        for (const AllStoresCell& c : l.cells)
            EXPECT_FALSE(c.value) << l.caption;
}

// Covers the four cases of one figure: a record on both dates (100 - 40), only on the calculation
// date (5 - 0), only on the comparison date (0 - 30) and on neither, which stays empty. The
// consolidated cell is 105 - 70 = 35.
TEST_F(AllStoresRecords, ComparisonCountsARecordMissingOnOneDateAsZeros) {
    StoreRecords calc, comp;
    calc[0] = record("ALVEDO", {{"caixaTotal", 100}});
    comp[0] = record("ALVEDO", {{"caixaTotal", 40}});
    calc[1] = record("CICLARTE", {{"caixaTotal", 5}});
    comp[7] = record("CA-TAVESSA", {{"caixaTotal", 30}});
    const AllStoresGrid g = computeAllStores(calc, comp, {kSep19, kAug31, true, 0});
    const AllStoresLine& caixa = lineOf(g, "caixaTotal");
    EXPECT_EQ(caixa.cells[0].text, "60,00");
    EXPECT_EQ(caixa.cells[1].text, "5,00");
    EXPECT_EQ(caixa.cells[7].text, "-30,00");
    EXPECT_FALSE(caixa.cells[3].value);
    EXPECT_EQ(caixa.cells[kConsolidatedColumn].text, "35,00");
    // In simple mode the comparison's records are not read.
    EXPECT_FALSE(computeAllStores(calc, comp, {kSep19, kAug31, false, 0}).storePresent[7]);
}

// Builds a table by hand with an unknown store code, LOJA9, and OLVIRA twice, then hides all but
// ALVEDO behind a filter.
TEST_F(AllStoresRecords, StoreRecordsReadEveryStoreWhateverTheViewsFilter) {
    TMemTable view(balanceFieldDefs());
    const int cd = view.fieldIndex("cd"), caixa = view.fieldIndex("caixaTotal");
    for (const auto& [code, value] : std::vector<std::pair<std::string, double>>{
             {"OLVIRA", 1}, {"ALVEDO", 2}, {"LOJA9", 3}, {"OLVIRA", 4}}) {
        // Each record is opened with append, filled and then stored with post.
        view.append();
        view.setString(cd, code);
        view.setFloat(caixa, value);
        view.post();
    }
    view.setFilter("cd = 'ALVEDO'");
    view.setFiltered(true);
    const StoreRecords r = storeRecords(view);
    // Checks that both records exist before they are dereferenced below.
    ASSERT_TRUE(r[0] && r[6]);
    EXPECT_EQ(r[0]->number("caixaTotal"), 2);
    EXPECT_EQ(r[6]->number("caixaTotal"), 1)
        << "the first record of a store counts, as the panel's filter finds it";
    // Exactly two stores found means that LOJA9 was passed over and did not land in some other
    // store's place.
    EXPECT_EQ(std::count_if(r.begin(), r.end(), [](const auto& v) { return v.has_value(); }), 2);
}

// Two stores with values of opposite sign show whether numbers, colours and the consolidated sum
// survive the step from grid to sheet.
TEST_F(AllStoresRecords, SheetHoldsTheGridsNumbersSectionsAndName) {
    StoreRecords calc;
    calc[3] = record("CORVELO", {{"estoqueEntradas", -1234.5}, {"estoqueEntradasMoto", 1}});
    calc[4] = record("NARDELI", {{"estoqueEntradas", 0.25}});
    const AllStoresGrid g = computeAllStores(calc, {}, {kSep19, kAug31, false, 3});
    const AllStoresSheet sheet = allStoresSheet(g);
    const report::SheetLayout& s = sheet.layout;
    EXPECT_EQ(s.sheetName, "Todas as lojas");
    EXPECT_EQ(s.grid.columns(), kAllStoresColumns + 1);
    // Two rows come before the lines, so line i of the grid sits in sheet row i + 2 and the column
    // titles in row 1.
    EXPECT_EQ(s.grid.rows(), int(g.lines.size()) + 2);
    // Day and month are written without leading zeros and with hyphens, since a slash cannot be
    // part of a file name.
    EXPECT_EQ(allStoresExportName(g), "Balancete - Todas as lojas 19-9-2019.xlsx");
    // Finds a cell by where it starts, so a spanning cell is found only at its first column; null
    // means that the sheet has nothing there. The pointer refers to the layout's own cells.
    const auto at = [&](int row, int column) -> const report::SheetCell* {
        for (const report::SheetCell& c : s.cells)
            if (c.place.row == row && c.place.column == column) return &c;
        return nullptr;
    };
    ASSERT_TRUE(at(1, 9));
    EXPECT_EQ(at(1, 9)->text, "Consolidado");
    // Row 2 is the first section across the sheet in its colour; row 3 its first figure.
    ASSERT_TRUE(at(2, 0));
    EXPECT_EQ(at(2, 0)->text, "Estoque");
    EXPECT_EQ(at(2, 0)->place.columnSpan, kAllStoresColumns + 1);
    EXPECT_EQ(s.looks[std::size_t(at(2, 0)->look)].fill, report::Colour(0, 97, 48));
    EXPECT_EQ(at(3, 0)->text, "Entradas");
    EXPECT_EQ(at(4, 0)->text, "   Moto");
    // Column 0 holds the captions, so CORVELO at position 3 is in column 4 and the consolidated
    // value in column 9.
    const report::SheetCell* corvelo = at(3, 4);
    ASSERT_TRUE(corvelo && corvelo->isNumber);
    // The value must reach the sheet as a number and not as formatted text, so that a spreadsheet
    // can calculate with it.
    EXPECT_EQ(corvelo->number, -1234.5);
    EXPECT_TRUE(s.looks[std::size_t(corvelo->look)].number);
    EXPECT_EQ(s.looks[std::size_t(corvelo->look)].colour, report::Colour(255, 0, 0));
    // -1234.5 + 0.25, which a double holds exactly, so plain equality is enough.
    EXPECT_EQ(at(3, 9)->number, -1234.25);
    EXPECT_FALSE(at(3, 1)) << "a store without a record has no cell";
}

} // namespace
} // namespace sorvane

/*
 * Turns the balance records of two dates into a grid with one column per store, a consolidated
 * column and one line per panel figure. The records are first picked out of the memory tables by
 * store code, then the stores present are settled, and after that the panel's rows are walked in
 * order to emit section headings, figures and percentages. Consolidated cells are either sums over
 * the stores or ratios recalculated from summed parts, as the rule table decides. Line building
 * relies on the normalised records and presence flags, so those must be complete first.
 */
#include "dashboard/model/AllStores.h"

#include <algorithm>
#include <cmath>

#include "dashboard/model/BalanceRecord.h"
#include "platform/format/DateTime.h"
#include "platform/memtable/TMemTable.h"

namespace sorvane {

namespace {

using protocol::kStoreCount;

// The percentages are shares of the group's total billing; the indebtedness is the open
// payables' balance against stock, receivables and cash. The group's value of each is worked
// out again from the summed parts: the stores' percentages do not add up.
constexpr std::array<std::string_view, 3> kBilling{"faturamentoTotalGeral", "", ""};
// The parts are added together to form the denominator. Empty names are skipped by groupValue,
// which lets kBilling fill the same three slots with a single field.
constexpr std::array<std::string_view, 3> kAssets{"estoqueTotal", "receberTotal", "caixaTotal"};

// Fields not listed here fall back to a plain sum in consolidationRuleOf, so a new percentage
// field needs an entry or its stores' percentages would be added up. Keep the declared size equal
// to the number of entries: a shorter list still compiles and leaves blank rules at the end.
constexpr std::array<ConsolidationRule, 22> kRules{{
    {"perFaturamentoBike", Consolidation::Ratio, "faturamentoBike", kBilling},
    {"perFaturamentoPecasBike", Consolidation::Ratio, "faturamentoPecasBike", kBilling},
    {"perFaturamentoBorrachasBike", Consolidation::Ratio, "faturamentoBorrachasBike", kBilling},
    {"perFaturamentoMoto", Consolidation::Ratio, "faturamentoMoto", kBilling},
    {"perFaturamentoPecasMoto", Consolidation::Ratio, "faturamentoPecasMoto", kBilling},
    {"perFaturamentoBorrachasMoto", Consolidation::Ratio, "faturamentoBorrachasMoto", kBilling},
    {"perFaturamentoTotalGeral", Consolidation::Ratio, "faturamentoTotalGeral", kBilling},
    {"perFaturamentoNo", Consolidation::Ratio, "faturamentoNo", kBilling},
    {"perFaturamento40", Consolidation::Ratio, "faturamento40", kBilling},
    {"perFaturamento50", Consolidation::Ratio, "faturamento50", kBilling},
    {"perFaturamento70", Consolidation::Ratio, "faturamento70", kBilling},
    {"perFaturamento80", Consolidation::Ratio, "faturamento80", kBilling},
    {"perSaldoLiquido", Consolidation::Ratio, "saldoLiquido", kBilling},
    {"perSaldoCredito", Consolidation::Ratio, "saldoCredito", kBilling},
    {"perSaldoJuros", Consolidation::Ratio, "saldoJuros", kBilling},
    {"perSaldoRendAplicacoes", Consolidation::Ratio, "saldoRendAplicacoes", kBilling},
    {"perSaldoDespesasSim", Consolidation::Ratio, "saldoDespesasSim", kBilling},
    {"perSaldoPerdido", Consolidation::Ratio, "saldoPerdido", kBilling},
    {"perSaldoMercadoriaAvariada", Consolidation::Ratio, "saldoMercadoriaAvariada", kBilling},
    {"perSaldoSubTotal", Consolidation::Ratio, "saldoSubTotal", kBilling},
    {"perSaldoLucro", Consolidation::Ratio, "saldoLucro", kBilling},
    {"saldoEndividadmento", Consolidation::Ratio, "saldoTotal", kAssets},
}};

// Money figures are whole cents: the group's sum is taken to the cent, so that it is the
// number its text shows (a workbook cell holds 1234.56, not 1234.5600000000002).
double toCents(double v) {
    return std::round(v * 100.0) / 100.0;
}

// A record field's position, resolved once per rule use; a rule naming no field is a fault of
// the table above, caught by its tests.
std::size_t fieldAt(std::string_view name) {
    // The result indexes a record's numbers directly and the cast checks nothing, so the name must
    // be one that balanceFieldIndex knows.
    return std::size_t(balanceFieldIndex(name));
}

// The group's value of a field over the records at hand; none where it means nothing.
std::optional<double> groupValue(const ConsolidationRule& rule, const StoreRecords& records) {
    // Stores without a record are skipped, so with no records at all the sum is 0 rather than
    // empty.
    const auto sum = [&records](std::string_view field) {
        double s = 0;
        const std::size_t f = fieldAt(field);
        for (const auto& r : records)
            if (r) s += r->numbers[f];
        return toCents(s);
    };
    if (rule.how == Consolidation::Sum) return sum(rule.field);
    double below = 0;
    for (const std::string_view part : rule.denominator)
        if (!part.empty()) below += sum(part);
    // Tested to the cent because adding parts of opposite sign can leave a tiny binary remainder:
    // 0.10 + 0.20 - 0.30 is not exactly 0, and dividing by it would give an enormous percentage.
    if (toCents(below) == 0) return std::nullopt;
    // With billings of 1000 and 3000 and parts of 100 and 900, the stores show 10 and 30 percent,
    // while the group gets 1000 * 100 / 4000 = 25.
    return sum(rule.numerator) * 100.0 / below;
}

// Without a value the cell keeps its default state, which is how a meaningless ratio differs from
// a real zero. The text is made before the colour because figureColour works from the text.
AllStoresCell cell(std::optional<double> value, const PanelRow& row, bool percentage,
                   const RegionalSettings& rs) {
    AllStoresCell c;
    if (!value) return c;
    c.value = value;
    c.text = figureText(*value, rs);
    c.colour = percentage ? kPercentPurple : figureColour(row, c.text);
    return c;
}

std::string heading(const DashboardInputs& in, const RegionalSettings& rs) {
    std::string out(kAllStoresChoice);
    out += " em " + formatShortDate(in.calculation, rs);
    if (in.comparing) out += " comparado a " + formatShortDate(in.comparison, rs);
    return out;
}

} // namespace

std::span<const ConsolidationRule> consolidationRules() {
    return kRules;
}

// A linear search through the table; an unlisted field yields a Sum rule with no numerator or
// denominator.
ConsolidationRule consolidationRuleOf(std::string_view field) {
    for (const ConsolidationRule& r : kRules)
        if (r.field == field) return r;
    return ConsolidationRule{field, Consolidation::Sum, {}, {}};
}

// Builds an array indexed by store position. An inactive view or one without the "cd" column gives
// no records, and rows whose code matches no known store are ignored. When a code occurs twice,
// the first row wins.
StoreRecords storeRecords(const TMemTable& view) {
    StoreRecords out;
    if (!view.active()) return out;
    const int cd = view.findFieldIndex("cd");
    if (cd < 0) return out;
    for (int row = 0; row < view.storedRowCount(); ++row) {
        const std::string_view code = view.textViewAt(row, cd);
        for (const protocol::Store& s : protocol::kStores)
            if (s.code == code && !out[std::size_t(s.position)])
                out[std::size_t(s.position)] = balanceValuesAt(view, row);
    }
    return out;
}

std::string percentageCaption(std::string_view caption) {
    return std::string(caption) + " (%)";
}

AllStoresGrid computeAllStores(const StoreRecords& calculation, const StoreRecords& comparison,
                               const DashboardInputs& inputs, const RegionalSettings& rs) {
    AllStoresGrid grid;
    grid.comparing = inputs.comparing;
    grid.calculation = inputs.calculation;
    grid.comparison = inputs.comparison;
    grid.heading = heading(inputs, rs);
    grid.columnTitles[0] = std::string(kCaptionTitle);
    for (const protocol::Store& s : protocol::kStores) {
        grid.columnTitles[std::size_t(s.position) + 1] = std::string(s.caption);
        const std::size_t i = std::size_t(s.position);
        // A record found on the comparison date alone counts only in comparison mode.
        grid.storePresent[i] = calculation[i].has_value() || (inputs.comparing && comparison[i].has_value());
    }
    grid.columnTitles[kAllStoresColumns] = std::string(kConsolidatedTitle);

    // Each date's records of the stores in use; in comparison mode a store present on one date
    // only counts as zeros on the other, as the panel reads it.
    static const BalanceValues zeros{};
    StoreRecords calc, comp;
    for (std::size_t i = 0; i < std::size_t(kStoreCount); ++i) {
        if (!grid.storePresent[i]) continue;
        // From here a present store has a record in calc, and in comp when comparing, which is
        // what allows fill to dereference them after testing storePresent alone.
        calc[i] = calculation[i] ? *calculation[i] : zeros;
        if (inputs.comparing) comp[i] = comparison[i] ? *comparison[i] : zeros;
    }
    const bool any =
        std::any_of(grid.storePresent.begin(), grid.storePresent.end(), [](bool b) { return b; });

    // Fills one line's cells for a field. A store's cell takes the field straight from its record,
    // even for percentages; only the consolidated cell goes through the rules.
    const auto fill = [&](AllStoresLine& line, const PanelRow& row, std::string_view field, bool percentage) {
        const std::size_t f = fieldAt(field);
        for (std::size_t i = 0; i < std::size_t(kStoreCount); ++i) {
            if (!grid.storePresent[i]) continue;
            // A store with 80.00 on the comparison date and no record on the calculation date
            // shows -80.00.
            const double v = calc[i]->numbers[f] - (inputs.comparing ? comp[i]->numbers[f] : 0.0);
            line.cells[i] = cell(v, row, percentage, rs);
        }
        // With no store present the consolidated cell stays empty; going on would show 0 for
        // summed fields.
        if (!any) return;
        const ConsolidationRule rule = consolidationRuleOf(field);
        std::optional<double> group = groupValue(rule, calc);
        if (group && inputs.comparing) {
            const std::optional<double> before = groupValue(rule, comp);
            // For ratios this is a difference in percentage points: 25 now against 20 before gives
            // 5. If either date has no meaningful ratio, the cell stays empty.
            group = before ? std::optional<double>(*group - *before) : std::nullopt;
            // Subtracting two amounts already rounded to the cent can bring back a binary
            // remainder, so the difference is rounded again.
            if (group && rule.how == Consolidation::Sum) group = toCents(*group);
        }
        line.cells[kConsolidatedColumn] = cell(group, row, percentage, rs);
    };

    const auto rows = panelRows();
    const auto sections = panelSections();
    grid.lines.reserve(rows.size() + sections.size() + std::size_t(kPercentageCount));
    // Starting at -1 makes the first row open its section. A heading is emitted whenever the
    // section changes, so rows of one section must be adjacent or its heading would repeat.
    int lastSection = -1;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const PanelRow& row = rows[r];
        if (int(row.section) != lastSection) {
            lastSection = int(row.section);
            // The section's enum value is used as the index, so panelSections must keep the same
            // order as the enum.
            const PanelSection& s = sections[std::size_t(row.section)];
            AllStoresLine head;
            head.kind = AllStoresLineKind::Section;
            head.section = s.id;
            head.caption = std::string(s.title);
            head.bold = true;
            head.captionColour = Rgb{255, 255, 255};
            head.fill = s.heading;
            grid.lines.push_back(std::move(head));
        }
        AllStoresLine line;
        line.kind = AllStoresLineKind::Figure;
        line.section = row.section;
        // A figure that is itself a percentage (the indebtedness) says so, as its "(%)" does in
        // the panel.
        line.caption = consolidationRuleOf(row.field).how == Consolidation::Ratio
                           ? percentageCaption(row.caption)
                           : std::string(row.caption);
        line.indent = row.indent;
        line.panelRow = int(r);
        line.bold = row.totalCaption() || (row.emphasis & kBold) != 0;
        line.captionColour = row.totalCaption() ? kTotalBlue : kBlack;
        // Passing false lets figureColour choose the colour, even for a figure that is itself a
        // ratio.
        fill(line, row, row.field, false);
        grid.lines.push_back(std::move(line));
        // Shares get their own line directly below their figure, in simple mode only. Both lines
        // carry the same panelRow, so kind is what tells them apart.
        if (row.hasPercentage() && !inputs.comparing) {
            AllStoresLine share;
            share.kind = AllStoresLineKind::Percentage;
            share.section = row.section;
            share.caption = percentageCaption(row.caption);
            share.indent = row.indent;
            share.panelRow = int(r);
            share.captionColour = kPercentPurple;
            fill(share, row, row.percentField, true);
            grid.lines.push_back(std::move(share));
        }
    }
    return grid;
}

AllStoresGrid allStoresGrid(const TMemTable& calculationView, const TMemTable& comparisonView,
                            const DashboardInputs& inputs, const RegionalSettings& rs) {
    // Outside comparison mode the comparison view is not read, and empty records stand in for it.
    return computeAllStores(storeRecords(calculationView),
                            inputs.comparing ? storeRecords(comparisonView) : StoreRecords{}, inputs, rs);
}

} // namespace sorvane

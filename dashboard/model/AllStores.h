#pragma once
// All stores side by side ("Todas as lojas"): every row of the dashboard panel under its
// section, with one column per store and the group's column "Consolidado", worked out from the
// balance answers the dashboard already holds (no request). Simple mode shows each store's
// figures and percentages; comparison mode each store's differences between the two dates and
// no percentages, as the panel does. No widgets: both windows show this grid.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dashboard/model/DashboardScreen.h"
#include "dashboard/model/PanelFigures.h"
#include "dashboard/model/PanelTable.h"
#include "platform/format/RegionalSettings.h"
#include "protocol/Stores.h"

namespace sorvane {

class TMemTable;

inline constexpr std::string_view kAllStoresChoice = "Todas as lojas";
inline constexpr std::string_view kAllStoresHint = "Mostrar as oito lojas lado a lado, com o consolidado";
inline constexpr std::string_view kConsolidatedTitle = "Consolidado";
inline constexpr std::string_view kCaptionTitle = "Conta";
inline constexpr int kAllStoresColumns = protocol::kStoreCount + 1; // the stores, then Consolidado
inline constexpr int kConsolidatedColumn = protocol::kStoreCount;

// How the group's value of a figure is worked out from the stores' records.
enum class Consolidation {
    Sum,   // the stores' values added (money: amounts, balances, positions)
    Ratio, // the summed numerator over the summed denominator, times 100; empty when the
           // denominator sums to zero, where no group value means anything
};

struct ConsolidationRule {
    std::string_view field;
    Consolidation how = Consolidation::Sum;
    std::string_view numerator;                  // Ratio: the money field above the line
    std::array<std::string_view, 3> denominator; // Ratio: the money fields below it ("" unused)
};

// The figures of the panel whose group value is not the sum of the stores' values, with the
// parts they are recomputed from, as the balance computes them for one store. Every other
// figure of the panel is a sum.
std::span<const ConsolidationRule> consolidationRules();
// The rule of a record field: its entry in consolidationRules(), or Sum.
ConsolidationRule consolidationRuleOf(std::string_view field);

// Each store's record in a balance view, whatever the view's filter: the first record whose
// `cd` is the store's code; none when the answer holds no record of the store.
using StoreRecords = std::array<std::optional<BalanceValues>, protocol::kStoreCount>;
StoreRecords storeRecords(const TMemTable& view);

struct AllStoresCell {
    std::optional<double> value; // none: the cell is empty
    std::string text;            // the value with the figure pattern
    Rgb colour;
};

enum class AllStoresLineKind { Section, Figure, Percentage };

struct AllStoresLine {
    AllStoresLineKind kind = AllStoresLineKind::Figure;
    PanelSectionId section = kEstoque;
    std::string caption;     // the section's title, the row's caption, or "Caption (%)"
    int indent = 0;          // levels of indentation of the caption, as in the panel
    int panelRow = -1;       // index into panelRows(); -1 for a section line
    bool bold = false;       // the caption is bold (bold figures and "Total Geral")
    Rgb captionColour;       // black; the totals' blue; white on a section's heading colour
    std::optional<Rgb> fill; // a section line's heading colour
    std::array<AllStoresCell, kAllStoresColumns> cells{};
};

struct AllStoresGrid {
    std::array<std::string, kAllStoresColumns + 1> columnTitles; // "Conta", the stores, "Consolidado"
    std::array<bool, protocol::kStoreCount> storePresent{};      // the store has a record in use
    bool comparing = false;
    Date calculation{};
    Date comparison{};
    std::string heading; // "Todas as lojas em 19/09/2019" or "... comparado a ..."
    std::vector<AllStoresLine> lines;
};

// The grid of the records at hand. Simple mode: each store's own figures and percentages (as
// its record holds them) and the group's values by consolidationRules(). Comparison mode: each
// store's figure minus its figure on the comparison date (a record missing on one date counts
// as zeros, as in the panel), the group's value the same rule applied to each date's records,
// then subtracted; no percentage lines. A store without a record on either date in use has
// empty cells and adds nothing to the group.
AllStoresGrid computeAllStores(const StoreRecords& calculation, const StoreRecords& comparison,
                               const DashboardInputs& inputs,
                               const RegionalSettings& rs = regionalSettings());

// The same from the dashboard's two balance views (the comparison view read only in comparison
// mode).
AllStoresGrid allStoresGrid(const TMemTable& calculationView, const TMemTable& comparisonView,
                            const DashboardInputs& inputs, const RegionalSettings& rs = regionalSettings());

// "Bicicleta (%)": a percentage line's caption.
std::string percentageCaption(std::string_view caption);

} // namespace sorvane

/*
 * Adds up the total line's amounts over the rows the filter lets through and writes them with the
 * visible and stored row counts.
 */
#include "detail/model/FilteredTotal.h"

#include <vector>

#include "platform/format/NumberFormat.h"

namespace sorvane {

namespace {

constexpr std::string_view kCountPattern = "#,##0"; // row counts, grouped as amounts are

} // namespace

std::string filteredTotalLine(const DetailKind& kind, const TMemTable& table) {
    if (!table.filtered() || table.filter().empty()) return {};
    const int visible = table.recordCount();
    std::vector<int> fields;
    fields.reserve(kind.sums.size());
    // Fields are looked up once, before the row loop; sums[i] belongs to kind.sums[i], the order
    // formatTotalLine is given.
    for (const DetailSum& s : kind.sums)
        fields.push_back(detailSumField(kind, s.member));
    std::vector<double> sums(fields.size(), 0.0);
    for (int p = 0; p < visible; ++p) {
        // p is a place among the visible rows, while floatAt is given the row id behind it.
        const int row = table.visibleRowId(p);
        for (std::size_t i = 0; i < fields.size(); ++i)
            sums[i] += table.floatAt(row, fields[i]);
    }
    // One sum reads as the amount alone; several keep the total line's labels.
    std::string line = "Filtrado: ";
    line += sums.size() == 1 ? formatPattern(kTotalPattern, sums[0]) : formatTotalLine(kind, sums);
    line += " em " + formatPattern(kCountPattern, visible) + " de " +
            formatPattern(kCountPattern, table.storedRowCount()) + " linhas";
    return line;
}

} // namespace sorvane

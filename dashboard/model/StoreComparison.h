#pragma once
// A panel figure across the eight stores, from the balance answers the dashboard already
// loaded (no request): a bar per store in the store table's order, a store without a record
// (or without the figure) a gap with its reason. In comparison mode each bar is what the
// panel shows for that store: the calculation date's figure minus the comparison date's.
#include <optional>
#include <string>
#include <string_view>

#include "dashboard/model/ChartData.h"
#include "platform/format/DateTime.h"
#include "platform/memtable/TMemTable.h"

namespace sorvane {

class DashboardModel;

// The figure of one store in a loaded balance view: its value, or why there is none.
struct StoreFigure {
    std::optional<double> value;
    std::string reason; // Portuguese, when there is no value
};

// Looks the store's record up by its code (field cd) among every loaded row, whatever the
// view's filter; the view's filter and current row are left as they are.
StoreFigure storeFigure(const TMemTable& view, int storePosition, std::string_view field, Date day);

// The chart of panel row `panelRow` for the eight stores. `comparison` null: simple mode.
// `loadFailure` is why the last refresh failed (empty when it did not): it is then the reason
// of every store without a record, since the answer never came.
ChartData compareStores(int panelRow, const TMemTable& calculation, Date calculationDay,
                        const TMemTable* comparison, Date comparisonDay, std::string_view loadFailure);

// The same from the dashboard's views, its side bar's mode and dates, and its last refresh.
ChartData compareStores(DashboardModel& model, int panelRow);

} // namespace sorvane

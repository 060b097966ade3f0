/*
 * Loads one date's balance records for all stores over a connection and narrows them to one store
 * by a filter on the rows already held. Changing store therefore needs no request, while changing
 * the date needs load.
 */
#include "dashboard/model/BalanceView.h"

#include "dashboard/model/BalanceRecord.h"
#include "platform/memtable/Filter.h"
#include "protocol/Routes.h"
#include "shell/StoreTable.h"

namespace sorvane {

namespace {
const std::string kRouteTemplate(protocol::kBalanceRoute);
const std::string kDateParam(protocol::kBalanceDateParam);
} // namespace

BalanceView::BalanceView(TVelmoraConnection& connection) : TVelmoraView(balanceFieldDefs()) {
    setConnection(&connection);
    Params().CreateParam(TParamDataType::WideString, "route").setAsString(kRouteTemplate);
    Params().CreateParam(TParamDataType::String, kDateParam).setAsString("2018-10-01");
}

void BalanceView::load(Date date) {
    emptyTable();
    Clear();
    // Clear has just nulled the parameters, so both are set again before Reload.
    Params().ParamByName("route").setAsString(kRouteTemplate);
    Params().ParamByName(kDateParam).setAsString(protocol::routeDate(date));
    Reload();
}

void BalanceView::filterToStore(int position) {
    const std::string text = storeFilterText(position);
    setFiltered(false);
    setFilter(text);
    setFiltered(true);
    // Moves only once the new filter is on, so the current row is one that passes it.
    first();
}

std::string storeFilterText(int position) {
    const std::string code = storeCodeAt(position);
    if (code.empty()) return {};
    return "cd = " + memtable::filterStringLiteral(code);
}

} // namespace sorvane

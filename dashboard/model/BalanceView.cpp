#include "dashboard/model/BalanceView.h"

#include "dashboard/BalanceRecord.h"
#include "platform/memtable/Filter.h"
#include "shell/StoreTable.h"

namespace sorvane {

namespace {
constexpr const char* kRouteTemplate = "balancete/:data";
}

BalanceView::BalanceView(TVelmoraConnection& connection) : TVelmoraView(balanceFieldDefs()) {
    setConnection(&connection);
    Params().CreateParam(TParamDataType::WideString, "route").setAsString(kRouteTemplate);
    Params().CreateParam(TParamDataType::String, "data").setAsString("2018-10-01");
}

void BalanceView::load(Date date) {
    emptyTable();
    Clear();
    Params().ParamByName("route").setAsString(kRouteTemplate);
    Params().ParamByName("data").setAsString(formatRouteDate(date));
    Reload();
}

void BalanceView::filterToStore(int position) {
    const std::string text = storeFilterText(position);
    setFiltered(false);
    setFilter(text);
    setFiltered(true);
    first();
}

std::string storeFilterText(int position) {
    const std::string code = storeCodeAt(position);
    if (code.empty()) return {};
    return "cd = " + memtable::filterStringLiteral(code);
}

} // namespace sorvane

#pragma once
// A balance view: a route-bound view holding the balance record's fields, on a connection,
// with the balance route and its date parameter. It loads every store's record of one date
// and filters them to one store. The dashboard's two views and the command-line report load
// the balance through it.
#include <string>

#include "client/Velmora.View.h"
#include "dashboard/model/PanelFigures.h"
#include "platform/format/DateTime.h"

namespace sorvane {

class BalanceView : public TVelmoraView {
public:
    // Open and empty, on `connection` (not owned), with the route "balancete/:data" and the
    // date parameter's stored value.
    explicit BalanceView(TVelmoraConnection& connection);

    // Replaces the rows by the records of every store for `date` (balancete/Y-M-D): removes
    // the rows, nulls the parameters, sets the route and the date text, reloads. A failure at
    // the service leaves the view empty; malformed records raise.
    void load(Date date);
    // Filters the rows to the store of a radio position (none: every row passes) and makes
    // the first row that passes current.
    void filterToStore(int position);
    // The current record's values (all zeros when no row passes).
    BalanceValues current() const { return currentBalanceValues(*this); }
};

// "cd = 'CODE'" for a store position, the code quoted as a filter text; empty for no store.
std::string storeFilterText(int position);

} // namespace sorvane

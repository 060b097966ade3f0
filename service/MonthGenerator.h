#pragma once
// The demo rows of one store and one month: items, orders, receivables, payables, cash,
// expenses and the ledger accounts, drawn from a seed made of the store and the month.
#include "service/Calendar.h"

namespace sorvane::service {
class Connection;
}

namespace sorvane::service::demo {

void generateMonth(Connection& db, int store, YearMonth ym);

// The time of day (seconds) at which the demo's figures of `day` were calculated; the same for
// every store and on every machine.
int calculationTime(Day day);

} // namespace sorvane::service::demo

#pragma once
// The 21 kinds of detail rows: the wire contract's kinds (protocol/DetailKinds.h), each with
// the query that selects a store's rows for a period.
//
// Query parameters: ?1 the store's position, ?2 the first day, ?3 the last day, ?4 the first
// day of the month before the first day's month.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/Json.h"
#include "protocol/DetailKinds.h"
#include "service/Calendar.h"

namespace sorvane::service {

class Connection;

struct Kind {
    std::string_view name;                           // "BalAjustes"
    std::string_view route;                          // "balajustes"
    std::span<const protocol::DetailMember> members; // the wire contract's members in order
    std::string query;                               // selects the members' columns in order
};

const std::vector<Kind>& kinds();
// By route name, letters A-Z compared without regard to case; nullptr when unknown.
const Kind* kindByRoute(std::string_view route);

// The filters shared by the detail queries and the balance figures, so that each figure is the
// sum of the rows of its kind.
namespace where {
// Item rows of one type for the store and period (alias i; products p, makers f, users u).
std::string items(int type);
// Receivables ('R') or payables ('P') open on the last day (alias t).
std::string open(char nature);
// Orders dated in the period (alias o), and orders of the month before still pending when
// the period starts.
std::string ordersOfPeriod();
std::string ordersPending();
// Lot items delivered by the last day / still on the way then.
std::string lotsDelivered();
std::string lotsPending();
// Overdue cheques, bills and notes due in the period and unpaid on the last day.
std::string delinquent();
// Receivables written off as lost in the period.
std::string lost();
std::string cash();
std::string expenses();
} // namespace where

// Binds the four parameters of a detail or figure query.
struct Period {
    Day first = 0, last = 0;
    Day monthBeforeFirst() const;
};

// Writes the rows of a kind as a JSON array; returns their number.
std::size_t writeRows(Connection& db, const Kind& kind, int store, Period period, json::Writer& out);

std::string formatCents(long long cents); // "-1234,50"
std::string formatReal(double value);     // two decimals, comma

} // namespace sorvane::service

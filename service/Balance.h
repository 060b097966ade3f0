#pragma once
// The balance record: the 174 figures of a store for a day, computed from the stored detail
// rows (month to date for flows, the day's position for balances) so that every figure with
// a drill-down equals the sum of the rows the drill-down lists.
#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/json/Json.h"
#include "service/Calendar.h"

namespace sorvane::service {

class Connection;

struct BalanceRecord {
    int store = 0;
    Day day = 0;
    std::unordered_map<std::string, long long> cents; // money figures
    std::unordered_map<std::string, double> percent;  // the per* figures and saldoEndividadmento
    // A figure as a number (money in units, percentages as they are); 0 when unknown.
    double value(std::string_view field) const;
};

BalanceRecord computeBalance(Connection& db, int store, Day day);

// Writes one record as a JSON object with all members in order; `timeOfDay` in seconds.
// Returns where the text of "hora" (the time of day) starts in out's text.
std::size_t writeBalance(const BalanceRecord& record, int timeOfDay, json::Writer& out);

} // namespace sorvane::service

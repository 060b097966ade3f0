#pragma once
// The balance record: the 174 figures of a store for a day, computed from the stored detail
// rows (month to date for flows, the day's position for balances) so that every figure with
// a drill-down equals the sum of the rows the drill-down lists.
#include <array>
#include <cstddef>
#include <optional>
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
    // When the figures of a past day were calculated (seconds of the day), as stored with the
    // day's data; none for today and later, whose figures are calculated as they are asked for.
    std::optional<int> calculatedAt;
    // A figure as a number (money in units, percentages as they are); 0 when unknown.
    double value(std::string_view field) const;
};

BalanceRecord computeBalance(Connection& db, int store, Day day);

// Writes one record as a JSON object with all members in order. "hora" is the record's stored
// calculation time, or else `timeOfDay` (seconds). Returns where the text of "hora" starts in
// out's text when it is `timeOfDay` (the caller may stamp the time of sending there), and
// kStoredTime when the record carries its own.
inline constexpr std::size_t kStoredTime = std::size_t(-1);
std::size_t writeBalance(const BalanceRecord& record, int timeOfDay, json::Writer& out);

} // namespace sorvane::service

#pragma once
// Calendar arithmetic of the service on day numbers (days since 1970-01-01), which is also how
// dates are kept in the database, and the text forms the service reads and writes.
#include <optional>
#include <string>
#include <string_view>

namespace sorvane::service {

using Day = int; // days since 1970-01-01

struct YearMonth {
    int year = 0;
    int month = 0; // 1..12
    int index() const { return year * 12 + (month - 1); }
    static YearMonth fromIndex(int index) { return {index / 12, index % 12 + 1}; }
    friend bool operator==(const YearMonth&, const YearMonth&) = default;
};

Day dayFromCivil(int year, int month, int day);
void civilFromDay(Day d, int& year, int& month, int& day);
YearMonth yearMonthOf(Day d);
Day firstDayOf(YearMonth ym);
int daysInMonth(YearMonth ym);
int weekday(Day d); // 0 = Sunday
Day todayLocal();

// Route dates: year-month-day with or without leading zeros ("2019-9-01", "2019-09-18").
// nullopt when the text is not a valid calendar date.
std::optional<Day> parseRouteDate(std::string_view text);

std::string formatDate(Day d);                           // dd/mm/yyyy
std::string formatDateTime(long long secondsSinceEpoch); // dd/mm/yyyy hh:mm:ss
std::string formatTime(int secondsOfDay);                // hh:mm:ss

} // namespace sorvane::service

#pragma once
// Calendar dates and times of day as the core uses them, with their text forms under the
// regional settings. No time zones: every value is local.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "platform/format/RegionalSettings.h"

namespace sorvane {

using Date = std::chrono::year_month_day;
// Milliseconds since midnight, 0 .. 86'399'999.
using TimeOfDay = std::chrono::milliseconds;
// A local date and time, milliseconds since 1970-01-01 00:00 (no zone).
using DateTime = std::chrono::sys_time<std::chrono::milliseconds>;

Date today();   // the system's local date
DateTime now(); // the system's local date and time
Date addDays(Date d, int days);
DateTime combine(Date d, TimeOfDay t);
Date dateOf(DateTime dt);
TimeOfDay timeOf(DateTime dt);

// Route date text: year-month-day without leading zeros, 5 September 2019 -> "2019-9-5".
std::string formatRouteDate(Date d);

// Texts under the regional settings (defaults: the installed ones).
std::string formatShortDate(Date d, const RegionalSettings& rs = regionalSettings());
std::string formatLongTime(TimeOfDay t, const RegionalSettings& rs = regionalSettings());
std::string formatDateTime(DateTime dt, const RegionalSettings& rs = regionalSettings());

// Where day, month and year stand (0, 1 or 2) in a date written in the short date format:
// the order of their first letters in the format. nullopt when a letter is missing.
struct DateFieldOrder {
    int day, month, year;
};
std::optional<DateFieldOrder> shortDateFieldOrder(const RegionalSettings& rs = regionalSettings());

// Parsing follows the order of the short date format (day, month, year for Brazil) and the
// date separator; day and month take one or two digits, the year two or four. A time takes
// hours and minutes, optionally seconds and milliseconds. Surrounding blanks are ignored.
// nullopt when the text is not a valid date / time.
std::optional<Date> parseShortDate(std::string_view text, const RegionalSettings& rs = regionalSettings());
// The same reading with the separator and the order of the short date format worked out
// once, for reading many dates under one set of settings.
class ShortDateReader {
public:
    explicit ShortDateReader(const RegionalSettings& rs = regionalSettings());
    std::optional<Date> read(std::string_view text) const;

private:
    std::optional<Date> usualForm(std::string_view text) const;

    std::string separator_;
    std::optional<DateFieldOrder> order_;
    // The usual form (two-digit day and month, four-digit year) is read at fixed places when
    // the separator is one byte: where its parts and separators stand.
    char plainSeparator_ = 0;
    std::size_t dayAt_ = 0, monthAt_ = 0, yearAt_ = 0, firstSeparator_ = 0, secondSeparator_ = 0;
};

std::optional<TimeOfDay> parseTime(std::string_view text, const RegionalSettings& rs = regionalSettings());
// A date, optionally followed by a blank and a time.
std::optional<DateTime> parseDateTime(std::string_view text, const RegionalSettings& rs = regionalSettings());
// ISO 8601: "2019-09-18", "2019-09-18T10:20:30", optional fraction and zone suffix (ignored).
std::optional<DateTime> parseIsoDateTime(std::string_view text);

} // namespace sorvane

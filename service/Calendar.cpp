/*
 * Converts between day numbers and civil dates with std::chrono, and reads and writes the text
 * forms. The other functions build on dayFromCivil and civilFromDay, so the calendar rules sit in
 * one place.
 */
#include "service/Calendar.h"

#include <charconv>
#include <chrono>
#include <ctime>

namespace sorvane::service {

Day dayFromCivil(int year, int month, int day) {
    using namespace std::chrono;
    return sys_days{std::chrono::year{year} / std::chrono::month{unsigned(month)} /
                    std::chrono::day{unsigned(day)}}
        .time_since_epoch()
        .count();
}

void civilFromDay(Day d, int& year, int& month, int& day) {
    using namespace std::chrono;
    const year_month_day ymd{sys_days{days{d}}};
    year = int(ymd.year());
    month = int(unsigned(ymd.month()));
    day = int(unsigned(ymd.day()));
}

YearMonth yearMonthOf(Day d) {
    int y, m, dd;
    civilFromDay(d, y, m, dd);
    return {y, m};
}

Day firstDayOf(YearMonth ym) {
    return dayFromCivil(ym.year, ym.month, 1);
}

int daysInMonth(YearMonth ym) {
    // Going through the month index carries December into January of the next year.
    return firstDayOf(YearMonth::fromIndex(ym.index() + 1)) - firstDayOf(ym);
}

int weekday(Day d) {
    // The inner +7 keeps the remainder positive for days before 1970: day 0 gives 4 (Thursday) and
    // day -1 gives 3 (Wednesday).
    return int((d % 7 + 7 + 4) % 7);
} // 1970-01-01 was a Thursday

Day todayLocal() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return dayFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

namespace {
// Accepts digits only, without sign or spaces. The callers allow at most four digits, so v cannot
// overflow.
std::optional<int> number(std::string_view s, std::size_t minDigits, std::size_t maxDigits) {
    if (s.size() < minDigits || s.size() > maxDigits) return std::nullopt;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}
} // namespace

std::optional<Day> parseRouteDate(std::string_view text) {
    const auto a = text.find('-');
    if (a == std::string_view::npos) return std::nullopt;
    const auto b = text.find('-', a + 1);
    if (b == std::string_view::npos) return std::nullopt;
    const auto y = number(text.substr(0, a), 4, 4);
    const auto m = number(text.substr(a + 1, b - a - 1), 1, 2);
    const auto d = number(text.substr(b + 1), 1, 2);
    if (!y || !m || !d || *y < 1900 || *m < 1 || *m > 12 || *d < 1) return std::nullopt;
    // Must follow the month check, as daysInMonth needs a month from 1 to 12. It refuses
    // "2019-02-29", because that February has 28 days.
    if (*d > daysInMonth({*y, *m})) return std::nullopt;
    return dayFromCivil(*y, *m, *d);
}

namespace {
// Appends v at least `width` characters wide, zeros after the sign (printf's "%0*lld").
void appendPadded(std::string& out, long long v, int width) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    const int length = int(r.ptr - buf);
    const char* digits = buf;
    if (v < 0) {
        out += '-';
        ++digits;
    }
    // The width includes the sign: -5 at width 4 has length 2, so two zeros are added and "-005"
    // results.
    if (length < width) out.append(std::size_t(width - length), '0');
    out.append(digits, std::size_t(r.ptr - digits));
}

void appendDate(std::string& out, Day d) {
    int y, m, dd;
    civilFromDay(d, y, m, dd);
    appendPadded(out, dd, 2);
    out += '/';
    appendPadded(out, m, 2);
    out += '/';
    appendPadded(out, y, 4);
}

void appendTime(std::string& out, int s) {
    appendPadded(out, s / 3600, 2);
    out += ':';
    appendPadded(out, s / 60 % 60, 2);
    out += ':';
    appendPadded(out, s % 60, 2);
}
} // namespace

std::string formatDate(Day d) {
    std::string out;
    appendDate(out, d);
    return out;
}

std::string formatTime(int s) {
    std::string out;
    appendTime(out, s);
    return out;
}

std::string formatDateTime(long long secs) {
    // Rounds down for times before 1970, where plain division would round towards zero. Second -1
    // gives day -1 and leaves 86399, written as 31/12/1969 23:59:59.
    const Day d = Day(secs >= 0 ? secs / 86400 : (secs - 86399) / 86400);
    std::string out;
    out.reserve(19);
    appendDate(out, d);
    out += ' ';
    appendTime(out, int(secs - (long long)d * 86400));
    return out;
}

} // namespace sorvane::service

#include "service/Calendar.h"

#include <chrono>
#include <cstdio>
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
    return firstDayOf(YearMonth::fromIndex(ym.index() + 1)) - firstDayOf(ym);
}

int weekday(Day d) {
    return int((d % 7 + 7 + 4) % 7);
} // 1970-01-01 was a Thursday

Day todayLocal() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return dayFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

namespace {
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
    if (*d > daysInMonth({*y, *m})) return std::nullopt;
    return dayFromCivil(*y, *m, *d);
}

std::string formatDate(Day d) {
    int y, m, dd;
    civilFromDay(d, y, m, dd);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", dd, m, y);
    return buf;
}

std::string formatTime(int s) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
    return buf;
}

std::string formatDateTime(long long secs) {
    const Day d = Day(secs >= 0 ? secs / 86400 : (secs - 86399) / 86400);
    return formatDate(d) + " " + formatTime(int(secs - (long long)d * 86400));
}

} // namespace sorvane::service

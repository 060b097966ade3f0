/*
 * Converts between calendar values and text under the regional settings, and reads the local
 * clock. Formatting walks the format string in runs of equal characters and lets a callback
 * replace the runs it knows. Reading a short date goes through ShortDateReader, which works out
 * the field order and separator once and tries a fixed-position reading before a general one. The
 * date-time parsers split the text, read each half separately and join the halves with combine.
 * Text that does not parse gives nullopt rather than an exception.
 */
#include "platform/format/DateTime.h"

#include <algorithm>
#include <charconv>
#include <ctime>

#include "platform/format/Text.h"

namespace sorvane {

using namespace std::chrono;

namespace {

// Takes one clock reading and breaks it into local calendar fields; the fraction of the second,
// when asked for, comes from that same reading and not from a second call that might fall in the
// next second.
std::tm localNow(long* micros = nullptr) {
    const auto instant = system_clock::now();
    const std::time_t secs = system_clock::to_time_t(instant);
    std::tm tm{};
#ifdef _WIN32
    // The two platforms take these arguments in opposite orders. Both write into the caller's tm,
    // unlike std::localtime, whose result is shared storage.
    localtime_s(&tm, &secs);
#else
    localtime_r(&secs, &tm);
#endif
    if (micros)
        *micros =
            static_cast<long>(duration_cast<microseconds>(instant.time_since_epoch()).count() % 1000000);
    return tm;
}

// Accepts ASCII digits alone, so signs and blanks are refused. There is no overflow check: the
// callers here ask for at most four digits, and a larger maxLen would need one.
std::optional<int> digits(std::string_view s, std::size_t minLen, std::size_t maxLen) {
    if (s.size() < minLen || s.size() > maxLen) return std::nullopt;
    int v = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

// The width is a minimum: 7 with width 2 gives "07", while a number that is already longer is
// written whole.
void appendNumber(std::string& out, long v, std::size_t width) {
    std::string s = std::to_string(v);
    if (s.size() < width) out.append(width - s.size(), '0');
    out += s;
}

// Writes a format of letter runs (d, M, y, h, m, s, z) with everything else literal.
template <typename Value> std::string formatRuns(std::string_view format, Value value) {
    std::string out;
    for (std::size_t i = 0; i < format.size();) {
        const char c = format[i];
        std::size_t run = 1;
        while (i + run < format.size() && format[i + run] == c)
            ++run;
        // A callback that returns false must have written nothing, because the run is then copied
        // as literal text. "dd/MM/yyyy" arrives as the runs dd, /, MM, / and yyyy, and the two
        // slashes take this path.
        if (!value(out, c, run)) out.append(format.substr(i, run));
        i += run;
    }
    return out;
}

} // namespace

Date today() {
    const std::tm tm = localNow();
    // tm counts years from 1900 and months from 0, hence the two corrections.
    return Date{year{tm.tm_year + 1900}, month{static_cast<unsigned>(tm.tm_mon + 1)},
                day{static_cast<unsigned>(tm.tm_mday)}};
}

DateTime now() {
    long micros = 0;
    const std::tm tm = localNow(&micros);
    const Date d{year{tm.tm_year + 1900}, month{static_cast<unsigned>(tm.tm_mon + 1)},
                 day{static_cast<unsigned>(tm.tm_mday)}};
    // Microseconds are cut down to milliseconds, not rounded, so the fraction stays within 0 to
    // 999 and cannot carry into the seconds.
    return combine(d,
                   hours{tm.tm_hour} + minutes{tm.tm_min} + seconds{tm.tm_sec} + milliseconds{micros / 1000});
}

Date addDays(Date d, int n) {
    // Going through the serial day count makes month ends and leap years come out right: 31
    // January 2019 plus 1 is 1 February. A negative n goes back.
    return Date{sys_days(d) + days{n}};
}

DateTime combine(Date d, TimeOfDay t) {
    return DateTime{sys_days(d)} + t;
}

Date dateOf(DateTime dt) {
    // floor, unlike a plain duration_cast, rounds towards the past, so moments before 1970 keep
    // their own day: one millisecond before the epoch is 31 December 1969. timeOf uses the same
    // floor, which keeps its result from being negative.
    return Date{floor<days>(dt)};
}

TimeOfDay timeOf(DateTime dt) {
    return dt - floor<days>(dt);
}

std::string formatRouteDate(Date d) {
    return std::to_string(static_cast<int>(d.year())) + "-" +
           std::to_string(static_cast<unsigned>(d.month())) + "-" +
           std::to_string(static_cast<unsigned>(d.day()));
}

std::string formatShortDate(Date d, const RegionalSettings& rs) {
    return formatRuns(rs.shortDateFormat, [&](std::string& out, char c, std::size_t run) {
        switch (c) {
        case 'd':
            appendNumber(out, static_cast<unsigned>(d.day()), run >= 2 ? 2 : 1);
            return true;
        case 'M':
            appendNumber(out, static_cast<unsigned>(d.month()), run >= 2 ? 2 : 1);
            return true;
        case 'y':
            // One or two letters give the last two digits of the year, so 2005 becomes "05";
            // longer runs give at least four digits.
            if (run <= 2)
                appendNumber(out, static_cast<int>(d.year()) % 100, 2);
            else
                appendNumber(out, static_cast<int>(d.year()), 4);
            return true;
        default:
            return false;
        }
    });
}

std::string formatLongTime(TimeOfDay t, const RegionalSettings& rs) {
    const hh_mm_ss<milliseconds> hms{t};
    return formatRuns(rs.longTimeFormat, [&](std::string& out, char c, std::size_t run) {
        const std::size_t width = run >= 2 ? 2 : 1;
        switch (c) {
        // Both letters give the 24-hour value, so 15:00 is written with 15 under either.
        case 'h':
        case 'H':
            appendNumber(out, hms.hours().count(), width);
            return true;
        case 'm':
            appendNumber(out, hms.minutes().count(), width);
            return true;
        case 's':
            appendNumber(out, hms.seconds().count(), width);
            return true;
        case 'z':
            // Milliseconds take three digits whatever the run length; 50 ms must appear as "050"
            // to be read back as a fraction.
            appendNumber(out, hms.subseconds().count(), 3);
            return true;
        default:
            return false;
        }
    });
}

std::string formatDateTime(DateTime dt, const RegionalSettings& rs) {
    return formatShortDate(dateOf(dt), rs) + " " + formatLongTime(timeOf(dt), rs);
}

std::optional<DateFieldOrder> shortDateFieldOrder(const RegionalSettings& rs) {
    const std::string& f = rs.shortDateFormat;
    const auto pos = [&](char c) {
        const auto p = f.find(c);
        return p == std::string::npos ? f.size() : p;
    };
    const std::size_t pd = pos('d'), pm = pos('M'), py = pos('y');
    // A field's place is the number of fields that start before it. In "dd/MM/yyyy" the letters
    // first appear at 0, 3 and 6, giving ranks 0, 1 and 2; in "yyyy-MM-dd" day gets 2, month 1 and
    // year 0.
    const auto rank = [&](std::size_t p) { return int(p > pd) + int(p > pm) + int(p > py); };
    const DateFieldOrder order{rank(pd), rank(pm), rank(py)};
    if (order.day == order.month || order.month == order.year || order.day == order.year) return std::nullopt;
    return order;
}

// Prepares the fixed-place reading when the separator is a single byte that is not a digit. In
// other cases plainSeparator_ stays 0, which tells read to skip usualForm and compare the whole
// separator string instead.
ShortDateReader::ShortDateReader(const RegionalSettings& rs)
    : separator_(rs.dateSeparator.empty() ? std::string("/") : rs.dateSeparator),
      order_(shortDateFieldOrder(rs)) {
    if (separator_.size() != 1 || (separator_[0] >= '0' && separator_[0] <= '9') || !order_) return;
    plainSeparator_ = separator_[0];
    // Where the parts of the usual form dd/MM/yyyy (in the format's order) start.
    std::size_t length[3] = {};
    length[order_->day] = 2;
    length[order_->month] = 2;
    length[order_->year] = 4;
    // Each start adds the lengths before it and one byte per separator. dd/MM/yyyy gives 0, 3 and
    // 6 with separators at 2 and 5; yyyy-MM-dd gives 0, 5 and 8 with separators at 4 and 7.
    const std::size_t start[3] = {0, length[0] + 1, length[0] + length[1] + 2};
    dayAt_ = start[order_->day];
    monthAt_ = start[order_->month];
    yearAt_ = start[order_->year];
    firstSeparator_ = start[1] - 1;
    secondSeparator_ = start[2] - 1;
}

// Requires exactly ten characters and a nonzero plainSeparator_: the offsets are used without
// bounds checks, and read tests both before calling.
std::optional<Date> ShortDateReader::usualForm(std::string_view text) const {
    // The usual form, two-digit day and month and a four-digit year, at fixed places.
    const char* const c = text.data();
    const std::size_t d = dayAt_, m = monthAt_, y = yearAt_;
    // The cast makes characters below '0' wrap to large values, so one comparison tests both ends
    // of the digit range.
    const auto digitAt = [c](std::size_t at) { return static_cast<unsigned char>(c[at] - '0') <= 9; };
    if (c[firstSeparator_] != plainSeparator_ || c[secondSeparator_] != plainSeparator_ || !digitAt(d) ||
        !digitAt(d + 1) || !digitAt(m) || !digitAt(m + 1) || !digitAt(y) || !digitAt(y + 1) ||
        !digitAt(y + 2) || !digitAt(y + 3))
        return std::nullopt;
    const auto two = [c](std::size_t at) { return (c[at] - '0') * 10 + (c[at + 1] - '0'); };
    const Date date{year{two(y) * 100 + two(y + 2)}, month{static_cast<unsigned>(two(m))},
                    day{static_cast<unsigned>(two(d))}};
    // The digits may still name no real day, such as 31/02/2019; ok() knows month lengths and leap
    // years.
    if (!date.ok()) return std::nullopt;
    return date;
}

std::optional<Date> ShortDateReader::read(std::string_view text) const {
    if (!order_) return std::nullopt;
    // The usual form has no blanks at its ends: it is tried before trimming.
    if (text.size() == 10 && plainSeparator_)
        if (const auto date = usualForm(text)) return date;
    text = trimBlanks(text);
    // After trimming, ten characters of a valid date can only be the usual form.
    if (text.size() == 10 && plainSeparator_) return usualForm(text);
    // Three runs of up to four digits between the separators, in one pass.
    int value[3] = {};
    std::size_t length[3] = {};
    std::size_t i = 0;
    for (int part = 0; part < 3; ++part) {
        if (part > 0 && plainSeparator_) {
            if (i == text.size() || text[i] != plainSeparator_) return std::nullopt;
            ++i;
        } else if (part > 0) {
            if (text.substr(i, separator_.size()) != separator_) return std::nullopt;
            i += separator_.size();
        }
        const std::size_t start = i;
        // Stopping after four digits keeps the value at 9999 or less, so it cannot overflow; a
        // fifth digit then fails the separator test or the end-of-text test.
        for (; i < text.size() && i - start < 4 && text[i] >= '0' && text[i] <= '9'; ++i)
            value[part] = value[part] * 10 + (text[i] - '0');
        length[part] = i - start;
    }
    if (i != text.size()) return std::nullopt;
    const auto d = static_cast<std::size_t>(order_->day), m = static_cast<std::size_t>(order_->month),
               y = static_cast<std::size_t>(order_->year);
    if (length[d] < 1 || length[d] > 2 || length[m] < 1 || length[m] > 2 || length[y] < 1)
        return std::nullopt;
    int yearValue = value[y];
    // The century is chosen by length and value: "49" becomes 2049 and "50" becomes 1950, while a
    // year written "0049" has four digits and stays 49.
    if (length[y] <= 2) yearValue += yearValue < 50 ? 2000 : 1900;
    const Date date{year{yearValue}, month{static_cast<unsigned>(value[m])},
                    day{static_cast<unsigned>(value[d])}};
    if (!date.ok()) return std::nullopt;
    return date;
}

std::optional<Date> parseShortDate(std::string_view text, const RegionalSettings& rs) {
    // Works out the order and separator on each call; a loop over many dates should keep one
    // ShortDateReader.
    return ShortDateReader(rs).read(text);
}

std::optional<TimeOfDay> parseTime(std::string_view text, const RegionalSettings& rs) {
    text = trimBlanks(text);
    const std::string_view sep =
        rs.timeSeparator.empty() ? std::string_view(":") : std::string_view(rs.timeSeparator);
    std::string_view parts[3];
    std::size_t count = 0;
    for (;;) {
        // Three parts are already stored and text remains after another separator, so a fourth
        // field is refused before it could be written past the array.
        if (count == 3) return std::nullopt;
        const auto p = text.find(sep);
        parts[count++] = text.substr(0, p);
        if (p == std::string_view::npos) break;
        text.remove_prefix(p + sep.size());
    }
    if (count < 2) return std::nullopt;
    int ms = 0;
    if (count == 3) {
        const auto dot = parts[2].find_first_of(".,");
        if (dot != std::string_view::npos) {
            const auto frac = digits(parts[2].substr(dot + 1), 1, 3);
            if (!frac) return std::nullopt;
            ms = *frac;
            // The digits are a decimal fraction, so missing places are filled on the right: ".5"
            // is read as 5 and becomes 500 ms, ".05" becomes 50 ms.
            for (std::size_t k = parts[2].size() - dot - 1; k < 3; ++k)
                ms *= 10;
            parts[2] = parts[2].substr(0, dot);
        }
    }
    const auto h = digits(parts[0], 1, 2);
    const auto m = digits(parts[1], 1, 2);
    const auto s = count == 3 ? digits(parts[2], 1, 2) : std::optional<int>(0);
    // The upper bounds keep the result below 24 hours, the range of TimeOfDay; 24:00 and a leap
    // second 60 are refused.
    if (!h || !m || !s || *h > 23 || *m > 59 || *s > 59) return std::nullopt;
    return hours{*h} + minutes{*m} + seconds{*s} + milliseconds{ms};
}

std::optional<DateTime> parseDateTime(std::string_view text, const RegionalSettings& rs) {
    // Trimming must come before the search, or a leading blank would be taken for the one between
    // date and time.
    text = trimBlanks(text);
    const auto blank = text.find(' ');
    const auto d = parseShortDate(text.substr(0, blank), rs);
    if (!d) return std::nullopt;
    if (blank == std::string_view::npos) return combine(*d, TimeOfDay{0});
    const auto t = parseTime(text.substr(blank + 1), rs);
    if (!t) return std::nullopt;
    return combine(*d, *t);
}

std::optional<DateTime> parseIsoDateTime(std::string_view text) {
    text = trimBlanks(text);
    // The length test comes first because it makes the fixed indexes and the substr calls below
    // valid.
    if (text.size() < 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const auto y = digits(text.substr(0, 4), 4, 4);
    const auto mo = digits(text.substr(5, 2), 2, 2);
    const auto da = digits(text.substr(8, 2), 2, 2);
    if (!y || !mo || !da) return std::nullopt;
    const Date d{year{*y}, month{static_cast<unsigned>(*mo)}, day{static_cast<unsigned>(*da)}};
    if (!d.ok()) return std::nullopt;
    std::string_view rest = text.substr(10);
    if (rest.empty()) return combine(d, TimeOfDay{0});
    if (rest[0] != 'T' && rest[0] != 't' && rest[0] != ' ') return std::nullopt;
    rest.remove_prefix(1);
    // Drop a zone suffix: Z, +hh:mm, -hh:mm, +hhmm.
    const auto zone = rest.find_first_of("Zz+-");
    if (zone != std::string_view::npos) rest = rest.substr(0, zone);
    // Fixes the colon whatever the installed settings say. parseTime uses no other field of the
    // settings, so the rest can keep their defaults.
    static const RegionalSettings iso = [] {
        RegionalSettings r;
        r.timeSeparator = ":";
        return r;
    }();
    const auto t = parseTime(rest, iso);
    if (!t) return std::nullopt;
    return combine(d, *t);
}

} // namespace sorvane

/*
 * Pins down how dates and times are written and read, comparing each result with a calendar value
 * built from plain numbers. Settings are passed to the regional functions explicitly, so these
 * tests depend on no installed state. Unreadable text must come back as an empty optional, not as
 * a nearby date or as an exception. The same moment, 18 September 2019 at 10:20:30, then goes
 * through the regional and ISO forms and is split back into date and time.
 */
#include "platform/format/DateTime.h"

#include <gtest/gtest.h>

using namespace sorvane;
using namespace std::chrono;

namespace {

Date ymd(int y, unsigned m, unsigned d) {
    return Date{year{y}, month{m}, day{d}};
}

TEST(RouteDate, NoLeadingZeros) {
    EXPECT_EQ(formatRouteDate(ymd(2019, 9, 5)), "2019-9-5");
    EXPECT_EQ(formatRouteDate(ymd(2020, 1, 1)), "2020-1-1");
    EXPECT_EQ(formatRouteDate(ymd(2019, 12, 31)), "2019-12-31");
}

TEST(DayArithmetic, CrossesMonthsYearsAndLeapDays) {
    // A negative count goes backwards, here over both a month and a year boundary.
    EXPECT_EQ(addDays(ymd(2020, 1, 1), -1), ymd(2019, 12, 31));
    EXPECT_EQ(addDays(ymd(2019, 8, 30), 1), ymd(2019, 8, 31));
    // 2020 is a leap year, so 28 February is followed by the 29th. The next line takes the same
    // day in 2019 and must land on 1 March.
    EXPECT_EQ(addDays(ymd(2020, 2, 28), 1), ymd(2020, 2, 29));
    EXPECT_EQ(addDays(ymd(2019, 2, 28), 1), ymd(2019, 3, 1));
}

TEST(ShortDate, FormatsAndParsesUnderBrazilianSettings) {
    const auto br = RegionalSettings::brazilian();
    EXPECT_EQ(formatShortDate(ymd(2019, 9, 5), br), "05/09/2019");
    EXPECT_EQ(parseShortDate("05/09/2019", br), ymd(2019, 9, 5));
    EXPECT_EQ(parseShortDate("5/9/2019", br), ymd(2019, 9, 5));
    EXPECT_EQ(parseShortDate(" 18/09/19 ", br), ymd(2019, 9, 18));
    // This has the same length as "01/09/2019", so length alone cannot tell that the day has one
    // digit and a blank before it.
    EXPECT_EQ(parseShortDate(" 1/09/2019", br), ymd(2019, 9, 1)) << "ten characters with a blank";
    EXPECT_EQ(parseShortDate(" 01/09/2019 ", br), ymd(2019, 9, 1));
    EXPECT_EQ(parseShortDate("05/09/019", br), ymd(19, 9, 5)) << "only a two-digit year gets a century";
    // The century turns between 49 and 50: 49 is read as 2049 and 50 as 1950.
    EXPECT_EQ(parseShortDate("05/09/49", br), ymd(2049, 9, 5));
    EXPECT_EQ(parseShortDate("05/09/50", br), ymd(1950, 9, 5));
    // Covers days and months that do not exist, a foreign order, missing, empty or extra parts,
    // parts with too many digits, and signs, blanks or a hex prefix inside a part.
    for (const char* bad : {"31/02/2019", "2019-09-05", "05/09", "aa/09/2019", "", "05/13/2019", "1/1/12345",
                            "005/09/2019", "05//2019", "/09/2019", "05/09/", "05/09/2019/", "05/09/2019 x",
                            "5 /9/2019", "0x5/09/2019", "-5/09/2019"})
        EXPECT_EQ(parseShortDate(bad, br), std::nullopt) << bad;
}

TEST(ShortDate, FollowsTheOrderOfTheFormat) {
    RegionalSettings us;
    us.shortDateFormat = "M/d/yyyy";
    EXPECT_EQ(formatShortDate(ymd(2019, 9, 5), us), "9/5/2019");
    EXPECT_EQ(parseShortDate("9/5/2019", us), ymd(2019, 9, 5));
    RegionalSettings iso;
    iso.shortDateFormat = "yyyy-MM-dd";
    iso.dateSeparator = "-";
    EXPECT_EQ(formatShortDate(ymd(2019, 9, 5), iso), "2019-09-05");
    EXPECT_EQ(parseShortDate("2019-9-5", iso), ymd(2019, 9, 5));
    RegionalSettings spaced;
    spaced.shortDateFormat = "dd. MM. yyyy";
    spaced.dateSeparator = ". ";
    // The separator is matched as a whole, blank included, so the same date written with bare dots
    // on the next line is refused.
    EXPECT_EQ(parseShortDate("05. 09. 2019", spaced), ymd(2019, 9, 5));
    EXPECT_EQ(parseShortDate("05.09.2019", spaced), std::nullopt);
    const ShortDateReader reader(spaced);
    EXPECT_EQ(reader.read("5. 9. 2019"), ymd(2019, 9, 5)) << "a reader made once reads like parseShortDate";
}

TEST(Time, FormatsAndParses) {
    const auto br = RegionalSettings::brazilian();
    EXPECT_EQ(formatLongTime(hours{9} + minutes{5} + seconds{7}, br), "09:05:07");
    EXPECT_EQ(parseTime("09:05:07", br), hours{9} + minutes{5} + seconds{7});
    EXPECT_EQ(parseTime("9:05", br), hours{9} + minutes{5});
    // The fraction follows a dot even under Brazilian settings, whose decimal separator is a
    // comma; .5 becomes 500 milliseconds.
    EXPECT_EQ(parseTime("23:59:59.5", br), hours{23} + minutes{59} + seconds{59} + milliseconds{500});
    // Hours stop at 23 and minutes at 59, and a lone number is not taken as an hour.
    for (const char* bad : {"24:00:00", "12:60", "12", "ab:cd", ""})
        EXPECT_EQ(parseTime(bad, br), std::nullopt) << bad;
}

TEST(DateAndTime, ParsesRegionalAndIsoForms) {
    const auto br = RegionalSettings::brazilian();
    const auto expected = combine(ymd(2019, 9, 18), hours{10} + minutes{20} + seconds{30});
    EXPECT_EQ(parseDateTime("18/09/2019 10:20:30", br), expected);
    EXPECT_EQ(parseDateTime("18/09/2019", br), combine(ymd(2019, 9, 18), TimeOfDay{0}));
    // A good date does not rescue a bad time: the whole text is refused instead of falling back to
    // midnight as a date alone does.
    EXPECT_EQ(parseDateTime("18/09/2019 25:00", br), std::nullopt);
    EXPECT_EQ(formatDateTime(expected, br), "18/09/2019 10:20:30");
    EXPECT_EQ(parseIsoDateTime("2019-09-18T10:20:30"), expected);
    EXPECT_EQ(parseIsoDateTime("2019-09-18T10:20:30.000Z"), expected);
    // The offset is accepted but not applied. The clock time stays 10:20:30 as written, just as
    // with the Z above.
    EXPECT_EQ(parseIsoDateTime("2019-09-18T10:20:30-03:00"), expected);
    EXPECT_EQ(parseIsoDateTime("2019-09-18"), combine(ymd(2019, 9, 18), TimeOfDay{0}));
    EXPECT_EQ(parseIsoDateTime("2019-02-30"), std::nullopt);
    EXPECT_EQ(dateOf(expected), ymd(2019, 9, 18));
    EXPECT_EQ(timeOf(expected), hours{10} + minutes{20} + seconds{30});
}

} // namespace

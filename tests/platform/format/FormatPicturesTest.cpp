// Regional settings from the pictures Windows and Qt write.
#include <gtest/gtest.h>

#include "platform/format/FormatPictures.h"

using namespace sorvane;

// Quoted text, weekdays, eras and AM/PM marks drop out, while month names become MM and hours
// become hh. In "d 'de' MMMM 'de' yyyy" the quoted words go but the blanks around them stay, so
// the date separator is two blanks.
TEST(FormatPictures, DateAndTimePicturesBecomeTheSettingsFormats) {
    const struct {
        const char* date;
        const char* time;
        const char* shortDate; // expected
        const char* dateSeparator;
        const char* longTime;
        const char* timeSeparator;
    } cases[] = {
        {"dd/MM/yyyy", "HH:mm:ss", "dd/MM/yyyy", "/", "hh:mm:ss", ":"},
        {"M/d/yyyy", "h:mm:ss tt", "M/d/yyyy", "/", "hh:mm:ss", ":"},
        {"dd.MM.yy", "HH:mm:ss", "dd.MM.yy", ".", "hh:mm:ss", ":"},
        {"yyyy-MM-dd", "tt hh:mm:ss", "yyyy-MM-dd", "-", "hh:mm:ss", ":"},
        {"d 'de' MMMM 'de' yyyy", "HH'h'mm", "d  MM  yyyy", "  ", "hhmm", ""},
        {"dddd, d. MMMM yyyy", "H.mm.ss", "d. MM yyyy", ". ", "hh.mm.ss", "."},
        {"yyyy\xE5\xB9\xB4M\xE6\x9C\x88"
         "d\xE6\x97\xA5",
         "H:mm:ss", "yyyyMd", "", "hh:mm:ss", ":"},
        {"y/M/d g", "HH:mm:ss", "yy/M/d", "/", "hh:mm:ss", ":"},
    };
    for (const auto& c : cases) {
        // The decimal and thousand separators are held constant because only the date and time
        // pictures vary here.
        const RegionalSettings rs = regionalSettingsFromPictures(",", ".", c.date, c.time);
        EXPECT_EQ(rs.shortDateFormat, c.shortDate) << c.date;
        EXPECT_EQ(rs.dateSeparator, c.dateSeparator) << c.date;
        EXPECT_EQ(rs.longTimeFormat, c.longTime) << c.time;
        EXPECT_EQ(rs.timeSeparator, c.timeSeparator) << c.time;
    }
}

// "MMMM yyyy" has no day and "tt" has no clock field, so neither can serve as a format and the
// Brazilian one stands in.
TEST(FormatPictures, SeparatorsAsGivenAndIncompletePicturesKeepTheBrazilianOnes) {
    const RegionalSettings rs = regionalSettingsFromPictures("\xC2\xB7", "", "MMMM yyyy", "tt");
    EXPECT_EQ(rs.decimalSeparator, "\xC2\xB7");
    // An empty thousand separator counts as a given value and is kept, unlike an incomplete
    // picture.
    EXPECT_EQ(rs.thousandSeparator, "");
    const RegionalSettings br = RegionalSettings::brazilian();
    EXPECT_EQ(rs.shortDateFormat, br.shortDateFormat);
    EXPECT_EQ(rs.dateSeparator, br.dateSeparator);
    EXPECT_EQ(rs.longTimeFormat, br.longTimeFormat);
    EXPECT_EQ(regionalSettingsFromPictures(",", ".", "dd/MM/yyyy", "HH:mm:ss"), br);
}

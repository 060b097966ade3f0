// The regional settings Windows gives for a locale (GetLocaleInfoEx).
#include <gtest/gtest.h>

#include "platform/format/SystemRegionalSettings.h"

using namespace sorvane;

TEST(SystemRegionalSettings, TakenFromTheLocale) {
    const struct {
        const char* locale;
        const char* decimal;
        const char* thousand;
        const char* date; // nullptr: the locale data of systems differ (d.M.yyyy or dd.MM.yyyy)
        const char* dateSeparator;
        const char* time;
    } cases[] = {
        {"pt-BR", ",", ".", "dd/MM/yyyy", "/", "hh:mm:ss"},
        {"en-US", ".", ",", "M/d/yyyy", "/", "hh:mm:ss"},
        {"de-DE", ",", ".", nullptr, ".", "hh:mm:ss"},
    };
    for (const auto& c : cases) {
        const RegionalSettings rs = localeRegionalSettings(c.locale);
        EXPECT_EQ(rs.decimalSeparator, c.decimal) << c.locale;
        EXPECT_EQ(rs.thousandSeparator, c.thousand) << c.locale;
        if (c.date) {
            EXPECT_EQ(rs.shortDateFormat, c.date) << c.locale;
        }
        EXPECT_EQ(rs.dateSeparator, c.dateSeparator) << c.locale;
        EXPECT_EQ(rs.longTimeFormat, c.time) << c.locale;
    }
    EXPECT_EQ(localeRegionalSettings("pt-BR"), RegionalSettings::brazilian());
    EXPECT_EQ(localeRegionalSettings("xx-nao-existe"), RegionalSettings::brazilian());
    // The user's own settings are whole: every field filled.
    const RegionalSettings user = systemRegionalSettings();
    EXPECT_FALSE(user.decimalSeparator.empty());
    EXPECT_FALSE(user.shortDateFormat.empty());
    EXPECT_FALSE(user.longTimeFormat.empty());
}

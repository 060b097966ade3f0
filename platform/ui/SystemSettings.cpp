/*
 * Hands a locale's separators and date and time patterns, as UTF-8, to
 * regionalSettingsFromPictures; the system's locale is asked for again at each call, with nothing
 * cached here.
 */
#include "platform/ui/SystemSettings.h"

#include "platform/format/FormatPictures.h"

namespace sorvane::ui {

RegionalSettings regionalSettingsOf(const QLocale& locale) {
    return regionalSettingsFromPictures(locale.decimalPoint().toStdString(),
                                        locale.groupSeparator().toStdString(),
                                        locale.dateFormat(QLocale::ShortFormat).toStdString(),
                                        locale.timeFormat(QLocale::LongFormat).toStdString());
}

RegionalSettings systemRegionalSettings() {
    return regionalSettingsOf(QLocale::system());
}

} // namespace sorvane::ui

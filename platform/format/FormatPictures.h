#pragma once
// Regional settings from the system's own texts. Windows (GetLocaleInfoEx) and Qt (QLocale)
// both write date and time pictures with the letters d, M, y and h/H, m, s, quoted literal
// text in single quotes, and other letters for names and markers; this reads either.
#include <string_view>

#include "platform/format/RegionalSettings.h"

namespace sorvane {

// The settings for these separators and pictures. The pictures keep their day, month and
// year fields (hour, minute and second) and the separators between them: weekday names,
// AM/PM markers, eras, zone names and quoted text are dropped, month names become numbers,
// years take two or four digits and times the 24-hour clock with two digits per field. A
// picture without its three date fields (or without hours and minutes) keeps the Brazilian one.
RegionalSettings regionalSettingsFromPictures(std::string_view decimalSeparator,
                                              std::string_view thousandSeparator,
                                              std::string_view shortDatePicture,
                                              std::string_view longTimePicture);

} // namespace sorvane

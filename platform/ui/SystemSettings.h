#pragma once
// Regional format settings taken from a Qt locale (the system's by default): separators,
// short date and long time formats in the notation of RegionalSettings.
#include <QLocale>

#include "platform/format/RegionalSettings.h"

namespace sorvane::ui {

RegionalSettings regionalSettingsOf(const QLocale& locale);
RegionalSettings systemRegionalSettings();

} // namespace sorvane::ui

#pragma once
// The regional settings of Windows itself (the Windows build; the Linux build takes them from
// Qt's locale in platform/ui/SystemSettings).
#include <string_view>

#include "platform/format/RegionalSettings.h"

namespace sorvane {

// The user's settings in the Control Panel (GetLocaleInfoEx of the user's default locale).
RegionalSettings systemRegionalSettings();
// The settings of a named locale ("pt-BR", "en-US"); the Brazilian ones for an unknown name.
RegionalSettings localeRegionalSettings(std::string_view localeName);

} // namespace sorvane

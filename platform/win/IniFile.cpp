// The lookups of a read initialisation file (the same on every build).
#include "platform/win/IniFile.h"

#include "platform/format/Text.h"

namespace sorvane::win {

std::string IniFile::keyOf(std::string_view section, std::string_view key) {
    return asciiLower(section) + '\n' + asciiLower(key);
}

std::string IniFile::value(std::string_view section, std::string_view key, std::string_view fallback) const {
    auto v = value(section, key);
    return v ? *v : std::string(fallback);
}

} // namespace sorvane::win

// Regional settings from GetLocaleInfoEx: decimal and thousands separators, the short date
// picture and the long time picture.
#include "platform/format/SystemRegionalSettings.h"

#include <windows.h>

#include <optional>
#include <string>

#include "platform/format/FormatPictures.h"

namespace sorvane {

namespace {

// Asks twice: the first call returns the length in wide characters, terminating zero included, the
// second fills the buffer. nullopt means the query failed; an empty string is a real answer, such
// as no grouping character.
std::optional<std::string> localeText(const wchar_t* locale, LCTYPE item) {
    const int size = GetLocaleInfoEx(locale, item, nullptr, 0);
    if (size <= 0) return std::nullopt;
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    if (GetLocaleInfoEx(locale, item, text.data(), size) <= 0) return std::nullopt;
    text.resize(static_cast<std::size_t>(size - 1)); // without the terminating zero
    // WideCharToMultiByte treats a source length of 0 as an error, so the empty text returns
    // before it.
    if (text.empty()) return std::string();
    // The explicit length leaves the terminating zero out of the byte count, so `out` needs no
    // trimming.
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                          nullptr, nullptr);
    std::string out(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), bytes, nullptr,
                        nullptr);
    return out;
}

RegionalSettings settingsOf(const wchar_t* locale) {
    const auto decimal = localeText(locale, LOCALE_SDECIMAL);
    const auto thousand = localeText(locale, LOCALE_STHOUSAND);
    const auto date = localeText(locale, LOCALE_SSHORTDATE);
    const auto time = localeText(locale, LOCALE_STIMEFORMAT);
    // One failed item drops all four, so the result never mixes a locale's separators with
    // Brazilian formats.
    if (!decimal || !thousand || !date || !time) return RegionalSettings::brazilian();
    return regionalSettingsFromPictures(*decimal, *thousand, *date, *time);
}

} // namespace

RegionalSettings systemRegionalSettings() {
    return settingsOf(LOCALE_NAME_USER_DEFAULT);
}

RegionalSettings localeRegionalSettings(std::string_view localeName) {
    const std::wstring name(localeName.begin(), localeName.end()); // locale names are ASCII
    if (!IsValidLocaleName(name.c_str())) return RegionalSettings::brazilian();
    return settingsOf(name.c_str());
}

} // namespace sorvane

/*
 * Turns the system's date and time pictures into the simpler formats used by the regional
 * settings. Each picture is scanned once in runs of equal characters: field letters are normalized
 * and copied, and separators are held back until another field follows. The caller then takes each
 * converted picture as a whole or keeps the Brazilian one.
 */
#include "platform/format/FormatPictures.h"

#include <string>

#include "platform/format/Text.h"

namespace sorvane {

namespace {

struct Converted {
    std::string format;
    std::string separator; // the first separator between two fields
};

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

Converted convertPicture(std::string_view picture, bool isDate) {
    Converted out;
    // Separators wait here and are written just before the next field, so those after the last
    // field vanish. "yyyy. M. d." becomes "yyyy. M. d" with the separator ". ".
    std::string pendingSeparator;
    bool haveField = false;
    const std::string_view fields = isDate ? "dMy" : "hHms";
    for (std::size_t i = 0; i < picture.size();) {
        const char c = picture[i];
        if (c == '\'') { // quoted literal text
            const std::size_t close = picture.find('\'', i + 1);
            // An unclosed quote runs to the end of the picture, so the rest is dropped.
            i = close == std::string_view::npos ? picture.size() : close + 1;
            continue;
        }
        if (static_cast<unsigned char>(c) >= 0x80) {
            // Text outside ASCII in a picture is a name or a unit (年, 月): not a separator.
            const std::size_t len = utf8SequenceLength(picture, i);
            pendingSeparator.clear();
            // A length of 0 still advances one byte, which keeps the loop from standing still.
            i += len == 0 ? 1 : len;
            continue;
        }
        std::size_t run = 1;
        while (i + run < picture.size() && picture[i + run] == c)
            ++run;
        if (fields.find(c) != std::string_view::npos) {
            // H and h merge into one letter, since the output uses the 24-hour clock: "h:mm tt"
            // becomes "hh:mm".
            const char letter = c == 'H' ? 'h' : c;
            std::size_t count = run;
            if (isDate && letter == 'd' && count > 2) { // a weekday name, not the day
                i += run;
                continue;
            }
            if (isDate && letter == 'M' && count > 2) count = 2; // month names become numbers
            if (isDate && letter == 'y') count = count <= 2 ? 2 : 4;
            if (!isDate) count = 2;
            if (haveField) {
                out.format += pendingSeparator;
                if (out.separator.empty()) out.separator = pendingSeparator;
            }
            pendingSeparator.clear();
            out.format += std::string(count, letter);
            haveField = true;
        } else if (isAsciiLetter(c)) {
            // A marker also discards the separator before it, so the blank ahead of "tt" does not
            // reach the next field.
            pendingSeparator.clear(); // tt, AP, g, t ...
        } else if (haveField) {
            pendingSeparator += std::string(run, c);
        }
        i += run;
    }
    return out;
}

// Looks for the converted letters, so hours must be asked for as 'h'.
bool hasAll(const std::string& format, std::string_view letters) {
    for (const char c : letters)
        if (format.find(c) == std::string::npos) return false;
    return true;
}

} // namespace

RegionalSettings regionalSettingsFromPictures(std::string_view decimalSeparator,
                                              std::string_view thousandSeparator,
                                              std::string_view shortDatePicture,
                                              std::string_view longTimePicture) {
    RegionalSettings rs = RegionalSettings::brazilian();
    rs.decimalSeparator = std::string(decimalSeparator);
    rs.thousandSeparator = std::string(thousandSeparator);
    const Converted date = convertPicture(shortDatePicture, true);
    // Format and separator are replaced together or not at all, so a rejected picture cannot leave
    // a separator that disagrees with the format.
    if (hasAll(date.format, "dMy")) {
        rs.shortDateFormat = date.format;
        rs.dateSeparator = date.separator;
    }
    const Converted time = convertPicture(longTimePicture, false);
    // Seconds are not required: "HH:mm" is accepted as "hh:mm".
    if (hasAll(time.format, "hm")) {
        rs.longTimeFormat = time.format;
        rs.timeSeparator = time.separator;
    }
    return rs;
}

} // namespace sorvane

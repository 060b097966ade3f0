#include "platform/ui/SystemSettings.h"

#include <string>

namespace sorvane::ui {
namespace {

// Keeps the day, month and year fields (or hour, minute and second) of a Qt format and the
// separators between them; drops quoted text, AM/PM markers, zone names and weekday names.
struct Converted {
    std::string format;
    std::string separator;
};

Converted convertFormat(const QString& qtFormat, bool isDate) {
    Converted out;
    std::string pendingSeparator;
    bool haveField = false;
    const QString fields = isDate ? QStringLiteral("dMy") : QStringLiteral("hHms");
    for (qsizetype i = 0; i < qtFormat.size();) {
        const QChar c = qtFormat[i];
        if (c == u'\'') { // quoted literal
            qsizetype j = qtFormat.indexOf(u'\'', i + 1);
            i = j < 0 ? qtFormat.size() : j + 1;
            continue;
        }
        qsizetype run = 1;
        while (i + run < qtFormat.size() && qtFormat[i + run] == c)
            ++run;
        if (fields.contains(c)) {
            QChar letter = c == u'H' ? QChar(u'h') : c;
            int count = int(run);
            if (isDate && letter == u'd' && count > 2) { // weekday name: not a date field
                i += run;
                continue;
            }
            if (isDate && letter == u'M' && count > 2) count = 2; // month names become numbers
            if (isDate && letter == u'y') count = count <= 2 ? 2 : 4;
            if (!isDate) count = 2;
            if (haveField) {
                out.format += pendingSeparator;
                if (out.separator.empty()) out.separator = pendingSeparator;
            }
            pendingSeparator.clear();
            out.format += std::string(std::size_t(count), char(letter.toLatin1()));
            haveField = true;
        } else if (c.isLetter()) {
            pendingSeparator.clear(); // AP, t, etc.
        } else if (!c.isSpace() || haveField) {
            if (haveField) pendingSeparator += QString(run, c).toStdString();
        }
        i += run;
    }
    return out;
}

} // namespace

RegionalSettings regionalSettingsOf(const QLocale& locale) {
    RegionalSettings rs = RegionalSettings::brazilian();
    rs.decimalSeparator = locale.decimalPoint().toStdString();
    rs.thousandSeparator = locale.groupSeparator().toStdString();
    const Converted date = convertFormat(locale.dateFormat(QLocale::ShortFormat), true);
    if (date.format.find('d') != std::string::npos && date.format.find('M') != std::string::npos &&
        date.format.find('y') != std::string::npos) {
        rs.shortDateFormat = date.format;
        rs.dateSeparator = date.separator;
    }
    const Converted time = convertFormat(locale.timeFormat(QLocale::LongFormat), false);
    if (time.format.find('h') != std::string::npos && time.format.find('m') != std::string::npos) {
        rs.longTimeFormat = time.format;
        rs.timeSeparator = time.separator;
    }
    return rs;
}

RegionalSettings systemRegionalSettings() {
    return regionalSettingsOf(QLocale::system());
}

} // namespace sorvane::ui

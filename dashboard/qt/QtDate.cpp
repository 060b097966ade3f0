/*
 * Rebuilds a date from its year, month and day in either direction; no time or zone is involved.
 */
#include "dashboard/qt/QtDate.h"

namespace sorvane {

QDate toQDate(Date d) {
    return QDate(int(d.year()), int(unsigned(d.month())), int(unsigned(d.day())));
}

Date fromQDate(QDate d) {
    return Date{std::chrono::year(d.year()), std::chrono::month(unsigned(d.month())),
                std::chrono::day(unsigned(d.day()))};
}

} // namespace sorvane

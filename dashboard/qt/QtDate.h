#pragma once
// Dates between the core's calendar type and Qt's, at the widget boundary.
#include <QDate>

#include "platform/format/DateTime.h"

namespace sorvane {

QDate toQDate(Date d);
Date fromQDate(QDate d);

} // namespace sorvane

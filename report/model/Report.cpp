/*
 * Finds a report's objects by scanning them in order, with the non-const findObject deciding what
 * matches for all the lookups, and derives the printable area from paper and margins.
 */
#include "report/model/Report.h"

#include "platform/format/Text.h"

namespace sorvane::report {

ReportObject* Report::findObject(std::string_view name) {
    for (ReportObject& o : objects)
        if (equalsIgnoringAsciiCase(o.name, name)) return &o;
    return nullptr;
}

const ReportObject* Report::findObject(std::string_view name) const {
    // The cast only reuses the search above, which changes nothing.
    return const_cast<Report*>(this)->findObject(name);
}

ReportObject& Report::object(std::string_view name) {
    if (ReportObject* o = findObject(name)) return *o;
    throw ReportError("O objeto \"" + std::string(name) + "\" não existe no relatório.");
}

RectMm Report::printableArea() const {
    // With the default 297 by 210 sheet and margins of 10, the area is 277 by 190.
    return {margins.left, margins.top, paperSize.width - margins.right - margins.left,
            paperSize.height - margins.bottom - margins.top};
}

} // namespace sorvane::report

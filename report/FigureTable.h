#pragma once
// Which dashboard label fills which figure object of the balance report.
#include <span>

namespace sorvane::report {

struct FigureSource {
    const char* object;    // report object
    const char* label;     // dashboard label whose caption (and colour) it copies
    bool keepDesignColour; // true: the object keeps the template's colour
};

// The 145 value objects and 21 percentage objects, in printed order per column group.
std::span<const FigureSource> figureSources();

} // namespace sorvane::report

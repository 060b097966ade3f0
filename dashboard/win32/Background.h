#pragma once
// The dark green abstract picture behind the top bar and the side bar (Image8, Image1): drawn
// once at its design size and stretched over the area, as a designed bitmap would be.
#include <windows.h>

namespace sorvane {

void paintBackground(HDC dc, const RECT& area);

} // namespace sorvane

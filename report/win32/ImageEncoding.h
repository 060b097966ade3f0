#pragma once
// A bitmap of the program's own (a page, a chart) encoded as an image file's bytes by the
// Windows Imaging Component, in memory, for the safe whole-file write.
#include <string>

#include "report/win32/PageImage.h"

namespace sorvane::report {

enum class ImageFile { Jpeg, Png };

// The file's bytes, with `dpi` as the image's resolution (JPEG at the export's quality). Throws
// ExportError with the user's message when the system cannot encode it.
std::string encodeImage(const PageImage& image, ImageFile type, double dpi);

} // namespace sorvane::report

// The JPEG export: the sheet drawn by GDI into a bitmap at the export's resolution, encoded by
// the Windows Imaging Component into memory, then written whole.
#include "report/model/SafeWrite.h"
#include "report/win32/Exports.h"
#include "report/win32/ImageEncoding.h"
#include "report/win32/PageImage.h"

namespace sorvane::report {

std::string jpegDocument(const Report& report) {
    return encodeImage(renderPageImage(report, kJpegDpi), ImageFile::Jpeg, kJpegDpi);
}

void exportJpeg(const Report& report, const std::string& path) {
    checkTarget(path);
    writeWholeFile(path, jpegDocument(report));
}

} // namespace sorvane::report

#pragma once
// Whether a workbook file is whole: libxlsxwriter does not check the writes of its own
// scratch files, so a full disk can leave a part cut off inside an otherwise valid archive.
#include <QByteArray>

namespace sorvane::report {

// A zip archive written to its end whose members unpack to their recorded size and
// checksum, every XML part well formed.
bool completeWorkbook(const QByteArray& bytes);

} // namespace sorvane::report

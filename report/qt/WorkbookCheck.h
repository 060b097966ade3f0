#pragma once
// Reading back a workbook file libxlsxwriter wrote: whether it is whole (libxlsxwriter does not
// check the writes of its own scratch files, so a full disk can leave a part cut off inside an
// otherwise valid archive), and its parts, to be written again after a correction.
#include <QByteArray>
#include <optional>
#include <vector>

namespace sorvane::report {

struct WorkbookPart {
    QByteArray name; // path inside the archive
    QByteArray content;
};

// The parts in archive order of a zip archive written to its end whose members unpack to
// their recorded size and checksum, every XML part well formed; nullopt otherwise.
std::optional<std::vector<WorkbookPart>> workbookParts(const QByteArray& bytes);

inline bool completeWorkbook(const QByteArray& bytes) {
    return workbookParts(bytes).has_value();
}

} // namespace sorvane::report

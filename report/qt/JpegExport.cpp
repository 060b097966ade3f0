// The JPEG export: the sheet drawn into an image at the export's resolution.
#include <QBuffer>
#include <QImageWriter>

#include "report/qt/Exports.h"
#include "report/qt/Painter.h"
#include "report/qt/QtTypes.h"

namespace sorvane::report {

// Draws and encodes in memory; writeWholeFile runs only after the encoder has succeeded, so a
// failed encoding writes nothing to the target.
void exportJpeg(const Report& report, const QString& path) {
    const std::string target = toUtf8(path);
    checkTarget(target);
    const QImage image = renderImage(report, kJpegDpi);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(kJpegQuality);
    if (!writer.write(image))
        throw ExportError("Não foi possível gerar a imagem JPEG de \"" + nativePath(target) + "\" (" +
                          toUtf8(writer.errorString()) + ").");
    // The view carries its length because JPEG data contains zero bytes, and it borrows from
    // bytes, which outlives the call.
    writeWholeFile(target, std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

} // namespace sorvane::report

/*
 * Walks a zip archive in memory from its end record through the central directory and returns the
 * unpacked members, or nullopt at the first thing that does not fit. Each directory entry leads to
 * a local header and its data, which is copied or inflated, compared with the recorded checksum
 * and, for XML names, parsed to its end.
 */
#include "report/qt/WorkbookCheck.h"

#include <QXmlStreamReader>
#include <optional>
#include <zlib.h>

namespace sorvane::report {

namespace {

// Little-endian, at most four bytes: 0x16 0x00 read as two bytes gives 22.
quint32 le(const unsigned char* p, int bytes) {
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | p[i];
    return v;
}

// A raw deflate stream of exactly size bytes once inflated; empty when it is not one.
std::optional<QByteArray> inflateRaw(const unsigned char* data, quint32 packed, quint32 size) {
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    z_stream z{};
    // Negative window bits tell zlib to expect no header or trailer, as zip members have none.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return std::nullopt;
    z.next_in = const_cast<unsigned char*>(data);
    z.avail_in = packed;
    z.next_out = reinterpret_cast<unsigned char*>(out.data());
    z.avail_out = size;
    const int rc = inflate(&z, Z_FINISH);
    // Data that is too short leaves room in the buffer, and data that is too long does not reach
    // the stream's end.
    const bool whole = rc == Z_STREAM_END && z.avail_out == 0;
    inflateEnd(&z);
    if (!whole) return std::nullopt;
    return out;
}

} // namespace

std::optional<std::vector<WorkbookPart>> workbookParts(const QByteArray& bytes) {
    std::vector<WorkbookPart> parts;
    constexpr qsizetype kEnd = 22;
    const auto* base = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype total = bytes.size();
    if (total < kEnd) return std::nullopt;
    // The end record must be the last 22 bytes, so an archive with a trailing comment is refused.
    const unsigned char* end = base + total - kEnd;
    if (le(end, 4) != 0x06054b50u) return std::nullopt;
    const quint32 entries = le(end + 10, 2), dirSize = le(end + 12, 4), dirStart = le(end + 16, 4);
    // The directory must stop exactly where the end record starts: with 1000 bytes in total, a
    // start of 900 needs a size of 78. The sum is made in 64 bits so it cannot wrap.
    if (quint64(dirStart) + dirSize != quint64(total - kEnd) || entries == 0) return std::nullopt;
    qsizetype at = dirStart;
    for (quint32 i = 0; i < entries; ++i) {
        if (at + 46 > total - kEnd) return std::nullopt;
        const unsigned char* e = base + at;
        if (le(e, 4) != 0x02014b50u) return std::nullopt;
        const quint32 method = le(e + 10, 2), crc = le(e + 16, 4), packed = le(e + 20, 4),
                      size = le(e + 24, 4), nameLength = le(e + 28, 2),
                      skip = nameLength + le(e + 30, 2) + le(e + 32, 2), local = le(e + 42, 4);
        if (at + 46 + qsizetype(skip) > total - kEnd) return std::nullopt;
        const QByteArray name(reinterpret_cast<const char*>(e + 46), qsizetype(nameLength));
        at += 46 + skip;
        if (qsizetype(local) + 30 > total) return std::nullopt;
        const unsigned char* l = base + local;
        if (le(l, 4) != 0x04034b50u) return std::nullopt;
        // The local header has its own name and extra lengths, which may differ from the
        // directory's.
        const qsizetype data = qsizetype(local) + 30 + le(l + 26, 2) + le(l + 28, 2);
        if (data + qsizetype(packed) > qsizetype(dirStart)) return std::nullopt;
        std::optional<QByteArray> content;
        // Method 0 is stored and 8 is deflate; with another method content stays empty and the
        // archive is refused.
        if (method == 0 && packed == size)
            content = QByteArray(reinterpret_cast<const char*>(base + data), qsizetype(size));
        else if (method == 8)
            content = inflateRaw(base + data, packed, size);
        if (!content) return std::nullopt;
        if (crc32(0L, reinterpret_cast<const Bytef*>(content->constData()), uInt(content->size())) != crc)
            return std::nullopt;
        if (name.endsWith(".xml") || name.endsWith(".rels")) {
            QXmlStreamReader xml(*content);
            // The tokens are not used; reading to the end is what brings out errors.
            while (!xml.atEnd())
                xml.readNext();
            if (xml.hasError()) return std::nullopt;
        }
        parts.push_back({name, std::move(*content)});
    }
    return parts;
}

} // namespace sorvane::report

/*
 * Builds a zip archive in a string. add() compresses a member, appends its local header and bytes
 * to data_ and keeps an Entry with the checksum, sizes and offset; finish() copies data_ and
 * appends the central directory made from those entries. As finish() changes nothing, it can be
 * called again, and members can still be added afterwards. Numbers are written byte by byte
 * through put16 and put32.
 */
#include "report/model/ZipArchive.h"

#include <zlib.h>

#include "report/model/SafeWrite.h"

namespace sorvane::report {

namespace {

constexpr std::uint16_t kStored = 0, kDeflated = 8;
constexpr std::uint16_t kVersion = 20;     // 2.0: deflate
constexpr std::uint16_t kDosTime = 0;      // 00:00:00
// The fields are year since 1980, month and day: 0 << 9 | 1 << 5 | 1 is 0x21. Zero would mean
// month 0 and day 0, which is no date.
constexpr std::uint16_t kDosDate = 0x0021; // 1980-01-01

// Low byte first, as zip requires, whatever the machine's own byte order: 0x1234 becomes 34 12.
// Bits above the lowest 16 are dropped.
void put16(std::string& out, std::uint32_t v) {
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A raw deflate stream (no zlib header), as zip members hold.
std::string deflateRaw(std::string_view bytes, int level) {
    // Zeroed, so that zlib finds null allocators and uses its own.
    z_stream z{};
    // The negative window size is what asks zlib for a stream without header and trailer.
    if (deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw ExportError("Não foi possível compactar a planilha.");
    // deflateBound gives the largest size this stream can need, so a single deflate call with
    // Z_FINISH can take all the input. It has to follow the init because the bound depends on the
    // settings.
    std::string out(deflateBound(&z, uLong(bytes.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = uInt(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    // Released before the result is checked, so that the throw doesn't leak zlib's state.
    deflateEnd(&z);
    if (rc != Z_STREAM_END) throw ExportError("Não foi possível compactar a planilha.");
    return out;
}

} // namespace

void ZipArchive::add(std::string_view name, std::string_view bytes) {
    Entry e;
    e.name = name;
    e.size = std::uint32_t(bytes.size());
    // The checksum covers the original bytes, also when the member is stored deflated.
    e.crc = std::uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())));
    std::string packed = deflateRaw(bytes, level_);
    e.method = kDeflated;
    // A tie is stored too. An empty member ends up here: its deflate stream still takes a few
    // bytes, which is more than 0.
    if (packed.size() >= bytes.size()) {
        packed.assign(bytes);
        e.method = kStored;
    }
    e.packedSize = std::uint32_t(packed.size());
    // Taken before the header is appended, since the directory must point at the header and not at
    // the member's bytes.
    e.offset = std::uint32_t(data_.size());

    put32(data_, 0x04034b50);
    put16(data_, kVersion);
    put16(data_, 0); // flags
    put16(data_, e.method);
    put16(data_, kDosTime);
    put16(data_, kDosDate);
    put32(data_, e.crc);
    put32(data_, e.packedSize);
    put32(data_, e.size);
    put16(data_, std::uint32_t(e.name.size()));
    put16(data_, 0); // extra field
    data_ += e.name;
    data_ += packed;
    entries_.push_back(std::move(e));
}

std::string ZipArchive::finish() const {
    std::string out = data_;
    // The directory starts where the members end. With one member of a 5-byte name and 100 packed
    // bytes that is 30 + 5 + 100 = 135, and its directory entry takes 46 + 5 = 51 bytes.
    const std::uint32_t directory = std::uint32_t(out.size());
    for (const Entry& e : entries_) {
        put32(out, 0x02014b50);
        put16(out, kVersion); // made by
        put16(out, kVersion); // needed
        put16(out, 0);
        put16(out, e.method);
        put16(out, kDosTime);
        put16(out, kDosDate);
        put32(out, e.crc);
        put32(out, e.packedSize);
        put32(out, e.size);
        put16(out, std::uint32_t(e.name.size()));
        put16(out, 0); // extra field
        put16(out, 0); // comment
        put16(out, 0); // disk
        put16(out, 0); // internal attributes
        put32(out, 0); // external attributes
        put32(out, e.offset);
        out += e.name;
    }
    // Measured before the end record is appended, which doesn't count as part of the directory.
    const std::uint32_t directorySize = std::uint32_t(out.size()) - directory;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    // The count goes in twice, for this disk and for the whole archive; with a single disk they
    // are equal.
    put16(out, std::uint32_t(entries_.size()));
    put16(out, std::uint32_t(entries_.size()));
    put32(out, directorySize);
    put32(out, directory);
    put16(out, 0); // comment
    return out;
}

} // namespace sorvane::report

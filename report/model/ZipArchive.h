#pragma once
// A zip archive made in memory, as workbook files are: each member deflated (or stored when
// deflating does not make it smaller) with its checksum, then the central directory. The
// members carry a fixed date so that the same content always makes the same bytes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::report {

class ZipArchive {
public:
    // level: deflate's effort, 1 (fastest) to 9 (smallest, the default). A large table's
    // workbook takes the fast end: for 100 000 detail rows, nine times quicker for a file
    // half again as large.
    explicit ZipArchive(int level = 9) : level_(level) {}
    // Adds a member; name is a relative path with forward slashes.
    void add(std::string_view name, std::string_view bytes);
    // The archive with every member added so far.
    std::string finish() const;

private:
    struct Entry {
        std::string name;
        std::uint32_t crc = 0, size = 0, packedSize = 0;
        std::uint16_t method = 0;
        std::uint32_t offset = 0;
    };
    int level_;
    std::string data_; // the local headers and members
    std::vector<Entry> entries_;
};

} // namespace sorvane::report

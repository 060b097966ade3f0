#pragma once
// What the table's source files share about its storage: the column of one field's values,
// the parsed filter in force, and how dates and times are kept as numbers.
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/format/Text.h"
#include "platform/memtable/Filter.h"
#include "platform/memtable/NarrowInts.h"
#include "platform/memtable/NullFlags.h"
#include "platform/memtable/TMemTable.h"

namespace sorvane {

// One field's values for every row. Only the vector of the field's type is used.
//
// A String column's value r is told by entries[r]: kEmpty for the empty text; with kOwn set,
// the position in `text` of a value the column holds itself (its length as a base-128 number,
// then its bytes); otherwise the position in `source` of a value that a load found there
// unchanged: its bytes run up to the next '"' (the load refers only to texts without one
// that stand in the source followed by '"'), cut to the field's size on reading, so the
// texts of a loaded answer are not held twice, not even those longer than the field. Four
// bytes a row; a column's own texts are limited to 2 GiB (see roomForText).
struct TMemTable::Column {
    TFieldType type;
    memtable::NullFlags nulls;                 // which rows are null
    memtable::NarrowInts i32;                  // Integer; Date (day number); Time (milliseconds)
    std::vector<std::int64_t> i64;             // DateTime (milliseconds since 1970)
    std::vector<double> f64;                   // Float
    std::string text;                          // String: the column's own values (see above)
    std::vector<std::uint32_t> entries;        // String: one a row (see above)
    std::shared_ptr<const std::string> source; // String: the text that entries refer into
    std::size_t sourceCut = 0;                 // String: the field's size in characters (0: any)

    static constexpr std::uint32_t kEmpty = 0xFFFF'FFFFu;
    static constexpr std::uint32_t kOwn = 0x8000'0000u;
    static constexpr std::size_t kMaxText = 0x7FFF'0000u;

    explicit Column(TFieldType t) : type(t) {}

    void pushRow() {
        nulls.push_back(true);
        switch (type) {
        case TFieldType::Integer:
        case TFieldType::Date:
        case TFieldType::Time:
            i32.push_back(0);
            break;
        case TFieldType::DateTime:
            i64.push_back(0);
            break;
        case TFieldType::Float:
            f64.push_back(0);
            break;
        case TFieldType::String:
            entries.push_back(kEmpty);
            break;
        }
    }
    void popRow() {
        nulls.pop_back();
        switch (type) {
        case TFieldType::Integer:
        case TFieldType::Date:
        case TFieldType::Time:
            i32.pop_back();
            break;
        case TFieldType::DateTime:
            i64.pop_back();
            break;
        case TFieldType::Float:
            f64.pop_back();
            break;
        case TFieldType::String:
            dropOwnText(entries.back());
            entries.pop_back();
            break;
        }
    }
    // No rows; the storage stays for the rows of the next load.
    void clearRows() {
        nulls.clear();
        i32.clear();
        i64.clear();
        f64.clear();
        text.clear();
        entries.clear();
        source.reset();
    }
    std::string_view textAt(int row) const {
        const std::uint32_t e = entries[static_cast<std::size_t>(row)];
        if (e == kEmpty) return {};
        if (e & kOwn) {
            const char* p = text.data() + (e & ~kOwn);
            std::size_t size = 0;
            for (unsigned shift = 0;; shift += 7) {
                const auto byte = static_cast<unsigned char>(*p++);
                size |= static_cast<std::size_t>(byte & 0x7F) << shift;
                if (byte < 0x80) break;
            }
            return {p, size};
        }
        const char* p = source->data() + e;
        const void* end = std::memchr(p, '"', source->size() - e);
        const std::string_view value(p, static_cast<std::size_t>(static_cast<const char*>(end) - p));
        // No more bytes than the size: no more characters either, nothing to cut.
        return sourceCut == 0 || value.size() <= sourceCut ? value : utf8Prefix(value, sourceCut);
    }
    // Only the last row (the one being appended) is ever written.
    void setText(int row, std::string_view value) {
        std::uint32_t& e = entries[static_cast<std::size_t>(row)];
        dropOwnText(e);
        e = ownText(value);
    }
    // Appends the text of a new row (the loader's quick form of pushRow and setText).
    void appendText(std::string_view value) { entries.push_back(ownText(value)); }
    // Appends a new row whose text stands unchanged at `position` of source (see above).
    void appendSourceText(std::uint32_t position) { entries.push_back(position); }

private:
    std::uint32_t ownText(std::string_view value) {
        if (value.empty()) return kEmpty;
        roomForText(text.size(), value.size());
        const auto at = static_cast<std::uint32_t>(text.size());
        for (std::size_t n = value.size();; n >>= 7) {
            if (n < 0x80) {
                text.push_back(static_cast<char>(n));
                break;
            }
            text.push_back(static_cast<char>((n & 0x7F) | 0x80));
        }
        text.append(value);
        return at | kOwn;
    }
    // The last own value goes with its row.
    void dropOwnText(std::uint32_t e) {
        if (e != kEmpty && (e & kOwn)) text.resize(e & ~kOwn);
    }
    static void roomForText(std::size_t used, std::size_t more) {
        if (used > kMaxText || more > kMaxText - used) throw EMemTableError("A tabela está cheia.");
    }
};

// The parsed filter of a table.
struct TMemTable::FilterNode {
    std::unique_ptr<memtable::FilterNode> tree;
};

namespace memtable {

// Date columns hold day numbers (days since 1970-01-01), Time columns milliseconds since
// midnight, DateTime columns milliseconds since 1970-01-01 00:00.
inline constexpr std::int64_t kMsPerDay = 86'400'000;

inline Date dateFromDay(std::int64_t day) {
    return Date{std::chrono::sys_days{std::chrono::days{day}}};
}
inline std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

} // namespace memtable
} // namespace sorvane

#pragma once
// What the table's source files share about its storage: the column of one field's values,
// the parsed filter in force, and how dates and times are kept as numbers.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/memtable/Filter.h"
#include "platform/memtable/TMemTable.h"

namespace sorvane {

// One field's values for every row. Only the vector of the field's type is used.
struct TMemTable::Column {
    TFieldType type;
    std::vector<std::uint8_t> nulls; // 1 = null
    std::vector<std::int32_t> i32;   // Integer; Date (day number); Time (milliseconds)
    std::vector<std::int64_t> i64;   // DateTime (milliseconds since 1970)
    std::vector<double> f64;         // Float
    std::string text;                // String: the values one after another
    // String: value r is text[offsets[r], offsets[r + 1]). Four bytes a row: a column's texts
    // are limited to 4 GiB in all (see roomForText).
    std::vector<std::uint32_t> offsets{0};

    explicit Column(TFieldType t) : type(t) {}

    void pushRow() {
        nulls.push_back(1);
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
            offsets.push_back(static_cast<std::uint32_t>(text.size()));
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
            offsets.pop_back();
            text.resize(offsets.back());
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
        offsets.resize(1);
    }
    std::string_view textAt(int row) const {
        const auto r = static_cast<std::size_t>(row);
        return std::string_view(text).substr(offsets[r], offsets[r + 1] - offsets[r]);
    }
    // Only the last row (the one being appended) is ever written.
    void setText(int row, std::string_view value) {
        const auto r = static_cast<std::size_t>(row);
        roomForText(offsets[r], value.size());
        text.resize(offsets[r]);
        text.append(value);
        offsets[r + 1] = static_cast<std::uint32_t>(text.size());
    }
    // Appends the text of a new row (the loader's quick form of pushRow and setText).
    void appendText(std::string_view value) {
        roomForText(text.size(), value.size());
        text.append(value);
        offsets.push_back(static_cast<std::uint32_t>(text.size()));
    }
    static void roomForText(std::size_t used, std::size_t more) {
        if (more > kMaxText - used) throw EMemTableError("A tabela está cheia.");
    }
    static constexpr std::size_t kMaxText = 0xFFFF'FFFFu;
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

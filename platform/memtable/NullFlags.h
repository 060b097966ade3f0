#pragma once
// Which rows of a column are null. Most columns of a load hold no null at all, so the flags
// (one byte a row) are kept only from a column's first null row on: a column without nulls
// costs nothing a row, and a null met in row k costs a byte for each row from k.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sorvane::memtable {

class NullFlags {
public:
    std::size_t size() const { return rows_; }
    // Whether no row of the column can be null (the readers' quick path).
    bool none() const { return flags_.empty(); }
    bool operator[](std::size_t row) const { return row >= from_ && flags_[row - from_] != 0; }

    // The flags as they stand, for loops over many rows: held in registers, not reread
    // through the column on every row.
    struct View {
        const std::uint8_t* flags;
        std::size_t from;
        bool operator[](std::size_t row) const { return row >= from && flags[row - from] != 0; }
    };
    View view() const { return {flags_.data(), from_}; }

    void push_back(bool null) {
        if (null && flags_.empty()) from_ = rows_;
        if (!flags_.empty() || null) flags_.push_back(null ? 1 : 0);
        ++rows_;
    }
    void pop_back() {
        --rows_;
        if (flags_.empty()) return;
        flags_.pop_back();
        if (flags_.empty()) from_ = kNone;
    }
    void set(std::size_t row, bool null) {
        if (row < from_) { // also when none is held
            if (!null) return;
            holdFrom(row);
        }
        flags_[row - from_] = null ? 1 : 0;
        // A row appended null and then given its value (the table's append, then a setter)
        // gives its flag back when it was the only one held, so such columns stay without.
        if (!null && flags_.size() == 1) {
            flags_.clear();
            from_ = kNone;
        }
    }
    // Room for the flags of a load of `rows` rows, once the column holds some.
    void reserve(std::size_t rows) {
        if (!flags_.empty() && rows > from_) flags_.reserve(rows - from_);
    }
    // No rows; a block held stays for the flags of the next load.
    void clear() {
        flags_.clear();
        from_ = kNone;
        rows_ = 0;
    }

    static constexpr std::size_t kNone = ~std::size_t{0}; // `from` of a column without nulls

private:
    // Flags from `row` on (rows before stay not null).
    void holdFrom(std::size_t row) {
        if (flags_.empty())
            flags_.assign(rows_ - row, 0);
        else
            flags_.insert(flags_.begin(), from_ - row, 0);
        from_ = row;
    }

    std::vector<std::uint8_t> flags_; // rows from_.. rows_ - 1, 1 = null; empty: no null row
    std::size_t from_ = kNone;        // the first row held
    std::size_t rows_ = 0;
};

} // namespace sorvane::memtable

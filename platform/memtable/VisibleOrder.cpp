// The visible order of a table (the rows the filter lets through, in the order of the sort
// index), rebuilt lazily, and navigation over it.
#include <algorithm>
#include <numeric>

#include "platform/format/RegionalSettings.h"
#include "platform/format/Text.h"
#include "platform/memtable/Filter.h"
#include "platform/memtable/TMemTableStorage.h"

namespace sorvane {

// ---- Visible order -------------------------------------------------------------------------

void TMemTable::invalidateIndex() {
    // Only marks the order as stale. The rebuild waits for the next read, so several changes with
    // no read between them cost one rebuild.
    indexDirty_ = true;
}

void TMemTable::ensureIndex() const {
    if (indexDirty_) rebuildIndex();
}

void TMemTable::rebuildIndex() const {
    const memtable::FilterNode* tree = filtered_ && filterTree_ ? filterTree_->tree.get() : nullptr;
    // With no active filter and no sort field a position equals its row id, so no list is needed
    // and visible_ is emptied.
    identity_ = tree == nullptr && sortField_ < 0;
    if (identity_) {
        std::vector<std::uint32_t>().swap(visible_);
    } else {
        std::vector<std::uint32_t> rows(static_cast<std::size_t>(rows_));
        std::iota(rows.begin(), rows.end(), 0u);
        if (tree) evaluate(*tree, rows);
        if (sortField_ >= 0) sortVisible(rows);
        // Gives memory back only when much of it is idle: capacity 1000 with 100 rows left exceeds
        // 264 and shrinks, capacity 100 with 40 left does not exceed 144 and stays.
        if (rows.capacity() > 2 * rows.size() + 64) rows.shrink_to_fit();
        visible_ = std::move(rows);
    }
    // Cleared only after filter and sort have succeeded: an exception from either leaves the order
    // stale, and the next read tries again.
    indexDirty_ = false;
    const int n = identity_ ? rows_ : static_cast<int>(visible_.size());
    int pos = -1;
    // The cursor follows the row id, not the position: if row 7 moves from position 2 to 5 after a
    // new sort, curPos_ becomes 5.
    if (curRowId_ >= 0 && curRowId_ < rows_) {
        if (identity_)
            pos = curRowId_;
        else {
            const auto it =
                std::find(visible_.begin(), visible_.end(), static_cast<std::uint32_t>(curRowId_));
            if (it != visible_.end()) pos = static_cast<int>(it - visible_.begin());
        }
    }
    if (pos < 0 && n > 0) {
        // The current row is gone from view: the first visible row takes its place.
        pos = 0;
        bof_ = true;
        eof_ = false;
    }
    curPos_ = pos;
    curRowId_ = pos < 0 ? -1 : (identity_ ? pos : static_cast<int>(visible_[static_cast<std::size_t>(pos)]));
    if (n == 0) eof_ = bof_ = true;
}

int TMemTable::recordCount() const {
    ensureIndex();
    return identity_ ? rows_ : static_cast<int>(visible_.size());
}

int TMemTable::visibleRowId(int position) const {
    const int n = recordCount();
    if (position < 0 || position >= n)
        throw EMemTableError("Posição " + std::to_string(position) + " inexistente.");
    return identity_ ? position : static_cast<int>(visible_[static_cast<std::size_t>(position)]);
}

int TMemTable::currentRowId() const {
    return currentRowForRead();
}

int TMemTable::recNo() const {
    // A row being inserted counts as one past the last visible row.
    if (state_ == State::Insert) return recordCount() + 1;
    ensureIndex();
    return curPos_ + 1;
}

void TMemTable::moveTo(int pos) {
    curPos_ = pos;
    curRowId_ = pos < 0 ? -1 : visibleRowId(pos);
    cursorMoved();
}

void TMemTable::setRecNo(int recNo) {
    checkBrowseMode();
    const int n = recordCount();
    if (n == 0) return;
    // Out-of-range numbers go to the nearest end: with 10 rows, 0 gives position 0 and 99 gives
    // position 9.
    moveTo(std::clamp(recNo, 1, n) - 1);
    eof_ = bof_ = false;
}

void TMemTable::first() {
    checkBrowseMode();
    const int n = recordCount();
    bof_ = true;
    eof_ = n == 0;
    moveTo(n == 0 ? -1 : 0);
}

void TMemTable::last() {
    checkBrowseMode();
    const int n = recordCount();
    eof_ = true;
    bof_ = n == 0;
    // On an empty table n - 1 is -1, which moveTo takes as no current row.
    moveTo(n - 1);
}

void TMemTable::next() {
    checkBrowseMode();
    // recordCount also brings a stale order up to date, so curPos_ is current for the comparison
    // below.
    const int n = recordCount();
    if (curPos_ + 1 < n) {
        bof_ = eof_ = false;
        moveTo(curPos_ + 1);
    } else {
        // The cursor stays on the last row and only eof_ rises, so a loop that runs until eof_
        // handles the last row too.
        eof_ = true;
    }
}

void TMemTable::prior() {
    checkBrowseMode();
    const int n = recordCount();
    if (curPos_ > 0 && n > 0) {
        bof_ = eof_ = false;
        moveTo(curPos_ - 1);
    } else {
        bof_ = true;
    }
}

// ---- Filter and sort -----------------------------------------------------------------------

void TMemTable::setFilter(std::string_view expression) {
    auto tree = memtable::parseFilter(expression, defs_, regionalSettings()); // throws, nothing changed
    checkBrowseMode();
    filterText_ = std::string(expression);
    if (tree) {
        filterTree_ = std::make_unique<FilterNode>();
        filterTree_->tree = std::move(tree);
    } else {
        filterTree_.reset();
    }
    // A filter that is switched off does not affect the order; setFiltered invalidates it when the
    // filter is turned on.
    if (filtered_) {
        invalidateIndex();
        changed();
    }
}

void TMemTable::setFiltered(bool on) {
    if (on == filtered_) return;
    checkBrowseMode();
    filtered_ = on;
    invalidateIndex();
    changed();
}

// Takes a field name with an optional direction: "Nome:D" sorts descending, "Nome" or "Nome:A"
// ascending, and an empty name gives field -1, which means no sorting. Any other option throws
// before the sort settings change.
void TMemTable::setIndexFieldNames(std::string_view index) {
    std::string_view name = trimBlanks(index);
    bool descending = false;
    if (const auto colon = name.find(':'); colon != std::string_view::npos) {
        const std::string_view option = trimBlanks(name.substr(colon + 1));
        if (!equalsIgnoringAsciiCase(option, "D") && !equalsIgnoringAsciiCase(option, "A"))
            throw EMemTableError("Ordem de classificação inválida: '" + std::string(index) + "'.");
        descending = equalsIgnoringAsciiCase(option, "D");
        name = trimBlanks(name.substr(0, colon));
    }
    int field = -1;
    if (!name.empty()) field = fieldIndex(name); // throws, nothing changed
    checkBrowseMode();
    indexText_ = std::string(index);
    sortField_ = field;
    sortDescending_ = descending;
    invalidateIndex();
    changed();
}

} // namespace sorvane

/*
 * Holds a table's rows as one typed column per field and moves the table between the inactive,
 * browse and insert states. Append pushes a pending row onto the columns without counting it in
 * rows_; post counts it, cancel pops it. Code that replaces or empties the rows settles the cursor
 * and the index before it calls changed(). While controls are disabled, notices are only noted,
 * and the enableControls that ends the last disable sends them.
 */
#include "platform/memtable/TMemTable.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/format/RegionalSettings.h"
#include "platform/format/Text.h"
#include "platform/memtable/Filter.h"
#include "platform/memtable/FitRoom.h"
#include "platform/memtable/TMemTableStorage.h"

namespace sorvane {

std::string_view fieldTypeName(TFieldType type) {
    switch (type) {
    case TFieldType::Integer:
        return "inteiro";
    case TFieldType::Float:
        return "número";
    case TFieldType::Date:
        return "data";
    case TFieldType::Time:
        return "hora";
    case TFieldType::DateTime:
        return "data e hora";
    case TFieldType::String:
        return "texto";
    }
    return "?";
}

EFieldNotFound::EFieldNotFound(std::string_view fieldName)
    : EMemTableError("Campo '" + std::string(fieldName) + "' não encontrado.") {}

// ---- Construction and definitions --------------------------------------------------------

TMemTable::TMemTable() = default;

TMemTable::TMemTable(std::vector<TFieldDef> fieldDefs) {
    setFieldDefs(std::move(fieldDefs));
    state_ = State::Browse;
}

TMemTable::~TMemTable() {
    // Copied because a listener may remove itself while being told, which would upset a loop over
    // the member.
    const auto listeners = listeners_;
    for (TMemTableListener* l : listeners)
        l->tableDestroyed(*this);
}

// All names are checked before any member changes, so a refused definition leaves the table as it
// was. An accepted one discards the rows.
void TMemTable::setFieldDefs(std::vector<TFieldDef> fieldDefs) {
    std::vector<std::string> lower;
    for (const TFieldDef& d : fieldDefs) {
        std::string l = asciiLower(d.name);
        if (d.name.empty()) throw EMemTableError("Campo sem nome na definição da tabela.");
        if (std::find(lower.begin(), lower.end(), l) != lower.end())
            throw EMemTableError("Campo '" + d.name + "' definido mais de uma vez.");
        lower.push_back(std::move(l));
    }
    // The pending row goes with the columns below; left in Insert, a later post would count a row
    // that no column holds.
    if (state_ == State::Insert) state_ = State::Browse;
    defs_ = std::move(fieldDefs);
    lowerNames_ = std::move(lower);
    resetColumns();
    // The filter and the sort follow the new definitions when they still fit.
    if (filterTree_) {
        // The tree holds field indexes and converted values, so it is rebuilt from the text; if
        // that no longer parses, the filter is dropped.
        try {
            filterTree_->tree = memtable::parseFilter(filterText_, defs_, regionalSettings());
        } catch (const EFilterError&) {
            filterText_.clear();
            filterTree_.reset();
        }
    }
    if (sortField_ >= 0) {
        // The sort field is found again by name, as its index may have moved. Without a colon,
        // substr takes the whole text.
        const std::string name = indexText_.substr(0, indexText_.find(':'));
        sortField_ = findFieldIndex(name);
        if (sortField_ < 0) indexText_.clear(), sortDescending_ = false;
    }
    curRowId_ = -1;
    curPos_ = -1;
    eof_ = bof_ = true;
    invalidateIndex();
    changed();
}

void TMemTable::resetColumns() {
    columns_.clear();
    for (const TFieldDef& d : defs_)
        columns_.push_back(std::make_unique<Column>(d.type));
    rows_ = 0;
}

int TMemTable::findFieldIndex(std::string_view name) const {
    // Most lookups already match in case; the lower-case copy serves the rest.
    for (std::size_t i = 0; i < defs_.size(); ++i)
        if (defs_[i].name == name) return static_cast<int>(i);
    for (std::size_t i = 0; i < defs_.size(); ++i)
        if (equalsIgnoringAsciiCase(lowerNames_[i], name)) return static_cast<int>(i);
    return -1;
}

int TMemTable::fieldIndex(std::string_view name) const {
    const int i = findFieldIndex(name);
    if (i < 0) throw EFieldNotFound(name);
    return i;
}

TField TMemTable::field(int index) {
    checkField(index);
    return TField(*this, index);
}

void TMemTable::checkField(int field) const {
    if (field < 0 || field >= fieldCount())
        throw EMemTableError("Campo número " + std::to_string(field) + " inexistente.");
}

void TMemTable::checkRow(int row) const {
    // A pending row sits at index rows_: with 5 rows, 0 to 4 are valid, and 5 too during an
    // insert.
    const int stored = rows_ + (state_ == State::Insert ? 1 : 0);
    if (row < 0 || row >= stored) throw EMemTableError("Linha " + std::to_string(row) + " inexistente.");
}

// ---- Open state and rows -------------------------------------------------------------------

void TMemTable::open() {
    if (state_ != State::Inactive) return;
    resetColumns();
    state_ = State::Browse;
    curRowId_ = -1;
    eof_ = bof_ = true;
    invalidateIndex();
    changed();
}

void TMemTable::close() {
    if (state_ == State::Inactive) return;
    resetColumns();
    state_ = State::Inactive;
    curRowId_ = -1;
    eof_ = bof_ = true;
    invalidateIndex();
    changed();
}

void TMemTable::emptyTable() {
    emptyRows(false);
}

void TMemTable::takeRows(TMemTable& from) {
    if (!active() || !from.active()) throw EMemTableError("A tabela não está aberta.");
    // Pending rows are posted first, on both sides, so that rows_ agrees with what the columns
    // hold when they change hands.
    checkBrowseMode();
    from.checkBrowseMode();
    const auto sameField = [](const TFieldDef& a, const TFieldDef& b) {
        return a.name == b.name && a.type == b.type && a.size == b.size;
    };
    // Columns are swapped whole, so the fields must agree position by position, letter case of the
    // names included.
    if (!std::equal(defs_.begin(), defs_.end(), from.defs_.begin(), from.defs_.end(), sameField))
        throw EMemTableError("As tabelas não têm os mesmos campos.");
    columns_.swap(from.columns_);
    rows_ = std::exchange(from.rows_, 0);
    from.emptyRows(false); // the rows this table had
    curRowId_ = rows_ - 1;
    eof_ = bof_ = rows_ == 0;
    invalidateIndex();
    changed();
}

// Drops the rows, a pending one included, and leaves an open table open. With keepStorage the
// column objects stay for the next load; otherwise new ones replace them.
void TMemTable::emptyRows(bool keepStorage) {
    if (state_ == State::Inactive) return;
    if (keepStorage) {
        for (auto& c : columns_)
            c->clearRows();
        rows_ = 0;
    } else {
        resetColumns();
    }
    state_ = State::Browse;
    curRowId_ = -1;
    eof_ = bof_ = true;
    invalidateIndex();
    std::vector<std::uint32_t>().swap(visible_);
    changed();
}

using memtable::fitRoom;

void TMemTable::reserveRows(int rows) {
    if (rows <= rows_) return;
    // One extra, so an append begun on top of `rows` posted rows still fits.
    const auto n = static_cast<std::size_t>(rows) + 1;
    for (auto& c : columns_) {
        c->nulls.reserve(n);
        switch (c->type) {
        case TFieldType::Integer:
        case TFieldType::Date:
        case TFieldType::Time:
            c->i32.reserve(n);
            break;
        case TFieldType::DateTime:
            fitRoom(c->i64, n);
            break;
        case TFieldType::Float:
            fitRoom(c->f64, n);
            break;
        case TFieldType::String:
            fitRoom(c->entries, n);
            if (rows_ > 0) {
                // Estimates from the average so far, plus 5 percent and 64 bytes: 1,000 rows
                // holding 20,000 bytes and a request for 10,000 rows give 20 * 1.05 * 10,001 + 64
                // = 210,085 bytes.
                const double perRow = static_cast<double>(c->text.size()) / rows_;
                fitRoom(c->text, static_cast<std::size_t>(perRow * 1.05 * static_cast<double>(n)) + 64);
            }
            break;
        }
    }
}

// Does more than check: a pending row is posted, not refused.
void TMemTable::checkBrowseMode() {
    if (state_ == State::Insert) post();
}

void TMemTable::append() {
    if (state_ == State::Inactive) throw EMemTableError("A tabela não está aberta.");
    checkBrowseMode();
    if (rows_ == std::numeric_limits<std::int32_t>::max()) throw EMemTableError("A tabela está cheia.");
    for (auto& c : columns_)
        c->pushRow();
    state_ = State::Insert;
    cursorMoved();
}

void TMemTable::post() {
    if (state_ != State::Insert) return;
    // The values are already in the columns, so counting the row admits it. From 5 rows, rows_
    // becomes 6 and the cursor goes to row 5.
    ++rows_;
    state_ = State::Browse;
    curRowId_ = rows_ - 1;
    eof_ = bof_ = false;
    invalidateIndex();
    changed();
}

void TMemTable::cancel() {
    if (state_ != State::Insert) return;
    // The pending row never entered rows_ or curRowId_, so popping it is enough to return to the
    // former current row.
    for (auto& c : columns_)
        c->popRow();
    state_ = State::Browse;
    cursorMoved();
}

// ---- Attached controls ---------------------------------------------------------------------

void TMemTable::addListener(TMemTableListener* listener) {
    // Nulls and repeats are ignored, so no listener is told twice. The pointers are not owned and
    // must stay valid until removed.
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void TMemTable::removeListener(TMemTableListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void TMemTable::disableControls() {
    ++disableCount_;
}

void TMemTable::enableControls() {
    // Calls nest: after two disables only the second enable sends anything. A surplus call is
    // ignored.
    if (disableCount_ == 0) return;
    if (--disableCount_ > 0) return;
    const bool wasChanged = pendingChanged_, wasMoved = pendingCursor_;
    // Cleared before the calls, so that a listener that disables and enables again does not replay
    // them. changed() also reports the cursor, which covers a pending move.
    pendingChanged_ = pendingCursor_ = false;
    if (wasChanged)
        changed();
    else if (wasMoved)
        cursorMoved();
}

void TMemTable::changed() {
    if (disableCount_ > 0) {
        pendingChanged_ = true;
        return;
    }
    const auto listeners = listeners_;
    // Every listener learns of the new rows before any is told of the current one.
    for (TMemTableListener* l : listeners)
        l->tableChanged(*this);
    for (TMemTableListener* l : listeners)
        l->currentChanged(*this);
}

void TMemTable::cursorMoved() {
    if (disableCount_ > 0) {
        pendingCursor_ = true;
        return;
    }
    const auto listeners = listeners_;
    for (TMemTableListener* l : listeners)
        l->currentChanged(*this);
}

} // namespace sorvane

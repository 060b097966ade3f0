// Bulk loading: rows appended straight into the columns, the common texts of loads read by
// the same parsers as the table's setters without their per-call checks.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/format/DateTime.h"
#include "platform/format/NumberFormat.h"
#include "platform/format/RegionalSettings.h"
#include "platform/format/Text.h"
#include "platform/memtable/Filter.h"
#include "platform/memtable/TMemTableStorage.h"

namespace sorvane {

// The readers of the settings in force when the loader was made.
struct TMemTableLoader::Formats {
    DecimalReader decimals;
    ShortDateReader dates;

    explicit Formats(const RegionalSettings& rs) : decimals(rs), dates(rs) {}
};

inline TMemTable::Column& TMemTableLoader::column(int field) {
    if (static_cast<std::size_t>(field) >= columns_.size() || !inRow_) [[unlikely]]
        refuse(field);
    return *columns_[static_cast<std::size_t>(field)];
}

namespace {
// Value r of a column's vector: appended when the row's slot is not made yet, else replaced.
template <class Values, class T>
void putValue(memtable::NullFlags& nulls, Values& values, std::size_t r, T v) {
    if (nulls.size() == r) {
        values.push_back(v);
        nulls.push_back(false);
    } else {
        if constexpr (requires { values.set(r, v); })
            values.set(r, v);
        else
            values[r] = v;
        nulls.set(r, false);
    }
}
} // namespace

TMemTableLoader::TMemTableLoader(TMemTable& table, bool replaceRows)
    : table_(&table), formats_(std::make_unique<Formats>(regionalSettings())) {
    if (!table.active()) throw EMemTableError("A tabela não está aberta.");
    if (replaceRows)
        table.emptyRows(true);
    else
        table.checkBrowseMode();
    columns_.reserve(table.columns_.size());
    for (auto& c : table.columns_)
        columns_.push_back(c.get());
    firstRows_ = table.rows_;
}

TMemTableLoader::~TMemTableLoader() {
    try {
        finish();
    } catch (...) {
        // A control that fails on being told must not stop the unwinding of a load.
    }
}

void TMemTableLoader::refuse(int field) const {
    table_->checkField(field);
    throw EMemTableError("Nenhuma linha em inclusão: use append antes de atribuir valores.");
}

void TMemTableLoader::beginRow() {
    if (finished_) throw EMemTableError("A carga da tabela já terminou.");
    dropRow();
    if (table_->rows_ == std::numeric_limits<std::int32_t>::max())
        throw EMemTableError("A tabela está cheia.");
    inRow_ = true;
    table_->state_ = TMemTable::State::Insert; // the table's setters write this row
}

void TMemTableLoader::endRow() {
    if (!inRow_) return;
    const auto r = static_cast<std::size_t>(table_->rows_);
    for (TMemTable::Column* c : columns_)
        if (c->nulls.size() == r) c->pushRow(); // a field not set stays null
    ++table_->rows_;
    inRow_ = false;
    table_->state_ = TMemTable::State::Browse;
}

void TMemTableLoader::dropRow() {
    if (!inRow_) return;
    const auto r = static_cast<std::size_t>(table_->rows_);
    for (TMemTable::Column* c : columns_)
        if (c->nulls.size() > r) c->popRow();
    inRow_ = false;
    table_->state_ = TMemTable::State::Browse;
}

void TMemTableLoader::finish() {
    if (finished_) return;
    dropRow();
    finished_ = true;
    if (table_->rows_ == firstRows_) return;
    table_->curRowId_ = table_->rows_ - 1;
    table_->eof_ = table_->bof_ = false;
    table_->invalidateIndex();
    table_->changed();
}

void TMemTableLoader::setString(int field, std::string_view text) {
    TMemTable::Column& c = column(field);
    const auto r = static_cast<std::size_t>(table_->rows_);
    switch (c.type) {
    case TFieldType::String: {
        const int size = table_->defs_[static_cast<std::size_t>(field)].size;
        if (c.nulls.size() == r) {
            // No more bytes than the size: no more characters either, nothing to cut.
            const bool whole = size <= 0 || text.size() <= static_cast<std::size_t>(size);
            c.appendText(whole ? text : utf8Prefix(text, static_cast<std::size_t>(size)));
            c.nulls.push_back(text.empty());
            return;
        }
        break;
    }
    case TFieldType::Float:
        // The table's setter reads the same way; an empty text or one that is no number
        // takes it, for the null or the message.
        if (const auto v = formats_->decimals.read(text)) {
            putValue(c.nulls, c.f64, r, *v);
            return;
        }
        break;
    case TFieldType::Date:
        if (const auto d = formats_->dates.read(text)) {
            putValue(c.nulls, c.i32, r, static_cast<std::int32_t>(memtable::dayNumber(*d)));
            return;
        }
        break;
    default:
        break;
    }
    if (c.nulls.size() == r) c.pushRow();
    table_->setString(field, text);
}

bool TMemTableLoader::setPlainText(int field, std::string_view text) {
    TMemTable::Column& c = column(field);
    const auto r = static_cast<std::size_t>(table_->rows_);
    if (c.type == TFieldType::Float) {
        if (const auto v = formats_->decimals.readPlain(text)) {
            putValue(c.nulls, c.f64, r, *v);
            return true;
        }
    } else if (c.type == TFieldType::Date) {
        if (const auto d = formats_->dates.read(text)) {
            putValue(c.nulls, c.i32, r, static_cast<std::int32_t>(memtable::dayNumber(*d)));
            return true;
        }
    }
    return false;
}

void TMemTableLoader::referTo(std::shared_ptr<const std::string> source) {
    source_.reset();
    refers_.assign(columns_.size(), 0);
    if (!source || source->size() >= TMemTable::Column::kOwn) return;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        TMemTable::Column& c = *columns_[i];
        if (c.type != TFieldType::String || (!c.entries.empty() && c.source != source)) continue;
        c.source = source;
        const int size = table_->defs_[i].size;
        c.sourceCut = size > 0 ? static_cast<std::size_t>(size) : 0;
        refers_[i] = 1;
    }
    source_ = std::move(source);
}

namespace {
// Whether text, holding no '"', stands at position of source followed by '"'. Compared in place
// a word at a time, the last word overlapping (texts are short, and MinGW's C library compares
// byte by byte); a word's quotes are its zero bytes after an exclusive or with quotes.
bool standsAt(const std::string& source, std::uint32_t position, std::string_view text) {
    const std::size_t n = text.size();
    if (position + n >= source.size()) return false;
    const char* at = source.data() + position;
    const char* t = text.data();
    if (t == at) return at[n] == '"' && std::memchr(t, '"', n) == nullptr; // the text's own bytes
    if (n < 8) {
        for (std::size_t i = 0; i < n; ++i)
            if (at[i] != t[i] || t[i] == '"') return false;
        return at[n] == '"';
    }
    constexpr std::uint64_t kOnes = 0x0101'0101'0101'0101u, kHighs = 0x8080'8080'8080'8080u;
    const auto sameWord = [&](std::size_t i) {
        std::uint64_t x, y;
        std::memcpy(&x, at + i, 8);
        std::memcpy(&y, t + i, 8);
        const std::uint64_t q = y ^ (kOnes * '"');
        return x == y && ((q - kOnes) & ~q & kHighs) == 0;
    };
    for (std::size_t i = 0; i + 8 < n; i += 8)
        if (!sameWord(i)) return false;
    return sameWord(n - 8) && at[n] == '"';
}
} // namespace

void TMemTableLoader::setSourceString(int field, std::string_view text, std::uint32_t position) {
    TMemTable::Column& c = column(field);
    const auto f = static_cast<std::size_t>(field);
    const auto r = static_cast<std::size_t>(table_->rows_);
    // Only a text that really stands there followed by its quote; one longer than the field
    // is cut on reading (see TMemTable::Column).
    if (c.type == TFieldType::String && c.nulls.size() == r && f < refers_.size() && refers_[f] &&
        !text.empty() && position < TMemTable::Column::kOwn && standsAt(*source_, position, text)) {
        c.appendSourceText(position);
        c.nulls.push_back(false);
        return;
    }
    setString(field, text);
}

void TMemTableLoader::setInteger(int field, int value) {
    TMemTable::Column& c = column(field);
    const auto r = static_cast<std::size_t>(table_->rows_);
    if (c.type == TFieldType::Integer) {
        putValue(c.nulls, c.i32, r, static_cast<std::int32_t>(value));
        return;
    }
    if (c.nulls.size() == r) c.pushRow();
    table_->setInteger(field, value);
}

void TMemTableLoader::setFloat(int field, double value) {
    TMemTable::Column& c = column(field);
    const auto r = static_cast<std::size_t>(table_->rows_);
    if (c.type == TFieldType::Float && !std::isnan(value)) {
        putValue(c.nulls, c.f64, r, value);
        return;
    }
    if (c.nulls.size() == r) c.pushRow();
    table_->setFloat(field, value);
}

void TMemTableLoader::setNull(int field) {
    TMemTable::Column& c = column(field);
    const auto r = static_cast<std::size_t>(table_->rows_);
    if (c.nulls.size() == r) {
        c.pushRow();
        return;
    }
    table_->setNull(field);
}

} // namespace sorvane

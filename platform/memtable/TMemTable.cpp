#include "platform/memtable/TMemTable.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>

#include "platform/format/NumberFormat.h"
#include "platform/format/Text.h"
#include "platform/memtable/Filter.h"

namespace sorvane {

using memtable::CmpOp;
using memtable::dayNumber;
using FilterTree = memtable::FilterNode;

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

// One field's values for every row. Only the vector of the field's type is used.
struct TMemTable::Column {
    TFieldType type;
    std::vector<std::uint8_t> nulls;       // 1 = null
    std::vector<std::int32_t> i32;         // Integer; Date (day number); Time (milliseconds)
    std::vector<std::int64_t> i64;         // DateTime (milliseconds since 1970)
    std::vector<double> f64;               // Float
    std::string text;                      // String: the values one after another
    std::vector<std::uint64_t> offsets{0}; // String: value r is text[offsets[r], offsets[r + 1])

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
            offsets.push_back(text.size());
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
        text.resize(offsets[r]);
        text.append(value);
        offsets[r + 1] = text.size();
    }
};

namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;

Date dateFromDay(std::int64_t day) {
    return Date{std::chrono::sys_days{std::chrono::days{day}}};
}
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Plain lower-case form of the accented Latin-1 letters U+00C0 .. U+00FF; null keeps the
// character as it is.
const char* foldLatin1(unsigned cp) {
    if (cp >= 0xE0 && cp != 0xF7 && cp != 0xFF) cp -= 0x20; // lower case to upper case
    if (cp >= 0xC0 && cp <= 0xC5) return "a";
    if (cp == 0xC6) return "ae";
    if (cp == 0xC7) return "c";
    if (cp >= 0xC8 && cp <= 0xCB) return "e";
    if (cp >= 0xCC && cp <= 0xCF) return "i";
    if (cp == 0xD0) return "d";
    if (cp == 0xD1) return "n";
    if ((cp >= 0xD2 && cp <= 0xD6) || cp == 0xD8) return "o";
    if (cp >= 0xD9 && cp <= 0xDC) return "u";
    if (cp == 0xDD || cp == 0xFF) return "y";
    if (cp == 0xDF) return "ss";
    return nullptr;
}

// Fold of a text for sorting: ASCII letters and the accented Latin-1 letters compare as their
// plain lower-case letters, so "água" sorts among the "a"s.
void appendFolded(std::string& out, std::string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : static_cast<char>(c);
            continue;
        }
        if (c == 0xC3 && i + 1 < s.size()) {
            const auto d = static_cast<unsigned char>(s[i + 1]);
            if (d >= 0x80 && d <= 0xBF) {
                if (const char* plain = foldLatin1(0xC0u + (d - 0x80u))) {
                    out += plain;
                    ++i;
                    continue;
                }
            }
        }
        out += static_cast<char>(c);
    }
}

template <class Pred> void keepIf(std::vector<std::uint32_t>& rows, Pred pred) {
    std::size_t w = 0;
    for (const std::uint32_t r : rows)
        if (pred(r)) rows[w++] = r;
    rows.resize(w);
}

template <class T, class Valid, class Get>
void keepCompare(std::vector<std::uint32_t>& rows, Valid valid, Get get, CmpOp op, const T& v) {
    switch (op) {
    case CmpOp::Eq:
        keepIf(rows, [&](std::uint32_t r) { return valid(r) && get(r) == v; });
        break;
    case CmpOp::Ne:
        keepIf(rows, [&](std::uint32_t r) { return valid(r) && get(r) != v; });
        break;
    case CmpOp::Lt:
        keepIf(rows, [&](std::uint32_t r) { return valid(r) && get(r) < v; });
        break;
    case CmpOp::Le:
        keepIf(rows, [&](std::uint32_t r) { return valid(r) && get(r) <= v; });
        break;
    case CmpOp::Gt:
        keepIf(rows, [&](std::uint32_t r) { return valid(r) && get(r) > v; });
        break;
    case CmpOp::Ge:
        keepIf(rows, [&](std::uint32_t r) { return valid(r) && get(r) >= v; });
        break;
    }
}

template <class T, class Valid, class Get>
void keepBetween(std::vector<std::uint32_t>& rows, Valid valid, Get get, const T& lo, const T& hi) {
    keepIf(rows, [&](std::uint32_t r) {
        if (!valid(r)) return false;
        const auto x = get(r);
        return lo <= x && x <= hi;
    });
}

// Rows of `all` (in its order) that are in `a` or in `b`, both subsequences of `all`.
std::vector<std::uint32_t> unite(const std::vector<std::uint32_t>& all, const std::vector<std::uint32_t>& a,
                                 const std::vector<std::uint32_t>& b) {
    std::vector<std::uint32_t> out;
    out.reserve(std::max(a.size(), b.size()));
    std::size_t i = 0, j = 0;
    for (const std::uint32_t r : all) {
        bool take = false;
        if (i < a.size() && a[i] == r) ++i, take = true;
        if (j < b.size() && b[j] == r) ++j, take = true;
        if (take) out.push_back(r);
    }
    return out;
}

// Rows of `all` that are not in `a` (a subsequence of `all`).
std::vector<std::uint32_t> subtract(const std::vector<std::uint32_t>& all,
                                    const std::vector<std::uint32_t>& a) {
    std::vector<std::uint32_t> out;
    out.reserve(all.size() - a.size());
    std::size_t i = 0;
    for (const std::uint32_t r : all) {
        if (i < a.size() && a[i] == r)
            ++i;
        else
            out.push_back(r);
    }
    return out;
}

// Stable sort of rows by a key; nulls as the lowest value. Sorting (key, row) pairs keeps the
// comparisons on contiguous memory.
template <class K, class Key>
void sortRows(std::vector<std::uint32_t>& rows, const std::vector<std::uint8_t>& nulls, bool descending,
              Key key) {
    std::vector<std::uint32_t> nullRows;
    std::vector<std::pair<K, std::uint32_t>> keyed;
    keyed.reserve(rows.size());
    for (const std::uint32_t r : rows) {
        if (nulls[r])
            nullRows.push_back(r);
        else
            keyed.emplace_back(key(r), r);
    }
    if (descending)
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return b.first < a.first; });
    else
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    std::size_t w = 0;
    if (!descending)
        for (const std::uint32_t r : nullRows)
            rows[w++] = r;
    for (const auto& k : keyed)
        rows[w++] = k.second;
    if (descending)
        for (const std::uint32_t r : nullRows)
            rows[w++] = r;
}

} // namespace

// The parsed filter of a table.
struct TMemTable::FilterNode {
    std::unique_ptr<FilterTree> tree;
};

// ---- TField ----------------------------------------------------------------------------

const TFieldDef& TField::def() const {
    return table_->fieldDef(index_);
}
bool TField::isNull() const {
    return table_->isNull(index_);
}
std::string TField::asString() const {
    return table_->asString(index_);
}
std::string TField::displayText() const {
    return table_->displayText(index_);
}
int TField::asInteger() const {
    return table_->asInteger(index_);
}
double TField::asFloat() const {
    return table_->asFloat(index_);
}
Date TField::asDate() const {
    return table_->asDate(index_);
}
TimeOfDay TField::asTime() const {
    return table_->asTime(index_);
}
DateTime TField::asDateTime() const {
    return table_->asDateTime(index_);
}
void TField::setAsString(std::string_view text) const {
    table_->setString(index_, text);
}
void TField::setAsInteger(int value) const {
    table_->setInteger(index_, value);
}
void TField::setAsFloat(double value) const {
    table_->setFloat(index_, value);
}
void TField::setAsDate(Date value) const {
    table_->setDate(index_, value);
}
void TField::setAsTime(TimeOfDay value) const {
    table_->setTime(index_, value);
}
void TField::setAsDateTime(DateTime value) const {
    table_->setDateTime(index_, value);
}
void TField::clear() const {
    table_->setNull(index_);
}

// ---- Construction and definitions --------------------------------------------------------

TMemTable::TMemTable() = default;

TMemTable::TMemTable(std::vector<TFieldDef> fieldDefs) {
    setFieldDefs(std::move(fieldDefs));
    state_ = State::Browse;
}

TMemTable::~TMemTable() {
    const auto listeners = listeners_;
    for (TMemTableListener* l : listeners)
        l->tableDestroyed(*this);
}

void TMemTable::setFieldDefs(std::vector<TFieldDef> fieldDefs) {
    std::vector<std::string> lower;
    for (const TFieldDef& d : fieldDefs) {
        std::string l = asciiLower(d.name);
        if (d.name.empty()) throw EMemTableError("Campo sem nome na definição da tabela.");
        if (std::find(lower.begin(), lower.end(), l) != lower.end())
            throw EMemTableError("Campo '" + d.name + "' definido mais de uma vez.");
        lower.push_back(std::move(l));
    }
    if (state_ == State::Insert) state_ = State::Browse;
    defs_ = std::move(fieldDefs);
    lowerNames_ = std::move(lower);
    resetColumns();
    // The filter and the sort follow the new definitions when they still fit.
    if (filterTree_) {
        try {
            filterTree_->tree = memtable::parseFilter(filterText_, defs_, regionalSettings());
        } catch (const EFilterError&) {
            filterText_.clear();
            filterTree_.reset();
        }
    }
    if (sortField_ >= 0) {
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

namespace {
// Room for n elements: more when needed; a block more than twice the size needed (left by an
// earlier, larger load whose storage was kept) is given back.
template <class V> void fitRoom(V& v, std::size_t n) {
    if (v.capacity() < n) {
        v.reserve(n);
    } else if (v.capacity() / 2 > n && v.capacity() * sizeof(v[0]) > (std::size_t{1} << 16)) {
        V fitted;
        fitted.reserve(n);
        fitted.insert(fitted.end(), v.begin(), v.end());
        v.swap(fitted);
    }
}
} // namespace

void TMemTable::reserveRows(int rows) {
    if (rows <= rows_) return;
    const auto n = static_cast<std::size_t>(rows) + 1;
    for (auto& c : columns_) {
        fitRoom(c->nulls, n);
        switch (c->type) {
        case TFieldType::Integer:
        case TFieldType::Date:
        case TFieldType::Time:
            fitRoom(c->i32, n);
            break;
        case TFieldType::DateTime:
            fitRoom(c->i64, n);
            break;
        case TFieldType::Float:
            fitRoom(c->f64, n);
            break;
        case TFieldType::String:
            fitRoom(c->offsets, n + 1);
            if (rows_ > 0) {
                const double perRow = static_cast<double>(c->text.size()) / rows_;
                fitRoom(c->text, static_cast<std::size_t>(perRow * 1.05 * static_cast<double>(n)) + 64);
            }
            break;
        }
    }
}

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
    ++rows_;
    state_ = State::Browse;
    curRowId_ = rows_ - 1;
    eof_ = bof_ = false;
    invalidateIndex();
    changed();
}

void TMemTable::cancel() {
    if (state_ != State::Insert) return;
    for (auto& c : columns_)
        c->popRow();
    state_ = State::Browse;
    cursorMoved();
}

void TMemTable::checkInserting(int field) const {
    checkField(field);
    if (state_ != State::Insert)
        throw EMemTableError("Nenhuma linha em inclusão: use append antes de atribuir valores.");
}

namespace {
[[noreturn]] void convertError(std::string_view text, const TFieldDef& def) {
    throw EFieldConvertError("'" + std::string(text) + "' não é um valor válido para o campo '" + def.name +
                             "' (" + std::string(fieldTypeName(def.type)) + ").");
}
[[noreturn]] void typeError(const TFieldDef& def, std::string_view what) {
    throw EFieldConvertError("O campo '" + def.name + "' (" + std::string(fieldTypeName(def.type)) +
                             ") não aceita " + std::string(what) + ".");
}
} // namespace

void TMemTable::setString(int field, std::string_view text) {
    checkInserting(field);
    Column& c = *columns_[static_cast<std::size_t>(field)];
    const TFieldDef& def = defs_[static_cast<std::size_t>(field)];
    const int row = rows_;
    const auto r = static_cast<std::size_t>(row);
    if (def.type == TFieldType::String) {
        if (def.size > 0 && text.size() > static_cast<std::size_t>(def.size)) {
            const std::string cut = utf8Left(text, static_cast<std::size_t>(def.size));
            c.setText(row, cut);
        } else {
            c.setText(row, text);
        }
        c.nulls[r] = text.empty() ? 1 : 0;
        return;
    }
    const std::string_view t = trimBlanks(text);
    if (t.empty()) {
        setNull(field);
        return;
    }
    const RegionalSettings& rs = regionalSettings();
    switch (def.type) {
    case TFieldType::Integer: {
        const auto v = parseInteger(t);
        if (!v) convertError(text, def);
        c.i32[r] = *v;
        break;
    }
    case TFieldType::Float: {
        const auto v = parseDecimal(t, rs);
        if (!v || std::isnan(*v)) convertError(text, def);
        c.f64[r] = *v;
        break;
    }
    case TFieldType::Date: {
        const auto v = parseShortDate(t, rs);
        if (!v) convertError(text, def);
        c.i32[r] = static_cast<std::int32_t>(dayNumber(*v));
        break;
    }
    case TFieldType::Time: {
        const auto v = parseTime(t, rs);
        if (!v) convertError(text, def);
        c.i32[r] = static_cast<std::int32_t>(v->count());
        break;
    }
    case TFieldType::DateTime: {
        const auto v = parseDateTime(t, rs);
        if (!v) convertError(text, def);
        c.i64[r] = v->time_since_epoch().count();
        break;
    }
    case TFieldType::String:
        break;
    }
    c.nulls[r] = 0;
}

void TMemTable::setInteger(int field, int value) {
    checkInserting(field);
    const TFieldDef& def = defs_[static_cast<std::size_t>(field)];
    Column& c = *columns_[static_cast<std::size_t>(field)];
    const auto r = static_cast<std::size_t>(rows_);
    switch (def.type) {
    case TFieldType::Integer:
        c.i32[r] = value;
        break;
    case TFieldType::Float:
        c.f64[r] = value;
        break;
    case TFieldType::String:
        setString(field, std::to_string(value));
        return;
    default:
        typeError(def, "um número inteiro");
    }
    c.nulls[r] = 0;
}

void TMemTable::setFloat(int field, double value) {
    checkInserting(field);
    const TFieldDef& def = defs_[static_cast<std::size_t>(field)];
    Column& c = *columns_[static_cast<std::size_t>(field)];
    const auto r = static_cast<std::size_t>(rows_);
    if (std::isnan(value)) {
        setNull(field);
        return;
    }
    switch (def.type) {
    case TFieldType::Float:
        c.f64[r] = value;
        break;
    case TFieldType::Integer:
        if (value != std::trunc(value) || value < std::numeric_limits<std::int32_t>::min() ||
            value > std::numeric_limits<std::int32_t>::max())
            convertError(formatFloat(value), def);
        c.i32[r] = static_cast<std::int32_t>(value);
        break;
    case TFieldType::String:
        setString(field, formatFloat(value));
        return;
    default:
        typeError(def, "um número");
    }
    c.nulls[r] = 0;
}

void TMemTable::setDate(int field, Date value) {
    checkInserting(field);
    const TFieldDef& def = defs_[static_cast<std::size_t>(field)];
    Column& c = *columns_[static_cast<std::size_t>(field)];
    const auto r = static_cast<std::size_t>(rows_);
    if (!value.ok()) typeError(def, "uma data inválida");
    switch (def.type) {
    case TFieldType::Date:
        c.i32[r] = static_cast<std::int32_t>(dayNumber(value));
        break;
    case TFieldType::DateTime:
        c.i64[r] = dayNumber(value) * kMsPerDay;
        break;
    case TFieldType::String:
        setString(field, formatShortDate(value));
        return;
    default:
        typeError(def, "uma data");
    }
    c.nulls[r] = 0;
}

void TMemTable::setTime(int field, TimeOfDay value) {
    checkInserting(field);
    const TFieldDef& def = defs_[static_cast<std::size_t>(field)];
    Column& c = *columns_[static_cast<std::size_t>(field)];
    const auto r = static_cast<std::size_t>(rows_);
    if (value.count() < 0 || value.count() >= kMsPerDay) typeError(def, "uma hora fora do dia");
    switch (def.type) {
    case TFieldType::Time:
        c.i32[r] = static_cast<std::int32_t>(value.count());
        break;
    case TFieldType::String:
        setString(field, formatLongTime(value));
        return;
    default:
        typeError(def, "uma hora");
    }
    c.nulls[r] = 0;
}

void TMemTable::setDateTime(int field, DateTime value) {
    checkInserting(field);
    const TFieldDef& def = defs_[static_cast<std::size_t>(field)];
    Column& c = *columns_[static_cast<std::size_t>(field)];
    const auto r = static_cast<std::size_t>(rows_);
    switch (def.type) {
    case TFieldType::DateTime:
        c.i64[r] = value.time_since_epoch().count();
        break;
    case TFieldType::Date:
        c.i32[r] = static_cast<std::int32_t>(dayNumber(value));
        break;
    case TFieldType::Time:
        c.i32[r] = static_cast<std::int32_t>(timeOf(value).count());
        break;
    case TFieldType::String:
        setString(field, formatDateTime(value));
        return;
    default:
        typeError(def, "uma data e hora");
    }
    c.nulls[r] = 0;
}

void TMemTable::setNull(int field) {
    checkInserting(field);
    Column& c = *columns_[static_cast<std::size_t>(field)];
    if (c.type == TFieldType::String) c.setText(rows_, {});
    c.nulls[static_cast<std::size_t>(rows_)] = 1;
}

// ---- Reading by row id ---------------------------------------------------------------------

int TMemTable::storedRowCount() const {
    return rows_;
}

bool TMemTable::isNullAt(int row, int field) const {
    checkField(field);
    checkRow(row);
    return columns_[static_cast<std::size_t>(field)]->nulls[static_cast<std::size_t>(row)] != 0;
}

namespace {
[[noreturn]] void readError(const TFieldDef& def, std::string_view as) {
    throw EFieldConvertError("O campo '" + def.name + "' (" + std::string(fieldTypeName(def.type)) +
                             ") não pode ser lido como " + std::string(as) + ".");
}
} // namespace

int TMemTable::integerAt(int row, int field) const {
    if (isNullAt(row, field)) return 0;
    const Column& c = *columns_[static_cast<std::size_t>(field)];
    const TFieldDef& def = defs_[static_cast<std::size_t>(field)];
    const auto r = static_cast<std::size_t>(row);
    switch (def.type) {
    case TFieldType::Integer:
        return c.i32[r];
    case TFieldType::Float: {
        const double v = std::round(c.f64[r]);
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
            readError(def, "inteiro");
        return static_cast<int>(v);
    }
    case TFieldType::String: {
        const auto v = parseInteger(c.textAt(row));
        if (!v) convertError(c.textAt(row), TFieldDef(def.name, TFieldType::Integer));
        return *v;
    }
    default:
        readError(def, "inteiro");
    }
}

double TMemTable::floatAt(int row, int field) const {
    if (isNullAt(row, field)) return 0;
    const Column& c = *columns_[static_cast<std::size_t>(field)];
    const TFieldDef& def = defs_[static_cast<std::size_t>(field)];
    const auto r = static_cast<std::size_t>(row);
    switch (def.type) {
    case TFieldType::Float:
        return c.f64[r];
    case TFieldType::Integer:
        return c.i32[r];
    case TFieldType::String: {
        const auto v = parseDecimal(c.textAt(row));
        if (!v) convertError(c.textAt(row), TFieldDef(def.name, TFieldType::Float));
        return *v;
    }
    default:
        readError(def, "número");
    }
}

Date TMemTable::dateAt(int row, int field) const {
    if (isNullAt(row, field)) return dateFromDay(0);
    const Column& c = *columns_[static_cast<std::size_t>(field)];
    const TFieldDef& def = defs_[static_cast<std::size_t>(field)];
    const auto r = static_cast<std::size_t>(row);
    switch (def.type) {
    case TFieldType::Date:
        return dateFromDay(c.i32[r]);
    case TFieldType::DateTime:
        return dateFromDay(floorDiv(c.i64[r], kMsPerDay));
    case TFieldType::String: {
        const auto v = parseDateTime(c.textAt(row));
        if (!v) convertError(c.textAt(row), TFieldDef(def.name, TFieldType::Date));
        return dateOf(*v);
    }
    default:
        readError(def, "data");
    }
}

TimeOfDay TMemTable::timeAt(int row, int field) const {
    if (isNullAt(row, field)) return TimeOfDay{0};
    const Column& c = *columns_[static_cast<std::size_t>(field)];
    const TFieldDef& def = defs_[static_cast<std::size_t>(field)];
    const auto r = static_cast<std::size_t>(row);
    switch (def.type) {
    case TFieldType::Time:
        return TimeOfDay{c.i32[r]};
    case TFieldType::DateTime:
        return TimeOfDay{c.i64[r] - floorDiv(c.i64[r], kMsPerDay) * kMsPerDay};
    case TFieldType::Date:
        return TimeOfDay{0};
    case TFieldType::String: {
        const auto v = parseTime(c.textAt(row));
        if (!v) convertError(c.textAt(row), TFieldDef(def.name, TFieldType::Time));
        return *v;
    }
    default:
        readError(def, "hora");
    }
}

DateTime TMemTable::dateTimeAt(int row, int field) const {
    if (isNullAt(row, field)) return DateTime{};
    const Column& c = *columns_[static_cast<std::size_t>(field)];
    const TFieldDef& def = defs_[static_cast<std::size_t>(field)];
    const auto r = static_cast<std::size_t>(row);
    switch (def.type) {
    case TFieldType::DateTime:
        return DateTime{std::chrono::milliseconds{c.i64[r]}};
    case TFieldType::Date:
        return DateTime{std::chrono::milliseconds{c.i32[r] * kMsPerDay}};
    case TFieldType::Time:
        return DateTime{std::chrono::milliseconds{c.i32[r]}};
    case TFieldType::String: {
        const auto v = parseDateTime(c.textAt(row));
        if (!v) convertError(c.textAt(row), TFieldDef(def.name, TFieldType::DateTime));
        return *v;
    }
    default:
        readError(def, "data e hora");
    }
}

std::string TMemTable::stringAt(int row, int field) const {
    if (isNullAt(row, field)) return {};
    const Column& c = *columns_[static_cast<std::size_t>(field)];
    const auto r = static_cast<std::size_t>(row);
    switch (c.type) {
    case TFieldType::Integer:
        return std::to_string(c.i32[r]);
    case TFieldType::Float:
        return formatFloat(c.f64[r]);
    case TFieldType::Date:
        return formatShortDate(dateFromDay(c.i32[r]));
    case TFieldType::Time:
        return formatLongTime(TimeOfDay{c.i32[r]});
    case TFieldType::DateTime:
        return formatDateTime(DateTime{std::chrono::milliseconds{c.i64[r]}});
    case TFieldType::String:
        return std::string(c.textAt(row));
    }
    return {};
}

std::string TMemTable::displayTextAt(int row, int field) const {
    if (isNullAt(row, field)) return {};
    const TFieldDef& def = defs_[static_cast<std::size_t>(field)];
    if (def.isNumeric() && !def.displayFormat.empty())
        return formatPattern(def.displayFormat, floatAt(row, field));
    return stringAt(row, field);
}

std::string_view TMemTable::textViewAt(int row, int field) const {
    checkField(field);
    checkRow(row);
    const Column& c = *columns_[static_cast<std::size_t>(field)];
    if (c.type != TFieldType::String)
        readError(defs_[static_cast<std::size_t>(field)], "texto sem conversão");
    return c.textAt(row);
}

// ---- Reading the current row -----------------------------------------------------------

int TMemTable::currentRowForRead() const {
    if (state_ == State::Insert) return rows_;
    ensureIndex();
    return curRowId_;
}

bool TMemTable::isNull(int field) const {
    checkField(field);
    const int r = currentRowForRead();
    return r < 0 || isNullAt(r, field);
}
int TMemTable::asInteger(int field) const {
    checkField(field);
    const int r = currentRowForRead();
    return r < 0 ? 0 : integerAt(r, field);
}
double TMemTable::asFloat(int field) const {
    checkField(field);
    const int r = currentRowForRead();
    return r < 0 ? 0.0 : floatAt(r, field);
}
Date TMemTable::asDate(int field) const {
    checkField(field);
    const int r = currentRowForRead();
    return r < 0 ? dateFromDay(0) : dateAt(r, field);
}
TimeOfDay TMemTable::asTime(int field) const {
    checkField(field);
    const int r = currentRowForRead();
    return r < 0 ? TimeOfDay{0} : timeAt(r, field);
}
DateTime TMemTable::asDateTime(int field) const {
    checkField(field);
    const int r = currentRowForRead();
    return r < 0 ? DateTime{} : dateTimeAt(r, field);
}
std::string TMemTable::asString(int field) const {
    checkField(field);
    const int r = currentRowForRead();
    return r < 0 ? std::string() : stringAt(r, field);
}
std::string TMemTable::displayText(int field) const {
    checkField(field);
    const int r = currentRowForRead();
    return r < 0 ? std::string() : displayTextAt(r, field);
}

// ---- Visible order -------------------------------------------------------------------------

void TMemTable::invalidateIndex() {
    indexDirty_ = true;
}

void TMemTable::ensureIndex() const {
    if (indexDirty_) rebuildIndex();
}

void TMemTable::rebuildIndex() const {
    const FilterTree* tree = filtered_ && filterTree_ ? filterTree_->tree.get() : nullptr;
    identity_ = tree == nullptr && sortField_ < 0;
    if (identity_) {
        std::vector<std::uint32_t>().swap(visible_);
    } else {
        std::vector<std::uint32_t> rows(static_cast<std::size_t>(rows_));
        std::iota(rows.begin(), rows.end(), 0u);
        if (tree) evaluate(*tree, rows);
        if (sortField_ >= 0) sortVisible(rows);
        if (rows.capacity() > 2 * rows.size() + 64) rows.shrink_to_fit();
        visible_ = std::move(rows);
    }
    indexDirty_ = false;
    const int n = identity_ ? rows_ : static_cast<int>(visible_.size());
    int pos = -1;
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

void TMemTable::evaluate(const memtable::FilterNode& node, std::vector<std::uint32_t>& rows) const {
    using Kind = memtable::FilterNode::Kind;
    switch (node.kind) {
    case Kind::And:
        evaluate(*node.left, rows);
        evaluate(*node.right, rows);
        return;
    case Kind::Or: {
        std::vector<std::uint32_t> a = rows, b = rows;
        evaluate(*node.left, a);
        evaluate(*node.right, b);
        rows = unite(rows, a, b);
        return;
    }
    case Kind::Not: {
        std::vector<std::uint32_t> a = rows;
        evaluate(*node.left, a);
        rows = subtract(rows, a);
        return;
    }
    default:
        break;
    }
    const Column& c = *columns_[static_cast<std::size_t>(node.field)];
    const std::uint8_t* nulls = c.nulls.data();
    auto valid = [nulls](std::uint32_t r) { return nulls[r] == 0; };
    if (node.kind == Kind::IsNull) {
        keepIf(rows, [&](std::uint32_t r) { return (nulls[r] != 0) != node.negate; });
        return;
    }
    if (node.kind == Kind::Like) {
        keepIf(rows, [&](std::uint32_t r) {
            return node.like.matches(c.textAt(static_cast<int>(r))) != node.negate;
        });
        return;
    }
    const bool between = node.kind == Kind::Between;
    switch (c.type) {
    case TFieldType::Float: {
        const double* f = c.f64.data();
        auto get = [f](std::uint32_t r) { return f[r]; };
        if (between)
            keepBetween(rows, valid, get, node.num1, node.num2);
        else
            keepCompare(rows, valid, get, node.op, node.num1);
        break;
    }
    case TFieldType::Integer: {
        const std::int32_t* v = c.i32.data();
        auto get = [v](std::uint32_t r) { return static_cast<double>(v[r]); };
        if (between)
            keepBetween(rows, valid, get, node.num1, node.num2);
        else
            keepCompare(rows, valid, get, node.op, node.num1);
        break;
    }
    case TFieldType::Date:
    case TFieldType::Time: {
        const std::int32_t* v = c.i32.data();
        auto get = [v](std::uint32_t r) { return static_cast<std::int64_t>(v[r]); };
        if (between)
            keepBetween(rows, valid, get, node.key1, node.key2);
        else
            keepCompare(rows, valid, get, node.op, node.key1);
        break;
    }
    case TFieldType::DateTime: {
        const std::int64_t* v = c.i64.data();
        auto get = [v](std::uint32_t r) { return floorDiv(v[r], kMsPerDay); };
        if (between)
            keepBetween(rows, valid, get, node.key1, node.key2);
        else
            keepCompare(rows, valid, get, node.op, node.key1);
        break;
    }
    case TFieldType::String: {
        // A null text counts as empty text.
        auto any = [](std::uint32_t) { return true; };
        auto get = [&c](std::uint32_t r) { return c.textAt(static_cast<int>(r)); };
        const std::string_view lo = node.text1, hi = node.text2;
        if (between)
            keepBetween(rows, any, get, lo, hi);
        else
            keepCompare(rows, any, get, node.op, lo);
        break;
    }
    }
}

void TMemTable::sortVisible(std::vector<std::uint32_t>& rows) const {
    const Column& c = *columns_[static_cast<std::size_t>(sortField_)];
    const bool desc = sortDescending_;
    switch (c.type) {
    case TFieldType::Float: {
        const double* f = c.f64.data();
        sortRows<double>(rows, c.nulls, desc, [f](std::uint32_t r) { return f[r]; });
        break;
    }
    case TFieldType::Integer:
    case TFieldType::Date:
    case TFieldType::Time: {
        const std::int32_t* v = c.i32.data();
        sortRows<std::int32_t>(rows, c.nulls, desc, [v](std::uint32_t r) { return v[r]; });
        break;
    }
    case TFieldType::DateTime: {
        const std::int64_t* v = c.i64.data();
        sortRows<std::int64_t>(rows, c.nulls, desc, [v](std::uint32_t r) { return v[r]; });
        break;
    }
    case TFieldType::String: {
        // Texts: folded letters first, then the exact text, so "a" and "A" stay together.
        struct Key {
            std::string folded;
            std::string_view raw;
            bool operator<(const Key& o) const {
                const int f = folded.compare(o.folded);
                return f != 0 ? f < 0 : raw < o.raw;
            }
        };
        sortRows<Key>(rows, c.nulls, desc, [&c](std::uint32_t r) {
            Key k;
            k.raw = c.textAt(static_cast<int>(r));
            appendFolded(k.folded, k.raw);
            return k;
        });
        break;
    }
    }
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
    moveTo(n - 1);
}

void TMemTable::next() {
    checkBrowseMode();
    const int n = recordCount();
    if (curPos_ + 1 < n) {
        bof_ = eof_ = false;
        moveTo(curPos_ + 1);
    } else {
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

// ---- Attached controls ---------------------------------------------------------------------

void TMemTable::addListener(TMemTableListener* listener) {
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
    if (disableCount_ == 0) return;
    if (--disableCount_ > 0) return;
    const bool wasChanged = pendingChanged_, wasMoved = pendingCursor_;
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

namespace sorvane {

// ---- Bulk loading ----------------------------------------------------------------------------

// Quick forms of the most common texts of loads, read without the general parsers: a plain
// decimal number (sign, digits, the decimal separator, digits) and a short date with a
// two-digit day and month and a four-digit year in the order of the short date format.
// Anything else takes the table's setters, which give the same results for these forms.
struct TMemTableLoader::Formats {
    char decimal = 0;       // the decimal separator when it is one byte; 0: no quick form
    char dateSeparator = 0; // 0: no quick form of dates
    int dayAt = 0, monthAt = 0, yearAt = 0;

    explicit Formats(const RegionalSettings& rs) {
        if (rs.decimalSeparator.size() == 1 && !isDigitChar(rs.decimalSeparator[0]))
            decimal = rs.decimalSeparator[0];
        const std::string sep = rs.dateSeparator.empty() ? std::string("/") : rs.dateSeparator;
        const auto order = shortDateFieldOrder(rs);
        if (sep.size() != 1 || isDigitChar(sep[0]) || !order) return;
        const int rd = order->day, rm = order->month, ry = order->year;
        int length[3] = {};
        length[rd] = 2;
        length[rm] = 2;
        length[ry] = 4;
        const int start[3] = {0, length[0] + 1, length[0] + length[1] + 2};
        dayAt = start[rd];
        monthAt = start[rm];
        yearAt = start[ry];
        firstSeparator = start[1] - 1;
        secondSeparator = start[2] - 1;
        dateSeparator = sep[0];
    }

    static bool isDigitChar(char c) { return c >= '0' && c <= '9'; }

    // The value of a plain decimal text, when it has that form and at most 15 digits: the
    // digits as an exact integer divided by an exact power of ten, which rounds as a full
    // decimal parse does.
    bool decimalValue(std::string_view t, double& out) const {
        static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        if (!decimal || t.empty()) return false;
        std::size_t i = 0;
        const bool negative = t[0] == '-';
        if (t[0] == '-' || t[0] == '+') ++i;
        std::uint64_t mantissa = 0;
        int digits = 0, fraction = 0;
        const std::size_t intStart = i;
        for (; i < t.size() && isDigitChar(t[i]); ++i, ++digits)
            mantissa = mantissa * 10 + static_cast<unsigned>(t[i] - '0');
        if (i == intStart) return false;
        if (i < t.size() && t[i] == decimal) {
            ++i;
            for (; i < t.size() && isDigitChar(t[i]); ++i, ++digits, ++fraction)
                mantissa = mantissa * 10 + static_cast<unsigned>(t[i] - '0');
        }
        if (i != t.size() || digits > 15) return false;
        const double v = static_cast<double>(mantissa) / kPowers[fraction];
        out = negative ? -v : v;
        return true;
    }

    // The day number of a short date in the quick form; false for any other text, and for
    // a date that does not exist (which the general parser refuses with its message).
    bool dateValue(std::string_view t, std::int32_t& out) const {
        if (!dateSeparator || t.size() != 10 || t[firstSeparator] != dateSeparator ||
            t[secondSeparator] != dateSeparator)
            return false;
        for (int k = 0; k < 10; ++k)
            if (k != firstSeparator && k != secondSeparator && !isDigitChar(t[k])) return false;
        const auto two = [&](int at) { return (t[at] - '0') * 10 + (t[at + 1] - '0'); };
        const int y = two(yearAt) * 100 + two(yearAt + 2);
        const Date date{std::chrono::year{y}, std::chrono::month{static_cast<unsigned>(two(monthAt))},
                        std::chrono::day{static_cast<unsigned>(two(dayAt))}};
        if (!date.ok()) return false;
        out = static_cast<std::int32_t>(dayNumber(date));
        return true;
    }

    int firstSeparator = 0, secondSeparator = 0;
};

inline TMemTable::Column& TMemTableLoader::column(int field) {
    if (static_cast<std::size_t>(field) >= columns_.size() || !inRow_) [[unlikely]]
        refuse(field);
    return *columns_[static_cast<std::size_t>(field)];
}

namespace {
// Value r of a column's vector: appended when the row's slot is not made yet, else replaced.
template <class T>
void putValue(std::vector<std::uint8_t>& nulls, std::vector<T>& values, std::size_t r, T v) {
    if (nulls.size() == r) {
        values.push_back(v);
        nulls.push_back(0);
    } else {
        values[r] = v;
        nulls[r] = 0;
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
        // No more bytes than the size: no more characters either, nothing to cut.
        if (c.nulls.size() == r && (size <= 0 || text.size() <= static_cast<std::size_t>(size))) {
            c.text.append(text);
            c.offsets.push_back(c.text.size());
            c.nulls.push_back(text.empty() ? 1 : 0);
            return;
        }
        break;
    }
    case TFieldType::Float: {
        double v;
        if (formats_->decimalValue(text, v)) {
            putValue(c.nulls, c.f64, r, v);
            return;
        }
        break;
    }
    case TFieldType::Date: {
        std::int32_t day;
        if (formats_->dateValue(text, day)) {
            putValue(c.nulls, c.i32, r, day);
            return;
        }
        break;
    }
    default:
        break;
    }
    if (c.nulls.size() == r) c.pushRow();
    table_->setString(field, text);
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

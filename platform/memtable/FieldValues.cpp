// The typed values of a table's fields: setting those of the row being appended (texts
// converted by the field's type under the regional settings) and reading any row's.
#include <cmath>
#include <limits>

#include "platform/format/DateTime.h"
#include "platform/format/NumberFormat.h"
#include "platform/format/Text.h"
#include "platform/memtable/Filter.h"
#include "platform/memtable/TMemTableStorage.h"

namespace sorvane {

using memtable::dateFromDay;
using memtable::dayNumber;
using memtable::floorDiv;
using memtable::kMsPerDay;

// ---- TField ----------------------------------------------------------------------------

const TFieldDef& TField::def() const {
    // A TField holds only a table pointer and a field index. The reads and writes below go through
    // to TMemTable, which does the checks and conversions, so a TField is of no use once its table
    // is gone.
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
// The setters can be const because they change the table's row being appended, not the TField
// itself.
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

// Each setter calls this before touching a column, because it writes to slot rows_, which belongs
// to the row being appended and has that meaning only in the Insert state. A bad field index is
// reported ahead of a wrong state.
void TMemTable::checkInserting(int field) const {
    checkField(field);
    if (state_ != State::Insert)
        throw EMemTableError("Nenhuma linha em inclusão: use append antes de atribuir valores.");
}

namespace {
// Reports a value that cannot become def.type. The readers pass a temporary definition holding the
// type that was asked for, so that the message names that type and not the String type of the
// column.
[[noreturn]] void convertError(std::string_view text, const TFieldDef& def) {
    throw EFieldConvertError("'" + std::string(text) + "' não é um valor válido para o campo '" + def.name +
                             "' (" + std::string(fieldTypeName(def.type)) + ").");
}
// Reports a kind of value that the field's type does not take at all. Being noreturn, it can end a
// switch default without falling through to the line that clears the null flag.
[[noreturn]] void typeError(const TFieldDef& def, std::string_view what) {
    throw EFieldConvertError("O campo '" + def.name + "' (" + std::string(fieldTypeName(def.type)) +
                             ") não aceita " + std::string(what) + ".");
}
} // namespace

// Stores text as the field's own type. A String field keeps the text as given, blanks included,
// while the other types trim it first and take blank text as null. A text that cannot be converted
// throws before anything is written, so the value and null flag set earlier stay as they were.
void TMemTable::setString(int field, std::string_view text) {
    checkInserting(field);
    Column& c = *columns_[static_cast<std::size_t>(field)];
    const TFieldDef& def = defs_[static_cast<std::size_t>(field)];
    const int row = rows_;
    const auto r = static_cast<std::size_t>(row);
    if (def.type == TFieldType::String) {
        // The limit counts bytes, not characters, and a size of 0 means no limit.
        if (def.size > 0 && text.size() > static_cast<std::size_t>(def.size)) {
            const std::string cut = utf8Left(text, static_cast<std::size_t>(def.size));
            c.setText(row, cut);
        } else {
            c.setText(row, text);
        }
        // Empty text and null are one state in a String field: storing \"\" makes isNull true. A
        // single blank is not empty, so it counts as a value here, though it would become null in
        // an Integer field.
        c.nulls.set(r, text.empty());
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
        c.i32.set(r, *v);
        break;
    }
    case TFieldType::Float: {
        const auto v = parseDecimal(t, rs);
        // NaN is refused as text, so this path never stores it; setFloat turns it into null
        // instead.
        if (!v || std::isnan(*v)) convertError(text, def);
        c.f64[r] = *v;
        break;
    }
    case TFieldType::Date: {
        const auto v = parseShortDate(t, rs);
        if (!v) convertError(text, def);
        // Dates are kept as whole days from 1970-01-01, so 1970-01-02 is stored as 1 and
        // 1969-12-31 as -1.
        c.i32.set(r, static_cast<std::int32_t>(dayNumber(*v)));
        break;
    }
    case TFieldType::Time: {
        const auto v = parseTime(t, rs);
        if (!v) convertError(text, def);
        // Times are kept as milliseconds since midnight: 01:00 is 3600000. A whole day is
        // 86400000, which fits the 32-bit column.
        c.i32.set(r, static_cast<std::int32_t>(v->count()));
        break;
    }
    case TFieldType::DateTime: {
        const auto v = parseDateTime(t, rs);
        if (!v) convertError(text, def);
        // Date-times are milliseconds since 1970-01-01 and need the 64-bit column, since 32 bits
        // would cover less than 25 days either way.
        c.i64[r] = v->time_since_epoch().count();
        break;
    }
    case TFieldType::String:
        break;
    }
    // Reached only after a successful conversion. The flag has to be cleared, or the readers would
    // go on reporting the new value as null.
    c.nulls.set(r, false);
}

// An Integer field takes the value directly and a Float field holds it exactly, since a double
// represents every 32-bit integer. Date and time fields refuse it.
void TMemTable::setInteger(int field, int value) {
    checkInserting(field);
    const TFieldDef& def = defs_[static_cast<std::size_t>(field)];
    Column& c = *columns_[static_cast<std::size_t>(field)];
    const auto r = static_cast<std::size_t>(rows_);
    switch (def.type) {
    case TFieldType::Integer:
        c.i32.set(r, value);
        break;
    case TFieldType::Float:
        c.f64[r] = value;
        break;
    case TFieldType::String:
        // Handing the digits to setString applies the size limit and sets the null flag there,
        // hence the return that skips the last line.
        setString(field, std::to_string(value));
        return;
    default:
        typeError(def, "um número inteiro");
    }
    c.nulls.set(r, false);
}

void TMemTable::setFloat(int field, double value) {
    checkInserting(field);
    const TFieldDef& def = defs_[static_cast<std::size_t>(field)];
    Column& c = *columns_[static_cast<std::size_t>(field)];
    const auto r = static_cast<std::size_t>(rows_);
    // This comes before the choice by type, so NaN clears a field of any type, even one that would
    // refuse a number.
    if (std::isnan(value)) {
        setNull(field);
        return;
    }
    switch (def.type) {
    case TFieldType::Float:
        c.f64[r] = value;
        break;
    case TFieldType::Integer:
        // An Integer field takes whole values in the 32-bit range only: 3.0 is stored as 3, while
        // 3.5 and 3e9 throw. Infinity equals its own trunc and is stopped by the range test. The
        // test must precede the cast, which is undefined for values out of range.
        if (value != std::trunc(value) || value < std::numeric_limits<std::int32_t>::min() ||
            value > std::numeric_limits<std::int32_t>::max())
            convertError(formatFloat(value), def);
        c.i32.set(r, static_cast<std::int32_t>(value));
        break;
    case TFieldType::String:
        setString(field, formatFloat(value));
        return;
    default:
        typeError(def, "um número");
    }
    c.nulls.set(r, false);
}

void TMemTable::setDate(int field, Date value) {
    checkInserting(field);
    const TFieldDef& def = defs_[static_cast<std::size_t>(field)];
    Column& c = *columns_[static_cast<std::size_t>(field)];
    const auto r = static_cast<std::size_t>(rows_);
    // Checked before the type, because a date such as 30 February has no day number of its own to
    // store.
    if (!value.ok()) typeError(def, "uma data inválida");
    switch (def.type) {
    case TFieldType::Date:
        c.i32.set(r, static_cast<std::int32_t>(dayNumber(value)));
        break;
    case TFieldType::DateTime:
        // A date alone means midnight of that day: 1970-01-02 gives 1 * 86400000.
        c.i64[r] = dayNumber(value) * kMsPerDay;
        break;
    case TFieldType::String:
        setString(field, formatShortDate(value));
        return;
    default:
        typeError(def, "uma data");
    }
    c.nulls.set(r, false);
}

void TMemTable::setTime(int field, TimeOfDay value) {
    checkInserting(field);
    const TFieldDef& def = defs_[static_cast<std::size_t>(field)];
    Column& c = *columns_[static_cast<std::size_t>(field)];
    const auto r = static_cast<std::size_t>(rows_);
    // Keeps the stored range at 0 up to, but not including, 86400000, so 24:00 is refused. A
    // DateTime field refuses every time given here, as there is no day to go with it.
    if (value.count() < 0 || value.count() >= kMsPerDay) typeError(def, "uma hora fora do dia");
    switch (def.type) {
    case TFieldType::Time:
        c.i32.set(r, static_cast<std::int32_t>(value.count()));
        break;
    case TFieldType::String:
        setString(field, formatLongTime(value));
        return;
    default:
        typeError(def, "uma hora");
    }
    c.nulls.set(r, false);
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
        // A Date field keeps the day and drops the time, and a Time field does the reverse.
        // dayNumber rounds down, so 1969-12-31 23:00 gives day -1 and not day 0.
        c.i32.set(r, static_cast<std::int32_t>(dayNumber(value)));
        break;
    case TFieldType::Time:
        c.i32.set(r, static_cast<std::int32_t>(timeOf(value).count()));
        break;
    case TFieldType::String:
        setString(field, formatDateTime(value));
        return;
    default:
        typeError(def, "uma data e hora");
    }
    c.nulls.set(r, false);
}

void TMemTable::setNull(int field) {
    checkInserting(field);
    Column& c = *columns_[static_cast<std::size_t>(field)];
    // The text must be emptied as well as flagged, because textViewAt returns it without looking
    // at the null flag. In the other types the old value stays in its slot, hidden by the flag.
    if (c.type == TFieldType::String) c.setText(rows_, {});
    c.nulls.set(static_cast<std::size_t>(rows_), true);
}

// ---- Reading by row id ---------------------------------------------------------------------

int TMemTable::storedRowCount() const {
    // Does not count a row still being appended; that row sits at exactly this index until it is
    // stored.
    return rows_;
}

// The typed readers below call this first, so its field and row checks also protect their direct
// indexing of columns_ and defs_.
bool TMemTable::isNullAt(int row, int field) const {
    checkField(field);
    checkRow(row);
    return columns_[static_cast<std::size_t>(field)]->nulls[static_cast<std::size_t>(row)];
}

namespace {
// For a field whose type has no reading as the one asked for, or whose number does not fit it.
[[noreturn]] void readError(const TFieldDef& def, std::string_view as) {
    throw EFieldConvertError("O campo '" + def.name + "' (" + std::string(fieldTypeName(def.type)) +
                             ") não pode ser lido como " + std::string(as) + ".");
}
} // namespace

int TMemTable::integerAt(int row, int field) const {
    // Null reads as 0, so a caller that must tell the two apart has to ask isNullAt.
    if (isNullAt(row, field)) return 0;
    const Column& c = *columns_[static_cast<std::size_t>(field)];
    const TFieldDef& def = defs_[static_cast<std::size_t>(field)];
    const auto r = static_cast<std::size_t>(row);
    switch (def.type) {
    case TFieldType::Integer:
        return c.i32[r];
    case TFieldType::Float: {
        // Reading rounds where writing refuses: 2.5 reads as 3 and -2.5 as -3, halves going away
        // from zero. The range is tested on the rounded value, so 2147483647.4 still reads as
        // 2147483647.
        const double v = std::round(c.f64[r]);
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
            readError(def, "inteiro");
        return static_cast<int>(v);
    }
    case TFieldType::String: {
        const auto v = parseInteger(c.textAt(row));
        // The temporary definition keeps the column's name but carries the Integer type, so the
        // message says what the text failed to become.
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
    // A null date reads as day 0, 1970-01-01, the same result as a real value of that day.
    if (isNullAt(row, field)) return dateFromDay(0);
    const Column& c = *columns_[static_cast<std::size_t>(field)];
    const TFieldDef& def = defs_[static_cast<std::size_t>(field)];
    const auto r = static_cast<std::size_t>(row);
    switch (def.type) {
    case TFieldType::Date:
        return dateFromDay(c.i32[r]);
    case TFieldType::DateTime:
        // The division must round down for moments before 1970: -3600000, which is 1969-12-31
        // 23:00, belongs to day -1, while plain integer division would give 0.
        return dateFromDay(floorDiv(c.i64[r], kMsPerDay));
    case TFieldType::String: {
        // Text is parsed as a date-time and then cut to its day, so a text that also carries a
        // time can be read as a date.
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
        // What is left after taking away the whole days. For -3600000 the day is -1, and -3600000
        // + 86400000 = 82800000, or 23:00. Rounding down keeps the result from being negative.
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
        // A time has no day of its own, so it is placed on 1970-01-01: 01:30 reads as that day at
        // 01:30.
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

// Every type has a text form, so unlike the other readers this one never refuses a type. The
// formats are the ones the setters use when a String field receives a date, time or number.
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

// The display format applies to numeric fields only; without one, or for other types, the result
// equals stringAt. Null gives an empty text and is never passed to the format.
std::string TMemTable::displayTextAt(int row, int field) const {
    if (isNullAt(row, field)) return {};
    const TFieldDef& def = defs_[static_cast<std::size_t>(field)];
    if (def.isNumeric() && !def.displayFormat.empty())
        return formatPattern(def.displayFormat, floatAt(row, field));
    return stringAt(row, field);
}

// Gives the text without copying it, so the view lasts only as long as the column's own text. It
// accepts String fields only, since a converted value would have no storage to point to. Null
// shows as empty text.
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
    // While a row is being appended, reads go to it, so values already set can be read back before
    // the row is stored. Otherwise ensureIndex runs before curRowId_ is read. A negative result
    // means there is no current row.
    if (state_ == State::Insert) return rows_;
    ensureIndex();
    return curRowId_;
}

bool TMemTable::isNull(int field) const {
    // Checked here as well as in isNullAt, because with no current row isNullAt is not reached and
    // a bad field index would go unnoticed. The readers below do the same.
    checkField(field);
    const int r = currentRowForRead();
    return r < 0 || isNullAt(r, field);
}
int TMemTable::asInteger(int field) const {
    checkField(field);
    const int r = currentRowForRead();
    // With no current row, each of these readers returns what it returns for a null field: zero,
    // day 0 or empty text.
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

} // namespace sorvane

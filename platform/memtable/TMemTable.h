#pragma once
// In-memory table: typed field definitions, rows stored column by column, append/post,
// fields found by name without regard to case, a filter expression with an on/off switch,
// a one-field sort index ("Field" or "Field:D") and navigation over the visible rows.
//
// Rows are identified by a row id (0 .. storedRowCount()-1, in the order they were
// appended). The visible order is the rows that pass the filter (when filtered), in the
// order of the sort index (stable, nulls as the lowest value). Navigation, record numbers
// and recordCount() follow the visible order.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/format/DateTime.h"

namespace sorvane {

namespace memtable {
struct FilterNode;
}

// GCC's -Wshadow reports the enumerators Date and DateTime as hiding the type aliases of the
// same names, though a scoped enumerator is only ever named as TFieldType::Date.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
enum class TFieldType { Integer, Float, Date, Time, DateTime, String };
#pragma GCC diagnostic pop

// Portuguese name of a type, for messages ("inteiro", "número", "data", ...).
std::string_view fieldTypeName(TFieldType type);

struct TFieldDef {
    std::string name;
    TFieldType type = TFieldType::String;
    int size = 0;              // String: maximum number of characters; 0 = no limit
    std::string displayFormat; // Integer/Float: number pattern such as "##,##0.00"; empty = default
    std::string title;         // column title; empty = the name

    TFieldDef() = default;
    TFieldDef(std::string fieldName, TFieldType fieldType, int fieldSize = 0, std::string pattern = {},
              std::string columnTitle = {})
        : name(std::move(fieldName)), type(fieldType), size(fieldSize), displayFormat(std::move(pattern)),
          title(std::move(columnTitle)) {}

    const std::string& displayTitle() const { return title.empty() ? name : title; }
    bool isNumeric() const { return type == TFieldType::Integer || type == TFieldType::Float; }
};

// Errors of the table. Messages are Portuguese and meant for the user.
class EMemTableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// No field of that name: "Campo 'X' não encontrado".
class EFieldNotFound : public EMemTableError {
public:
    explicit EFieldNotFound(std::string_view fieldName);
};
// A value that the field cannot take (text that is not a number/date of the field's type...).
class EFieldConvertError : public EMemTableError {
public:
    using EMemTableError::EMemTableError;
};
// A filter expression that does not parse, names an unknown column or holds a value that does
// not suit its column. The filter in force is kept.
class EFilterError : public EMemTableError {
public:
    using EMemTableError::EMemTableError;
};

class TMemTable;
class TMemTableLoader;

// Something that shows a table (a grid model): told after the table changed. While the
// table's controls are disabled nothing is told; enabling them again tells what was missed.
class TMemTableListener {
public:
    virtual ~TMemTableListener() = default;
    // Rows, visible order, field definitions or open state changed: read everything again.
    virtual void tableChanged(TMemTable& table) = 0;
    // The current row moved (record number or row id).
    virtual void currentChanged(TMemTable& /*table*/) {}
    // The table is being destroyed; drop the pointer.
    virtual void tableDestroyed(TMemTable& /*table*/) {}
};

// A handle on one field of a table; getters read the current row (or the row being
// appended), setters write the row being appended. Valid while the table and its field
// definitions live.
class TField {
public:
    TField(TMemTable& table, int index) : table_(&table), index_(index) {}

    int index() const { return index_; }
    const TFieldDef& def() const;
    const std::string& name() const { return def().name; }
    TFieldType type() const { return def().type; }

    bool isNull() const;
    std::string asString() const;    // default text form of the type; null gives ""
    std::string displayText() const; // with the display pattern; null gives ""
    int asInteger() const;           // null gives 0
    double asFloat() const;          // null gives 0
    double asDouble() const { return asFloat(); }
    Date asDate() const;         // null gives 1970-01-01 (test isNull first)
    TimeOfDay asTime() const;    // null gives 00:00
    DateTime asDateTime() const; // null gives 1970-01-01 00:00

    void setAsString(std::string_view text) const;
    void setAsInteger(int value) const;
    void setAsFloat(double value) const;
    void setAsDate(Date value) const;
    void setAsTime(TimeOfDay value) const;
    void setAsDateTime(DateTime value) const;
    void clear() const; // null

private:
    TMemTable* table_;
    int index_;
};

class TMemTable {
public:
    enum class State { Inactive, Browse, Insert };

    TMemTable();
    explicit TMemTable(std::vector<TFieldDef> fieldDefs); // open and empty
    TMemTable(const TMemTable&) = delete;
    TMemTable& operator=(const TMemTable&) = delete;
    virtual ~TMemTable();

    // ---- Field definitions -------------------------------------------------------------
    // Replaces the definitions; drops all rows, the filter tree is parsed again (an
    // expression that no longer fits is dropped) and a sort on a missing field is cleared.
    // Names must be unique without regard to case.
    void setFieldDefs(std::vector<TFieldDef> fieldDefs);
    const std::vector<TFieldDef>& fieldDefs() const { return defs_; }
    int fieldCount() const { return static_cast<int>(defs_.size()); }
    const TFieldDef& fieldDef(int index) const { return defs_.at(static_cast<std::size_t>(index)); }
    int findFieldIndex(std::string_view name) const; // ignoring case; -1 when missing
    int fieldIndex(std::string_view name) const;     // ignoring case; throws EFieldNotFound
    TField fieldByName(std::string_view name) { return TField(*this, fieldIndex(name)); }
    TField field(int index);

    // ---- Open state ---------------------------------------------------------------------
    bool active() const { return state_ != State::Inactive; }
    State state() const { return state_; }
    void open();  // an inactive table becomes open and empty; an open one stays as it is
    void close(); // drops the rows; filter text, switch and sort are kept

    // ---- Rows ---------------------------------------------------------------------------
    void emptyTable(); // removes every row (a row being appended is cancelled)
    // The rows of from, an open table of the same field names, types and sizes, replace this
    // table's: their storage moves here, and from is left empty (EMemTableError when the fields
    // differ). For loads that must not touch the rows until the whole answer proves good.
    void takeRows(TMemTable& from);
    void append(); // starts a new row, every field null; posts a row still being appended
    void post();   // keeps the row being appended; it becomes the current row
    void cancel(); // drops the row being appended
    bool inserting() const { return state_ == State::Insert; }
    // Makes room for this many rows in all (a hint for bulk loads): numbers at once, texts by
    // the average length of the rows stored so far.
    void reserveRows(int rows);

    // Typed setters of the row being appended (by field index); see TField for by-name use.
    // setString converts the text by the field's type under the regional settings: empty
    // text (after trimming blanks, for non-text fields) leaves the field null; a String
    // field keeps at most `size` characters.
    void setString(int field, std::string_view text);
    void setInteger(int field, int value);
    void setFloat(int field, double value);
    void setDate(int field, Date value);
    void setTime(int field, TimeOfDay value);
    void setDateTime(int field, DateTime value);
    void setNull(int field);

    // ---- Reading any stored row by row id ------------------------------------------------
    int storedRowCount() const; // every row, also those the filter hides
    bool isNullAt(int row, int field) const;
    int integerAt(int row, int field) const;
    double floatAt(int row, int field) const;
    Date dateAt(int row, int field) const;
    TimeOfDay timeAt(int row, int field) const;
    DateTime dateTimeAt(int row, int field) const;
    std::string stringAt(int row, int field) const;      // default text form, null gives ""
    std::string displayTextAt(int row, int field) const; // display pattern / regional formats
    // The raw text of a String field without copying (valid until the next change).
    std::string_view textViewAt(int row, int field) const;

    // ---- Visible order and navigation ----------------------------------------------------
    int recordCount() const;              // visible rows
    int visibleRowId(int position) const; // position 0 .. recordCount()-1 -> row id
    int currentRowId() const;             // -1 when there is no current row
    // 1-based position of the current row in the visible order; 0 when there is none. While
    // a row is being appended it is recordCount() + 1.
    int recNo() const;
    void setRecNo(int recNo); // clamped to 1 .. recordCount()
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    bool isEmpty() const { return recordCount() == 0; }

    // ---- Reading the current row ---------------------------------------------------------
    // The current row is the row being appended while inserting. With no current row (an
    // empty table) every field reads as null: 0, empty text, the date 1970-01-01.
    bool isNull(int field) const;
    int asInteger(int field) const;
    double asFloat(int field) const;
    double asDouble(int field) const { return asFloat(field); }
    Date asDate(int field) const;
    TimeOfDay asTime(int field) const;
    DateTime asDateTime(int field) const;
    std::string asString(int field) const;
    std::string displayText(int field) const;

    // ---- Filter --------------------------------------------------------------------------
    // Conditions joined by "and" (and "or"), each a column compared with =, <>, >, >=, <, <=
    // to a number as typed ("." or the regional decimal separator), a quoted text ('' for a
    // quote inside) or a quoted date in the regional short date format; "between x and y"
    // (bounds included); "like" / "not like" with % for any run of characters. Text
    // comparisons take letter case into account; column names do not. A null value meets no
    // condition (a null text counts as empty text). Setting an expression parses it at once:
    // on error EFilterError is thrown and the previous expression stays in force.
    void setFilter(std::string_view expression);
    const std::string& filter() const { return filterText_; }
    void setFiltered(bool on);
    bool filtered() const { return filtered_; }

    // ---- Sort index ----------------------------------------------------------------------
    // "Field" ascending, "Field:D" descending, "" the order of appending. Unknown field:
    // EFieldNotFound, the previous order stays. Stable; nulls sort as the lowest value. The
    // current row stays current when still visible; otherwise the first row becomes current.
    void setIndexFieldNames(std::string_view index);
    const std::string& indexFieldNames() const { return indexText_; }

    // ---- Attached controls ---------------------------------------------------------------
    void addListener(TMemTableListener* listener);
    void removeListener(TMemTableListener* listener);
    void disableControls(); // counted
    void enableControls();
    bool controlsDisabled() const { return disableCount_ > 0; }

private:
    struct Column;
    struct FilterNode;
    friend class TField;
    friend class TMemTableLoader;

    void checkField(int field) const;
    void checkRow(int row) const;
    void checkInserting(int field) const;
    int currentRowForRead() const; // the row being appended, else the current row, else -1
    void checkBrowseMode();
    void invalidateIndex();
    void ensureIndex() const;
    void rebuildIndex() const;
    // Narrows `rows` to those where `node` holds (negated: where it is false; a null is neither).
    void evaluate(const memtable::FilterNode& node, std::vector<std::uint32_t>& rows,
                  bool negated = false) const;
    void sortVisible(std::vector<std::uint32_t>& rows) const;
    void moveTo(int position);
    void changed();
    void cursorMoved();
    void resetColumns();
    void emptyRows(bool keepStorage);

    std::vector<TFieldDef> defs_;
    std::vector<std::unique_ptr<Column>> columns_;
    std::vector<std::string> lowerNames_;
    int rows_ = 0; // posted rows; a row being appended is stored at index rows_

    State state_ = State::Inactive;

    std::string filterText_;
    std::unique_ptr<FilterNode> filterTree_;
    bool filtered_ = false;

    std::string indexText_;
    int sortField_ = -1;
    bool sortDescending_ = false;

    // Visible order, rebuilt lazily. identity_: every row in append order (no filter in
    // force and no sort), so no vector is kept.
    mutable std::vector<std::uint32_t> visible_;
    mutable bool identity_ = true;
    mutable bool indexDirty_ = false;
    mutable int curPos_ = -1;   // position in the visible order
    mutable int curRowId_ = -1; // the row at curPos_ (kept across rebuilds)
    mutable bool eof_ = true;
    mutable bool bof_ = true;

    std::vector<TMemTableListener*> listeners_;
    int disableCount_ = 0;
    bool pendingChanged_ = false;
    bool pendingCursor_ = false;
};

// Appends many rows straight into a table's columns, for loads. Each row: beginRow(), its
// fields set by index (a field not set stays null; setting one again replaces the value),
// endRow(), which posts it. Values are converted as the table's setters convert them, under
// the regional settings in force when the loader is made. A row begun and not ended (an
// error while filling it) is dropped. finish() (or the destructor) makes the last row posted
// the current row and tells the table's controls once. The table must be open; nothing else
// may change it while the loader works.
class TMemTableLoader {
public:
    // replaceRows: the table's rows are removed first (as emptyTable does), keeping the
    // columns' storage for the rows to come; reserveRows gives back what is far too large.
    explicit TMemTableLoader(TMemTable& table, bool replaceRows = false);
    TMemTableLoader(const TMemTableLoader&) = delete;
    TMemTableLoader& operator=(const TMemTableLoader&) = delete;
    ~TMemTableLoader();

    TMemTable& table() { return *table_; }
    // Rows posted so far, also those before the loader.
    int rowCount() const { return table_->rows_; }

    void beginRow(); // drops a row begun and not ended
    void endRow();
    void dropRow(); // drops the row begun, if any
    void finish();

    void setString(int field, std::string_view text);
    void setInteger(int field, int value);
    void setFloat(int field, double value);
    void setNull(int field);
    // A number in its plain form (sign, digits, the decimal separator, digits; at most 15
    // digits) into a Float field, or a date text into a Date field, stored as setString stores
    // it; false, with nothing stored, for any other text or field. The quick path of loads whose
    // refusals take their own message.
    bool setPlainText(int field, std::string_view text);

    // The text the loaded values come from (an answer the request layer keeps): String fields
    // may refer to the texts that stand in it unchanged instead of copying them (see
    // setSourceString); the columns keep source alive. Only columns without rows, or already
    // referring into source, refer. Null: every text is copied.
    void referTo(std::shared_ptr<const std::string> source);
    // setString of a text that stands unchanged at `position` of the source given to referTo,
    // followed by '"' (json::StringPositions finds them): a String field that refers keeps the
    // position instead of a copy when the text needs no cut. Anything else is setString.
    void setSourceString(int field, std::string_view text, std::uint32_t position);

private:
    struct Formats;
    TMemTable::Column& column(int field);
    [[noreturn]] void refuse(int field) const; // a field out of range, or no row begun
    TMemTable* table_;
    std::vector<TMemTable::Column*> columns_;
    std::unique_ptr<Formats> formats_;
    bool inRow_ = false;
    bool finished_ = false;
    int firstRows_ = 0; // rows when the loader was made
    std::shared_ptr<const std::string> source_;
    std::vector<std::uint8_t> refers_; // by field: its texts may refer into source_
};

} // namespace sorvane

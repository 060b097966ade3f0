#pragma once
// "Filtrar por valores...": the checklist of a column's distinct values, as spreadsheets offer
// it. Each entry is one text as the grid shows it (values that the column's pattern shows alike
// are one entry), with the number of rows holding it, in the column's ascending order and
// "(Vazias)" for the empty cells last. A search narrows the entries shown; "(Selecionar tudo)"
// checks or clears the entries shown. The choice becomes one condition of the table's filter
// expression: the chosen values joined by "or", or, when too many are chosen, "not" of those
// left out, so that the expression stays short.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/memtable/TMemTable.h"

namespace sorvane {

inline constexpr std::string_view kValueFilterItem = "Filtrar por valores...";
inline constexpr std::string_view kValueFilterTitle = "Filtrar por valores";
inline constexpr std::string_view kEmptyValues = "(Vazias)";
inline constexpr std::string_view kSelectAll = "(Selecionar tudo)";
inline constexpr std::string_view kSearchHint = "Pesquisar";

struct ChecklistEntry {
    std::string text; // as the grid shows the value; "(Vazias)" for the empty cells
    int count = 0;    // rows holding it among the rows listed
    bool checked = true;
    bool empty = false; // the empty cells (nulls)
};

enum class CheckState { Unchecked, Partial, Checked };

// What confirming the checklist asks for.
struct ChecklistChoice {
    std::string problem;     // why nothing can be filtered (nothing chosen, too many values); else empty
    bool everything = false; // every value chosen: the column is not filtered
    std::string condition;   // otherwise the condition on the column, in parentheses
};

class ValueChecklist {
public:
    // More entries than this: the checklist says so instead of listing them.
    static constexpr std::size_t kMaxValues = 10000;
    // A condition names at most this many values (of the chosen, or of those left out).
    static constexpr std::size_t kMaxConditionValues = 500;

    // The values of column `field` among the rows `rows` (row ids) of `table`. `shown` holds, by
    // row id, which rows the filter in force shows (empty: every row): an entry starts checked
    // when one of its rows is shown. The table must stay as it is while the checklist is used.
    ValueChecklist(const TMemTable& table, int field, std::span<const std::uint32_t> rows,
                   const std::vector<std::uint8_t>& shown = {});

    const std::string& fieldName() const { return field_.name; }
    // Beyond kMaxValues entries: the Portuguese message shown instead of the list (no entries).
    const std::string& tooMany() const { return tooMany_; }
    const std::vector<ChecklistEntry>& entries() const { return entries_; }
    int rowCount() const { return rowCount_; } // the rows listed

    // The search over the entries' texts (letter case ignored); empty shows every entry.
    void setSearch(std::string_view text);
    const std::string& search() const { return search_; }
    const std::vector<int>& shown() const { return shown_; } // entry indexes, in order

    void setChecked(int entry, bool on);
    void toggle(int entry);
    // "(Selecionar tudo)" over the entries shown.
    CheckState selectAllState() const;
    void setAllShown(bool on);
    // The entries chosen: checked and shown (a search leaves out what it hides).
    int chosenCount() const;

    ChecklistChoice choice() const;

private:
    void build(std::span<const std::uint32_t> rows, const std::vector<std::uint8_t>& shown);
    bool chosen(int entry) const;
    // The conditions on the column that single out an entry's values.
    void appendTerms(int entry, std::vector<std::string>& terms) const;

    const TMemTable& table_;
    TFieldDef field_;
    int fieldIndex_;
    int rowCount_ = 0;
    std::string tooMany_;
    std::vector<ChecklistEntry> entries_;
    // Each entry's values, as a row holding each: entry i has rows_[begin_[i] .. begin_[i+1]).
    std::vector<std::uint32_t> valueRows_;
    std::vector<std::size_t> begin_;
    std::vector<std::string> folded_; // entries' texts for the search
    std::string search_;
    std::vector<int> shown_;
    std::vector<std::uint8_t> isShown_;
};

} // namespace sorvane

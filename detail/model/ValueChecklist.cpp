/*
 * Lists the different values of one column with counts and check marks, and turns the marked ones
 * into a filter condition. The constructor runs build, which gathers distinct stored values, sorts
 * them as the table would, merges those displayed alike and puts nulls last. Entry e owns the rows
 * in valueRows_ from begin_[e] up to begin_[e + 1], so one displayed text can yield several exact
 * comparisons. setSearch narrows what is shown without touching the marks, and choice takes an
 * entry only when it is both marked and shown.
 */
#include "detail/model/ValueChecklist.h"

#include <charconv>
#include <cstring>
#include <unordered_map>

#include "detail/model/MixedBits.h"
#include "platform/format/DateTime.h"
#include "platform/format/NumberFormat.h"
#include "platform/memtable/Filter.h"

namespace sorvane {
namespace {

// One distinct stored value among the rows listed: a row holding it, how many rows do, and
// whether one of them is shown now.
struct Distinct {
    // The first listed row with the value; later ones only raise the count.
    std::uint32_t row;
    int count;
    bool shown;
};

// The key a value is told apart by: its bits for a number (both zeros alike), its day for a
// date or a date and time (conditions on dates compare calendar days), its milliseconds for a
// time.
std::uint64_t valueKey(const TMemTable& t, std::uint32_t row, int field, TFieldType type) {
    // Grouping needs only equal keys for equal values, but sortedAsTheColumn also sorts dates and
    // times by this number, so it must keep their order.
    const int r = static_cast<int>(row);
    switch (type) {
    case TFieldType::Integer:
    case TFieldType::Float: {
        double v = t.floatAt(r, field);
        if (v == 0) v = 0; // -0 and +0 show alike and meet the same conditions
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        return bits;
    }
    case TFieldType::Date:
        return static_cast<std::uint64_t>(memtable::dayNumber(t.dateAt(r, field)));
    case TFieldType::DateTime:
        return static_cast<std::uint64_t>(memtable::dayNumber(t.dateTimeAt(r, field)));
    case TFieldType::Time:
        return static_cast<std::uint64_t>(t.timeAt(r, field).count());
    // Texts are grouped by their characters in build and do not use this key.
    case TFieldType::String:
        break;
    }
    return 0;
}

// The distinct values in the column's ascending order, as the table sorts that column: a table
// of one column holding each value once, sorted by the table's own index.
std::vector<Distinct> sortedAsTheColumn(const TMemTable& t, int field, std::vector<Distinct> values) {
    const TFieldDef& def = t.fieldDef(field);
    TFieldType type = TFieldType::String;
    if (def.isNumeric())
        type = TFieldType::Float;
    else if (def.type != TFieldType::String)
        type = TFieldType::Integer; // day or millisecond numbers sort as the dates and times
    // Row i of this table holds values[i], as the rows are loaded in that order, so a sorted row
    // id is also a position in values. Values 30, 10, 20 come back as ids 1, 2, 0.
    TMemTable order({TFieldDef(def.name, type)});
    {
        TMemTableLoader loader(order);
        for (const Distinct& d : values) {
            loader.beginRow();
            const int r = static_cast<int>(d.row);
            if (type == TFieldType::String)
                loader.setString(0, t.textViewAt(r, field));
            else if (type == TFieldType::Float)
                loader.setFloat(0, t.floatAt(r, field));
            else
                loader.setInteger(0, static_cast<int>(valueKey(t, d.row, field, def.type)));
            loader.endRow();
        }
        loader.finish();
    }
    order.setIndexFieldNames(def.name);
    std::vector<Distinct> sorted;
    sorted.reserve(values.size());
    for (int i = 0; i < order.recordCount(); ++i)
        sorted.push_back(values[static_cast<std::size_t>(order.visibleRowId(i))]);
    return sorted;
}

std::string displayText(const TMemTable& t, std::uint32_t row, int field) {
    const int r = static_cast<int>(row);
    // Such values are grouped by day, so the time of the one row kept must not appear.
    if (t.fieldDef(field).type == TFieldType::DateTime)
        return formatShortDate(dateOf(t.dateTimeAt(r, field)));
    return t.displayTextAt(r, field);
}

// Lower case of the ASCII letters and of the accented capitals of Latin-1, for the search.
std::string foldCase(std::string_view s) {
    std::string out(s);
    for (std::size_t i = 0; i < out.size(); ++i) {
        auto c = static_cast<unsigned char>(out[i]);
        if (c >= 'A' && c <= 'Z') {
            out[i] = static_cast<char>(c + 32);
        } else if (c == 0xC3 && i + 1 < out.size()) {
            // In UTF-8 the capitals À to Þ are C3 80 to C3 9E, and their small forms lie hex 20
            // higher: É (C3 89) becomes é (C3 A9). C3 97 is the multiplication sign and stays. The
            // text keeps its length.
            const auto d = static_cast<unsigned char>(out[i + 1]);
            if (d >= 0x80 && d <= 0x9E && d != 0x97) out[i + 1] = static_cast<char>(d + 0x20);
            ++i;
        }
    }
    return out;
}

// A number as the filter reads it back exactly: the shortest text that gives the same double.
std::string plainNumber(double v) {
    // The shortest exact form of a double takes at most 24 characters, so the buffer suffices and
    // the error code is not looked at.
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string joinedByOr(const std::vector<std::string>& terms) {
    // Each term brings its own parentheses, so a single one needs no more. The list must not be
    // empty; choice returns earlier when it would be.
    if (terms.size() == 1) return terms.front();
    std::string out = "(";
    for (std::size_t i = 0; i < terms.size(); ++i) {
        if (i > 0) out += " or ";
        out += terms[i];
    }
    out += ")";
    return out;
}

} // namespace

ValueChecklist::ValueChecklist(const TMemTable& table, int field, std::span<const std::uint32_t> rows,
                               const std::vector<std::uint8_t>& shown)
    : table_(table), field_(table.fieldDef(field)), fieldIndex_(field) {
    build(rows, shown);
}

void ValueChecklist::build(std::span<const std::uint32_t> rows, const std::vector<std::uint8_t>& shown) {
    rowCount_ = static_cast<int>(rows.size());
    const TFieldType type = field_.type;
    std::vector<Distinct> values;
    int nulls = 0;
    bool nullShown = false;
    // slot is the map's own value for the key: a new key stores its position in values there, a
    // known one is found through it. One shown row is enough to make the value shown.
    auto count = [&](std::size_t& slot, bool added, std::uint32_t row, bool isShown) {
        if (added) {
            slot = values.size();
            values.push_back({row, 1, isShown});
        } else {
            ++values[slot].count;
            values[slot].shown = values[slot].shown || isShown;
        }
    };
    if (type == TFieldType::String) {
        // The keys are views and not copies, so the table's texts must stay unchanged while this
        // map lives.
        std::unordered_map<std::string_view, std::size_t> seen;
        for (const std::uint32_t row : rows) {
            // An empty shown means no row is hidden; otherwise it is indexed by the row number
            // itself, not by the place in rows.
            const bool isShown = shown.empty() || shown[row];
            if (table_.isNullAt(static_cast<int>(row), fieldIndex_)) {
                // Nulls stay out of values and the sorting, and get one entry of their own at the
                // end.
                ++nulls, nullShown = nullShown || isShown;
                continue;
            }
            auto [it, added] = seen.try_emplace(table_.textViewAt(static_cast<int>(row), fieldIndex_), 0);
            count(it->second, added, row, isShown);
        }
    } else {
        std::unordered_map<std::uint64_t, std::size_t, MixedBits> seen;
        for (const std::uint32_t row : rows) {
            const bool isShown = shown.empty() || shown[row];
            if (table_.isNullAt(static_cast<int>(row), fieldIndex_)) {
                ++nulls, nullShown = nullShown || isShown;
                continue;
            }
            auto [it, added] = seen.try_emplace(valueKey(table_, row, fieldIndex_, type), 0);
            count(it->second, added, row, isShown);
        }
    }
    values = sortedAsTheColumn(table_, fieldIndex_, std::move(values));

    // Values shown alike are one entry; rounding keeps them next to each other in this order.
    bool beyond = false;
    for (const Distinct& d : values) {
        std::string text = displayText(table_, d.row, fieldIndex_);
        // Comparing with the last entry is enough in sorted order. Under a two-decimal format
        // 1.001 and 1.002 read the same and become one entry owning two rows.
        if (entries_.empty() || entries_.back().text != text) {
            // The limit counts displayed texts, not stored values, and is tested only when a new
            // one turns up, so exactly kMaxValues still fit.
            if (entries_.size() == kMaxValues) {
                beyond = true;
                break;
            }
            entries_.push_back({std::move(text), 0, false, false});
            begin_.push_back(valueRows_.size());
        }
        entries_.back().count += d.count;
        entries_.back().checked = entries_.back().checked || d.shown;
        valueRows_.push_back(d.row);
    }
    if (nulls > 0 && !beyond) {
        // The null entry needs a place within the limit too; if none is free it is still added,
        // and the clearing below removes it.
        beyond = entries_.size() == kMaxValues;
        entries_.push_back({std::string(kEmptyValues), nulls, nullShown, true});
        // No row is stored for nulls: the range stays empty, and the entry's flag tells
        // appendTerms and choice to handle it.
        begin_.push_back(valueRows_.size());
    }
    if (beyond) {
        entries_.clear();
        valueRows_.clear();
        begin_.clear();
        tooMany_ = "A coluna " + field_.name + " tem mais de " +
                   formatPattern("#,##0", static_cast<double>(kMaxValues)) +
                   " valores diferentes, mais do que a lista mostra. Use \"Filtro de " + field_.name +
                   "\" para escolher as linhas.";
    }
    // A closing position, so that begin_[e + 1] exists for the last entry too. Entries owning 2, 1
    // and 0 rows give 0, 2, 3, 3.
    begin_.push_back(valueRows_.size());
    folded_.reserve(entries_.size());
    for (const ChecklistEntry& e : entries_)
        folded_.push_back(foldCase(e.text));
    // Has to follow the filling of entries_, because it sizes isShown_ by them.
    setSearch({});
}

void ValueChecklist::setSearch(std::string_view text) {
    search_ = std::string(text);
    const std::string needle = foldCase(text);
    // shown_ gives the matching entries in list order and isShown_ answers for one index; both are
    // rebuilt together and must agree. An entry hidden by a search returns with its mark when the
    // search is cleared.
    shown_.clear();
    isShown_.assign(entries_.size(), 0);
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (needle.empty() || folded_[i].find(needle) != std::string::npos) {
            shown_.push_back(static_cast<int>(i));
            isShown_[i] = 1;
        }
}

void ValueChecklist::setChecked(int entry, bool on) {
    // An index out of range is ignored.
    if (entry >= 0 && entry < static_cast<int>(entries_.size()))
        entries_[static_cast<std::size_t>(entry)].checked = on;
}

void ValueChecklist::toggle(int entry) {
    if (entry >= 0 && entry < static_cast<int>(entries_.size()))
        setChecked(entry, !entries_[static_cast<std::size_t>(entry)].checked);
}

CheckState ValueChecklist::selectAllState() const {
    // Only shown entries count, so the state follows the search; with none shown it is Unchecked.
    const int chosenShown = chosenCount();
    if (chosenShown == 0) return CheckState::Unchecked;
    return chosenShown == static_cast<int>(shown_.size()) ? CheckState::Checked : CheckState::Partial;
}

void ValueChecklist::setAllShown(bool on) {
    // Entries hidden by the search keep their marks.
    for (const int i : shown_)
        entries_[static_cast<std::size_t>(i)].checked = on;
}

bool ValueChecklist::chosen(int entry) const {
    // Unlike setChecked, this does not test the index, so callers must pass a valid one.
    const auto i = static_cast<std::size_t>(entry);
    return entries_[i].checked && isShown_[i];
}

int ValueChecklist::chosenCount() const {
    int n = 0;
    for (const int i : shown_)
        n += chosen(i) ? 1 : 0;
    return n;
}

void ValueChecklist::appendTerms(int entry, std::vector<std::string>& terms) const {
    const auto e = static_cast<std::size_t>(entry);
    const std::string& F = field_.name;
    if (entries_[e].empty) {
        terms.push_back("(" + F + " is null)");
        return;
    }
    // Each stored value gets its own equality, because the displayed amount may be rounded: the
    // entry for 1.001 and 1.002 adds two terms.
    for (std::size_t k = begin_[e]; k < begin_[e + 1]; ++k) {
        const int row = static_cast<int>(valueRows_[k]);
        switch (field_.type) {
        case TFieldType::Integer:
        case TFieldType::Float:
            // Numbers as the number operators write them: no blanks, no quotes.
            terms.push_back("(" + F + "=" + plainNumber(table_.floatAt(row, fieldIndex_)) + ")");
            break;
        case TFieldType::Time:
            terms.push_back("(" + F + " = " +
                            memtable::filterStringLiteral(formatLongTime(table_.timeAt(row, fieldIndex_))) +
                            ")");
            break;
        case TFieldType::String:
            terms.push_back("(" + F + " = " +
                            memtable::filterStringLiteral(table_.textViewAt(row, fieldIndex_)) + ")");
            break;
        default: // a day
            terms.push_back("(" + F + " = " + memtable::filterStringLiteral(entries_[e].text) + ")");
            break;
        }
    }
}

ChecklistChoice ValueChecklist::choice() const {
    ChecklistChoice c;
    if (!tooMany_.empty()) {
        c.problem = tooMany_;
        return c;
    }
    std::size_t chosenValues = 0, leftValues = 0;
    bool emptyChosen = false;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        // Counts condition terms, not entries: one per stored value owned, and one for the null
        // entry, whose range is empty.
        const std::size_t n = begin_[i + 1] - begin_[i] + (entries_[i].empty ? 1 : 0);
        if (chosen(static_cast<int>(i))) {
            chosenValues += n;
            emptyChosen = emptyChosen || entries_[i].empty;
        } else {
            // A marked entry hidden by the search counts as left out, so searching with everything
            // marked still gives a condition.
            leftValues += n;
        }
    }
    if (chosenValues == 0) {
        c.problem = "Marque pelo menos um valor para filtrar o campo " + field_.name + ".";
        return c;
    }
    if (leftValues == 0) {
        c.everything = true;
        return c;
    }
    // The chosen values; past the limit, "not" of those left out.
    const bool negated = chosenValues > kMaxConditionValues;
    // One side within the limit is enough. If the limit were 100, 300 values chosen and 5 left out
    // would be written as "not" of the 5.
    if (negated && leftValues > kMaxConditionValues) {
        c.problem = "Escolha no máximo " + std::to_string(kMaxConditionValues) +
                    " valores, ou deixe de fora no máximo " + std::to_string(kMaxConditionValues) +
                    ", para filtrar o campo " + field_.name + ".";
        return c;
    }
    std::vector<std::string> terms;
    // Without negation this takes the chosen entries, with it those left out, the null entry among
    // them if it was not chosen.
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (chosen(static_cast<int>(i)) != negated) appendTerms(static_cast<int>(i), terms);
    if (!negated) {
        c.condition = joinedByOr(terms);
        return c;
    }
    // A null meets no negated comparison: chosen empty cells are added back by their own test.
    c.condition = "(not " + joinedByOr(terms) + ")";
    // With 5 the only value left out of Valor and nulls chosen, the result is ((not (Valor=5)) or
    // (Valor is null)).
    if (emptyChosen) c.condition = "(" + c.condition + " or (" + field_.name + " is null))";
    return c;
}

} // namespace sorvane

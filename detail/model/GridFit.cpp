#include "detail/model/GridFit.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <queue>
#include <set>
#include <string>
#include <utility>

#include "detail/model/MixedBits.h"

namespace sorvane {

std::vector<int> fitGridColumnWidths(const FitGrid& grid) {
    const int n = static_cast<int>(grid.columns.size());
    std::vector<int> widths;
    widths.reserve(grid.columns.size());
    std::int64_t W = 0;
    std::int64_t S = 0;
    for (const FitColumn& c : grid.columns) {
        const int start = c.weight == 0 ? std::max(c.titleWidth, c.valueWidth) : c.titleWidth;
        widths.push_back(start);
        W += start;
        S += c.weight;
    }
    if (n == 0) return widths;
    if (grid.columnLines) W += n;
    if (grid.rowIndicator) W += 11;
    const std::int64_t free = grid.clientWidth - W;
    if (S != 0) {
        for (int i = 0; i < n; ++i)
            widths[static_cast<std::size_t>(i)] = std::max(
                0, widths[static_cast<std::size_t>(i)] +
                       static_cast<int>(grid.columns[static_cast<std::size_t>(i)].weight * free / S));
    } else {
        const int each = (grid.gridWidth - grid.widthOf8A) / n;
        for (int& w : widths)
            w = std::max(w, each);
    }
    return widths;
}

namespace {

// A measure is a text layout, costly when run for every value of a large table: each distinct
// character is measured once, every text gets the sum of its characters' widths, and only the
// texts within a few pixels of the largest sum (kerning and shaping move a text's width by a
// pixel or two at most) are measured whole.
constexpr int kShapingSlack = 3;
constexpr std::size_t kMostMeasured = 64; // texts measured whole per column

class CharacterWidths {
public:
    explicit CharacterWidths(const std::function<int(std::string_view)>& measure)
        : measure_(measure), empty_(measure({})) {
        ascii_.fill(-1);
    }
    // The sum of the widths of a text's characters (each UTF-8 sequence is one character).
    int estimate(std::string_view text) {
        int sum = 0;
        for (std::size_t i = 0; i < text.size();) {
            std::size_t n = 1;
            while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80)
                ++n;
            const std::string_view c = text.substr(i, n);
            i += n;
            if (n == 1 && static_cast<unsigned char>(c[0]) < 0x80) {
                int& w = ascii_[static_cast<unsigned char>(c[0])];
                if (w < 0) w = measure_(c) - empty_;
                sum += w;
            } else {
                auto it = other_.find(std::string(c));
                if (it == other_.end()) it = other_.emplace(std::string(c), measure_(c) - empty_).first;
                sum += it->second;
            }
        }
        return sum;
    }

private:
    const std::function<int(std::string_view)>& measure_;
    int empty_;
    std::array<int, 128> ascii_{};
    std::map<std::string, int> other_;
};

// A column's distinct stored values, each with the last row holding it. A display text is a
// function of the stored value alone, so each value is formatted at most once.
struct Distinct {
    std::uint64_t key; // the stored value's bits: the number's, or a date/time's stored count
    int row;           // the last row with that value
};

// The number a distinct value stands for (0 for dates and times).
double numberOf(const Distinct& d, bool numeric) {
    double v = 0;
    if (numeric) std::memcpy(&v, &d.key, sizeof v);
    return v;
}

std::uint64_t rawKey(const TMemTable& table, TFieldType type, int row, int field) {
    switch (type) {
    case TFieldType::Integer:
    case TFieldType::Float: {
        std::uint64_t bits = 0;
        const double v = table.floatAt(row, field);
        std::memcpy(&bits, &v, sizeof bits);
        return bits;
    }
    case TFieldType::Date:
        return static_cast<std::uint64_t>(
            std::chrono::sys_days(table.dateAt(row, field)).time_since_epoch().count());
    case TFieldType::Time:
        return static_cast<std::uint64_t>(table.timeAt(row, field).count());
    case TFieldType::DateTime:
        return static_cast<std::uint64_t>(table.dateTimeAt(row, field).time_since_epoch().count());
    case TFieldType::String:
        break;
    }
    return 0;
}

// The distinct values of a column, found through one flat table of positions in the list of
// values (open addressing, linear probing) that doubles when half full: a column of 100 000
// amounts is nearly all distinct values, and a node per value allocated and freed was most of
// the fitting's time, while a column of a few values keeps a table small enough to stay in the
// cache. A slot holds only the position (the key is the value's): the fitting runs once a
// window is shown, and what it takes for a moment the allocator keeps for the process.
class DistinctValues {
public:
    // Room for every row's value, given at once: pages never written cost nothing, and a list
    // grown by doubling would hold two copies for a moment.
    explicit DistinctValues(int rows) { values_.reserve(static_cast<std::size_t>(std::max(rows, 0))); }
    // Counts `key` as seen in `row`: a new value, or the last row of one already seen.
    void see(std::uint64_t key, int row) {
        std::uint32_t& s = slotOf(key);
        if (s != kEmpty) {
            values_[s].row = row;
            return;
        }
        s = static_cast<std::uint32_t>(values_.size());
        values_.push_back({key, row});
        if (values_.size() * 2 > slots_.size()) grow();
    }
    std::vector<Distinct> take() {
        slots_ = {};
        return std::move(values_);
    }

private:
    static constexpr std::uint32_t kEmpty = UINT32_MAX;
    std::uint32_t& slotOf(std::uint64_t key) {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = MixedBits{}(key)&mask;; i = (i + 1) & mask) {
            std::uint32_t& s = slots_[i];
            if (s == kEmpty || values_[s].key == key) return s;
        }
    }
    void grow() {
        slots_.assign(slots_.size() * 2, kEmpty);
        for (std::size_t v = 0; v < values_.size(); ++v)
            slotOf(values_[v].key) = static_cast<std::uint32_t>(v);
    }
    std::vector<std::uint32_t> slots_ = std::vector<std::uint32_t>(64, kEmpty);
    std::vector<Distinct> values_;
};

std::vector<Distinct> distinctValues(const TMemTable& table, int field) {
    const int rows = table.storedRowCount();
    DistinctValues seen(rows);
    const TFieldType type = table.fieldDef(field).type;
    const bool numeric = table.fieldDef(field).isNumeric();
    for (int r = 0; r < rows; ++r) {
        if (table.isNullAt(r, field)) continue;
        std::uint64_t key = 0;
        if (numeric) {
            const double number = table.floatAt(r, field);
            std::memcpy(&key, &number, sizeof key);
        } else {
            key = rawKey(table, type, r, field);
        }
        seen.see(key, r);
    }
    return seen.take();
}

// Whether a number column's texts are made only of a fixed frame (pattern text, sign, grouping,
// decimal separator and a fixed number of decimals) around the integer digits: plain integers
// and patterns whose decimals are all '0'. Then two values of the same sign and the same number
// of integer digits differ only in their digits, and a value's text width can be bounded from
// its integer part without formatting it.
bool hasFixedFrame(const TFieldDef& def) {
    if (def.displayFormat.empty()) return def.type == TFieldType::Integer;
    const std::size_t point = def.displayFormat.find('.');
    return point == std::string::npos || def.displayFormat.find('#', point) == std::string::npos;
}

constexpr double kLargestBounded = 1e15; // integer parts up to here are exact in a double

int integerDigits(double magnitude) {
    int n = 0;
    for (double p = 1; n < 16 && magnitude >= p; p *= 10)
        ++n;
    return n;
}

// Upper bounds of the estimated widths of a fixed-frame column's values, by value. Values are
// grouped by sign and count of integer digits; the smallest and the largest magnitude of each
// group are formatted, because rounding may carry into one more integer digit (and grouping
// separator), and if any value of the group carries its largest does. A value's bound is the
// wider frame of the two, plus its integer digits (those of its integer part or of the next
// integer, whichever are wider), plus each remaining digit of the frame at the widest digit.
// Values whose bound cannot be trusted (negatives that may round to zero and lose the sign,
// magnitudes past exact integers) get no bound.
class FrameBounds {
public:
    FrameBounds(const TMemTable& table, int field, const std::vector<Distinct>& values,
                CharacterWidths& characters) {
        const bool numeric = table.fieldDef(field).isNumeric();
        for (int d = 0; d < 10; ++d) {
            const char c = static_cast<char>('0' + d);
            digit_[static_cast<std::size_t>(d)] = characters.estimate(std::string_view(&c, 1));
        }
        widestDigit_ = *std::max_element(digit_.begin(), digit_.end());
        for (const Distinct& d : values) {
            const Value v{numberOf(d, numeric), d.row};
            const auto key = groupOf(v.value);
            if (!key) continue;
            std::optional<Group>& g = groups_[slot(*key)];
            if (!g) {
                g = Group{v, v};
                continue;
            }
            if (std::fabs(v.value) < std::fabs(g->smallest.value)) g->smallest = v;
            if (std::fabs(v.value) > std::fabs(g->largest.value)) g->largest = v;
        }
        for (std::size_t k = 0; k < groups_.size(); ++k) {
            if (!groups_[k]) continue;
            Group& g = *groups_[k];
            const int integer = static_cast<int>(k % kDigitGroups);
            int frame = 0, others = 0;
            for (const Value& end : {g.smallest, g.largest}) {
                const std::string text = table.displayTextAt(end.row, field);
                int digitWidths = 0, digits = 0;
                for (const char c : text)
                    if (c >= '0' && c <= '9') {
                        digitWidths += digit_[static_cast<std::size_t>(c - '0')];
                        ++digits;
                    }
                frame = std::max(frame, characters.estimate(text) - digitWidths);
                others = std::max(others, digits - integer);
            }
            g.bound = frame + others * widestDigit_;
        }
    }

    std::optional<int> bound(double value) const {
        const auto key = groupOf(value);
        if (!key) return std::nullopt;
        const auto integer = static_cast<std::uint64_t>(std::floor(std::fabs(value)));
        return groups_[slot(*key)]->bound +
               std::max(digitWidths(integer, key->second), digitWidths(integer + 1, 16));
    }

private:
    struct Value {
        double value;
        int row;
    };
    struct Group {
        Value smallest, largest;
        int bound = 0; // frame and the digits other than the integer part's
    };

    // Groups by sign (negatives in the second half) and count of integer digits (0 to 16).
    static constexpr std::size_t kDigitGroups = 17;
    static std::size_t slot(std::pair<bool, int> key) {
        return (key.first ? kDigitGroups : 0) + static_cast<std::size_t>(key.second);
    }

    static std::optional<std::pair<bool, int>> groupOf(double value) {
        const double magnitude = std::fabs(value);
        if (!(magnitude < kLargestBounded)) return std::nullopt;
        const bool negative = value < 0;
        const int integer = integerDigits(magnitude);
        if (negative && integer == 0) return std::nullopt;
        return std::pair{negative, integer};
    }

    // The widths of the decimal digits of `n` (none for 0 when the integer part has no digits).
    int digitWidths(std::uint64_t n, int count) const {
        if (count == 0) return 0;
        int sum = 0;
        do {
            sum += digit_[static_cast<std::size_t>(n % 10)];
            n /= 10;
        } while (n != 0);
        return sum;
    }

    std::array<int, 10> digit_{};
    int widestDigit_ = 0;
    std::array<std::optional<Group>, 2 * kDigitGroups> groups_{};
};

} // namespace

std::vector<int> widestValueWidths(const TMemTable& table,
                                   const std::function<int(std::string_view)>& measure) {
    std::vector<int> widths(static_cast<std::size_t>(table.fieldCount()), 0);
    CharacterWidths characters(measure);
    // A value by its estimated width (or a bound of it) and its last row: the order in which
    // texts are taken for measuring, the likeliest widest first, the last rows first among
    // equals. `item` is the value's position among the distinct values while unformatted, and
    // its text's among the texts formatted once it is.
    struct Ranked {
        int width;
        int row;
        std::uint32_t item;
        bool operator<(const Ranked& o) const { return width != o.width ? width < o.width : row < o.row; }
    };
    for (int f = 0; f < table.fieldCount(); ++f) {
        if (table.fieldDef(f).type == TFieldType::String) continue;
        const std::vector<Distinct> values = distinctValues(table, f);
        const bool numeric = table.fieldDef(f).isNumeric();
        std::optional<FrameBounds> bounds;
        if (hasFixedFrame(table.fieldDef(f))) bounds.emplace(table, f, values, characters);
        std::vector<Ranked> unformatted; // a heap by bound; unbounded values first
        unformatted.reserve(values.size());
        for (std::size_t i = 0; i < values.size(); ++i)
            unformatted.push_back(
                {bounds ? bounds->bound(numberOf(values[i], numeric)).value_or(INT_MAX) : INT_MAX,
                 values[i].row, static_cast<std::uint32_t>(i)});
        std::make_heap(unformatted.begin(), unformatted.end());
        std::priority_queue<Ranked> formatted;
        std::vector<std::string> texts; // only those of the values formatted: a few near the top
        // The formatted value ranked first is next in the order once no unformatted value's
        // bound can rank above it; so only the values near the top are ever formatted.
        std::set<std::string> measured;
        std::optional<int> most;
        int widest = 0;
        while (measured.size() < kMostMeasured) {
            while (!unformatted.empty() && (formatted.empty() || formatted.top() < unformatted.front())) {
                std::pop_heap(unformatted.begin(), unformatted.end());
                Ranked next = unformatted.back();
                unformatted.pop_back();
                texts.push_back(table.displayTextAt(next.row, f));
                next.item = static_cast<std::uint32_t>(texts.size() - 1);
                next.width = characters.estimate(texts.back());
                formatted.push(next);
            }
            if (formatted.empty()) break;
            const Ranked top = formatted.top();
            formatted.pop();
            if (!most) most = top.width;
            if (top.width < *most - kShapingSlack) break;
            const auto [text, added] = measured.insert(std::move(texts[top.item]));
            if (added) widest = std::max(widest, measure(*text));
        }
        widths[static_cast<std::size_t>(f)] = widest;
    }
    return widths;
}

int fitWeight(const TFieldDef* def) {
    if (!def) return 1;
    return def->type == TFieldType::String ? def->size : 0;
}

bool isStriped(int recNo, bool selected) {
    return recNo % 2 == 0 && !selected;
}

} // namespace sorvane

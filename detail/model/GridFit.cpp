#include "detail/model/GridFit.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>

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

} // namespace

std::vector<int> widestValueWidths(const TMemTable& table,
                                   const std::function<int(std::string_view)>& measure) {
    std::vector<int> widths(static_cast<std::size_t>(table.fieldCount()), 0);
    CharacterWidths characters(measure);
    std::vector<std::pair<int, int>> estimates; // (estimate, row)
    for (int f = 0; f < table.fieldCount(); ++f) {
        if (table.fieldDef(f).type == TFieldType::String) continue;
        estimates.clear();
        int most = 0;
        for (int r = 0; r < table.storedRowCount(); ++r)
            if (!table.isNullAt(r, f)) {
                const int e = characters.estimate(table.displayTextAt(r, f));
                most = std::max(most, e);
                estimates.emplace_back(e, r);
            }
        // The likeliest widest first, each distinct text measured once.
        std::sort(estimates.begin(), estimates.end(), std::greater<>());
        std::set<std::string> measured;
        int widest = 0;
        for (const auto& [e, r] : estimates) {
            if (e < most - kShapingSlack || measured.size() == kMostMeasured) break;
            std::string text = table.displayTextAt(r, f);
            if (!measured.insert(text).second) continue;
            widest = std::max(widest, measure(text));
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

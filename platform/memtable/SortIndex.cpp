// The sort index of a table: a stable sort of the visible rows by one field, nulls as the
// lowest value, texts in alphabetical order whatever their accents and letter case.
#include <algorithm>
#include <utility>

#include "platform/memtable/TMemTableStorage.h"

namespace sorvane {

namespace {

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

} // namespace sorvane

// The sort index of a table: a stable sort of the visible rows by one field, nulls as the
// lowest value, texts in alphabetical order whatever their accents and letter case.
#include <algorithm>
#include <functional>
#include <string_view>
#include <utility>

#include "platform/memtable/RadixSort.h"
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

// Writes the sorted rows back: nulls are the lowest value, so they lead an ascending order and
// close a descending one.
template <class Sorted, class RowOf>
void placeRows(std::vector<std::uint32_t>& rows, const std::vector<std::uint32_t>& nullRows,
               const Sorted& sorted, bool descending, RowOf rowOf) {
    std::size_t w = 0;
    if (!descending)
        for (const std::uint32_t r : nullRows)
            rows[w++] = r;
    for (const auto& k : sorted)
        rows[w++] = rowOf(k);
    if (descending)
        for (const std::uint32_t r : nullRows)
            rows[w++] = r;
}

// Stable sort of rows by a number key (see RadixSort.h). Descending turns every key over, so
// equal keys still keep the order of appending. The rows with a value are sorted in place.
template <class Key>
void radixSortRows(std::vector<std::uint32_t>& rows, memtable::NullFlags::View nulls, bool descending,
                   Key key) {
    using U = decltype(key(0u));
    std::vector<std::uint32_t> nullRows;
    std::vector<U> keys;
    keys.reserve(rows.size());
    const U flip = descending ? static_cast<U>(~U{0}) : U{0};
    if (nulls.from == memtable::NullFlags::kNone) { // no null row: every row has a key
        for (const std::uint32_t r : rows)
            keys.push_back(static_cast<U>(key(r) ^ flip));
        memtable::radixSortStable(keys, rows);
        return;
    }
    std::size_t valued = 0;
    for (const std::uint32_t r : rows) {
        if (nulls[r]) {
            nullRows.push_back(r);
        } else {
            keys.push_back(static_cast<U>(key(r) ^ flip));
            rows[valued++] = r;
        }
    }
    rows.resize(valued);
    memtable::radixSortStable(keys, rows);
    rows.insert(descending ? rows.end() : rows.begin(), nullRows.begin(), nullRows.end());
}

// Texts: the folded letters first, then the exact text, so "a" and "A" stay together. The
// folded texts are made once into one buffer; the first eight folded bytes, read as one
// number, decide most comparisons without touching the texts.
void sortTextRows(std::vector<std::uint32_t>& rows, memtable::NullFlags::View nulls, bool descending,
                  const std::function<std::string_view(std::uint32_t)>& textOf) {
    struct Key {
        std::uint64_t prefix;
        std::uint32_t foldedBegin, foldedEnd;
        std::uint32_t row;
    };
    std::vector<std::uint32_t> nullRows;
    std::vector<Key> keyed;
    keyed.reserve(rows.size());
    std::string folded;
    for (const std::uint32_t r : rows) {
        if (nulls[r]) {
            nullRows.push_back(r);
            continue;
        }
        const auto begin = static_cast<std::uint32_t>(folded.size());
        appendFolded(folded, textOf(r));
        const auto end = static_cast<std::uint32_t>(folded.size());
        std::uint64_t prefix = 0;
        for (std::uint32_t i = 0; i < 8; ++i)
            prefix = (prefix << 8) | (begin + i < end ? static_cast<unsigned char>(folded[begin + i]) : 0u);
        keyed.push_back({prefix, begin, end, r});
    }
    const std::string_view all(folded);
    const auto less = [&](const Key& a, const Key& b) {
        if (a.prefix != b.prefix) return a.prefix < b.prefix;
        const int f = all.substr(a.foldedBegin, a.foldedEnd - a.foldedBegin)
                          .compare(all.substr(b.foldedBegin, b.foldedEnd - b.foldedBegin));
        return f != 0 ? f < 0 : textOf(a.row) < textOf(b.row);
    };
    if (descending)
        std::stable_sort(keyed.begin(), keyed.end(), [&](const Key& a, const Key& b) { return less(b, a); });
    else
        std::stable_sort(keyed.begin(), keyed.end(), less);
    placeRows(rows, nullRows, keyed, descending, [](const Key& k) { return k.row; });
}

} // namespace

void TMemTable::sortVisible(std::vector<std::uint32_t>& rows) const {
    const Column& c = *columns_[static_cast<std::size_t>(sortField_)];
    const bool desc = sortDescending_;
    switch (c.type) {
    case TFieldType::Float: {
        const double* f = c.f64.data();
        radixSortRows(rows, c.nulls.view(), desc,
                      [f](std::uint32_t r) { return memtable::orderedKey(f[r]); });
        break;
    }
    case TFieldType::Integer:
    case TFieldType::Date:
    case TFieldType::Time: {
        c.i32.visit([&](const auto* v) {
            radixSortRows(rows, c.nulls.view(), desc, [v](std::uint32_t r) {
                return memtable::orderedKey(static_cast<std::int32_t>(v[r]));
            });
        });
        break;
    }
    case TFieldType::DateTime: {
        const std::int64_t* v = c.i64.data();
        radixSortRows(rows, c.nulls.view(), desc,
                      [v](std::uint32_t r) { return memtable::orderedKey(v[r]); });
        break;
    }
    case TFieldType::String:
        sortTextRows(rows, c.nulls.view(), desc,
                     [&c](std::uint32_t r) { return c.textAt(static_cast<int>(r)); });
        break;
    }
}

} // namespace sorvane

#pragma once
// Stable least-significant-digit radix sort of rows by an unsigned key, and the mappings that
// turn the table's number, date and time values into unsigned keys whose unsigned order is
// the order of the values.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

namespace sorvane::memtable {

inline std::uint32_t orderedKey(std::int32_t v) {
    return static_cast<std::uint32_t>(v) ^ 0x8000'0000u;
}
inline std::uint64_t orderedKey(std::int64_t v) {
    return static_cast<std::uint64_t>(v) ^ 0x8000'0000'0000'0000u;
}
// Negative numbers have every bit turned over, positive ones only the sign, so larger values
// get larger keys. -0 and +0 are equal values and must keep their order of appending, so
// both take the key of +0.
inline std::uint64_t orderedKey(double v) {
    if (v == 0) v = 0;
    const auto bits = std::bit_cast<std::uint64_t>(v);
    return (bits >> 63) != 0 ? ~bits : bits | 0x8000'0000'0000'0000u;
}

// Sorts keys[i] with rows[i] by key, equal keys keeping their order. Keys and rows are kept
// in separate arrays (a pass then moves 12 bytes a row rather than a padded 16) and sorted
// by 11-bit digits (six passes for 64-bit keys, three for 32-bit ones), whose counts stay in
// the processor's cache. One counting pass makes the counts of all digits; a digit in which
// every key agrees needs no pass.
template <class U> void radixSortStable(std::vector<U>& keys, std::vector<std::uint32_t>& rows) {
    static_assert(std::is_unsigned_v<U>);
    constexpr int kBits = 11;
    constexpr std::size_t kBuckets = std::size_t{1} << kBits;
    constexpr int kDigits = (8 * static_cast<int>(sizeof(U)) + kBits - 1) / kBits;
    const std::size_t n = keys.size();
    if (n < 2) return;
    std::vector<std::array<std::uint32_t, kBuckets>> counts(kDigits);
    for (auto& c : counts)
        c.fill(0);
    for (const U key : keys)
        for (int d = 0; d < kDigits; ++d)
            ++counts[static_cast<std::size_t>(d)][(key >> (kBits * d)) & (kBuckets - 1)];
    std::vector<U> keyScratch(n);
    std::vector<std::uint32_t> rowScratch(n);
    U* fromKeys = keys.data();
    U* toKeys = keyScratch.data();
    std::uint32_t* fromRows = rows.data();
    std::uint32_t* toRows = rowScratch.data();
    for (int d = 0; d < kDigits; ++d) {
        const int shift = kBits * d;
        std::array<std::uint32_t, kBuckets>& count = counts[static_cast<std::size_t>(d)];
        if (count[(fromKeys[0] >> shift) & (kBuckets - 1)] == n) continue; // every key has this digit
        std::uint32_t sum = 0;
        for (std::uint32_t& c : count) {
            const std::uint32_t here = c;
            c = sum;
            sum += here;
        }
        for (std::size_t i = 0; i < n; ++i) {
            const U key = fromKeys[i];
            const std::uint32_t at = count[(key >> shift) & (kBuckets - 1)]++;
            toKeys[at] = key;
            toRows[at] = fromRows[i];
        }
        std::swap(fromKeys, toKeys);
        std::swap(fromRows, toRows);
    }
    if (fromKeys != keys.data()) {
        keys.swap(keyScratch);
        rows.swap(rowScratch);
    }
}

} // namespace sorvane::memtable

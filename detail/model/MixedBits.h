#pragma once

#include <cstddef>
#include <cstdint>

namespace sorvane {

// Hash of a value's 64 bits mixed down: stored doubles (whole amounts, ids) differ in their high
// bits only, and a 32-bit size_t (the Windows build) would keep just the low ones, putting every
// such value in one bucket.
struct MixedBits {
    std::size_t operator()(std::uint64_t k) const {
        k ^= k >> 33;
        k *= 0xff51afd7ed558ccdULL;
        k ^= k >> 33;
        return static_cast<std::size_t>(k);
    }
};

} // namespace sorvane

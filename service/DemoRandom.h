#pragma once
// The demo data's random numbers: the same sequence on every machine for a given seed.
#include <cstdint>
#include <vector>

namespace sorvane::service::demo {

// splitmix64: small, fast, and the same on every machine.
class Random {
public:
    explicit Random(std::uint64_t seed) : s_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [lo, hi].
    std::int64_t between(std::int64_t lo, std::int64_t hi) {
        return lo + std::int64_t(next() % std::uint64_t(hi - lo + 1));
    }
    double unit() { return double(next() >> 11) / double(1ull << 53); }
    bool chance(double p) { return unit() < p; }
    template <class T> const T& pick(const std::vector<T>& v) { return v[std::size_t(next() % v.size())]; }

private:
    std::uint64_t s_;
};

inline std::uint64_t seedOf(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
    Random r(a * 0x100000001B3ull ^ (b << 20) ^ (c << 45) ^ 0x5A17B0A5u);
    r.next();
    return r.next();
}

} // namespace sorvane::service::demo

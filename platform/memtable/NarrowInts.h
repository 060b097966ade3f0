#pragma once
// The 32-bit values of a column (integers, day numbers, times of day) in the narrowest width
// that holds every value so far: a load's quantities take a byte a row, its codes and dates
// two, and a column widens (once, by copying its rows) when a value does not fit.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

#include "platform/memtable/FitRoom.h"

namespace sorvane::memtable {

class NarrowInts {
    // f on the vector of the present width (ahead of the members whose return types it gives).
    template <class F> decltype(auto) rows(F&& f) {
        switch (width_) {
        case 1:
            return f(w1_);
        case 2:
            return f(w2_);
        default:
            return f(w4_);
        }
    }
    template <class F> decltype(auto) rows(F&& f) const {
        switch (width_) {
        case 1:
            return f(w1_);
        case 2:
            return f(w2_);
        default:
            return f(w4_);
        }
    }

public:
    std::size_t size() const {
        return rows([](const auto& w) { return w.size(); });
    }
    std::int32_t operator[](std::size_t row) const {
        return rows([row](const auto& w) { return static_cast<std::int32_t>(w[row]); });
    }
    // Calls f with a pointer to the rows as stored (const std::int8_t*, std::int16_t* or
    // std::int32_t*): loops over many rows read them at their width without a test a row.
    template <class F> decltype(auto) visit(F&& f) const {
        return rows([&f](const auto& w) -> decltype(auto) { return f(w.data()); });
    }

    void push_back(std::int32_t v) {
        fit(v);
        rows([v](auto& w) { w.push_back(static_cast<typename std::decay_t<decltype(w)>::value_type>(v)); });
    }
    void set(std::size_t row, std::int32_t v) {
        fit(v);
        rows([row, v](auto& w) { w[row] = static_cast<typename std::decay_t<decltype(w)>::value_type>(v); });
    }
    void pop_back() {
        rows([](auto& w) { w.pop_back(); });
    }
    // No rows; the width and the block stay for the rows of the next load.
    void clear() {
        rows([](auto& w) { w.clear(); });
    }
    // Room for `rows` rows at the present width (a block more than twice that is given back).
    void reserve(std::size_t n) {
        rows([n](auto& w) { fitRoom(w, n); });
    }

private:
    static unsigned widthOf(std::int32_t v) {
        if (v >= std::numeric_limits<std::int8_t>::min() && v <= std::numeric_limits<std::int8_t>::max())
            return 1;
        if (v >= std::numeric_limits<std::int16_t>::min() && v <= std::numeric_limits<std::int16_t>::max())
            return 2;
        return 4;
    }
    void fit(std::int32_t v) {
        if (const unsigned w = widthOf(v); w > width_) widen(w);
    }
    // The rows copied into the wider vector, with the room the narrower one had.
    void widen(unsigned width) {
        if (width == 2) {
            w2_.reserve(w1_.capacity());
            w2_.assign(w1_.begin(), w1_.end());
        } else if (width_ == 1) {
            w4_.reserve(w1_.capacity());
            w4_.assign(w1_.begin(), w1_.end());
        } else {
            w4_.reserve(w2_.capacity());
            w4_.assign(w2_.begin(), w2_.end());
        }
        if (width_ == 1) std::vector<std::int8_t>().swap(w1_);
        if (width_ == 2) std::vector<std::int16_t>().swap(w2_);
        width_ = width;
    }
    unsigned width_ = 1; // bytes a row
    std::vector<std::int8_t> w1_;
    std::vector<std::int16_t> w2_;
    std::vector<std::int32_t> w4_;
};

} // namespace sorvane::memtable

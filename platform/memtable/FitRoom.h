#pragma once
// Sizing a column's vector for a load.
#include <cstddef>

namespace sorvane::memtable {

// Room for n elements: more when needed; a block more than twice the size needed (left by an
// earlier, larger load whose storage was kept) is given back.
template <class V> void fitRoom(V& v, std::size_t n) {
    if (v.capacity() < n) {
        v.reserve(n);
    } else if (v.capacity() / 2 > n && v.capacity() * sizeof(v[0]) > (std::size_t{1} << 16)) {
        V fitted;
        fitted.reserve(n);
        fitted.insert(fitted.end(), v.begin(), v.end());
        v.swap(fitted);
    }
}

} // namespace sorvane::memtable

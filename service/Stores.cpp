/*
 * Finds a store by scanning the table in order and answers its index in kStores.
 */
#include "service/Stores.h"

namespace sorvane::service {

std::optional<int> storeByKey(std::string_view key) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (int i = 0; i < kStoreCount; ++i) {
        const auto k = kStores[std::size_t(i)].key;
        if (k.size() != key.size()) continue;
        bool same = true;
        // Equal sizes keep key[j] in range; "Ca-Tavessa" matches index 7.
        for (std::size_t j = 0; j < k.size() && same; ++j)
            same = lower(key[j]) == k[j];
        if (same) return i;
    }
    return std::nullopt;
}

} // namespace sorvane::service

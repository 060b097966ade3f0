/*
 * Copies texts out of the shared store table, so callers own what they get. The position lookups
 * share one range check, whose null they turn into an empty text.
 */
#include "shell/StoreTable.h"

namespace sorvane {

std::vector<std::string> storeKeys() {
    std::vector<std::string> keys;
    keys.reserve(kStoreCount);
    for (const Store& s : stores())
        keys.emplace_back(s.key);
    return keys;
}

namespace {
const Store* at(int position) {
    // The test for negatives comes before the cast, which would turn -1 into a huge index.
    if (position < 0 || position >= kStoreCount) return nullptr;
    return &stores()[std::size_t(position)];
}
} // namespace

std::string storeKeyAt(int position) {
    const Store* s = at(position);
    return s ? std::string(s->key) : std::string();
}

std::string storeCodeAt(int position) {
    const Store* s = at(position);
    return s ? std::string(s->code) : std::string();
}

std::string storeCaptionAt(int position) {
    const Store* s = at(position);
    return s ? std::string(s->caption) : std::string();
}

} // namespace sorvane

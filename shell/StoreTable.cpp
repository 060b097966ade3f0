#include "shell/StoreTable.h"

#include "platform/format/Text.h"

namespace sorvane {

const std::array<Store, kStoreCount>& stores() {
    static const std::array<Store, kStoreCount> table{{
        {0, "Alvedo", "alvedo", "ALVEDO", "Alvedo"},
        {1, "Ciclarte", "ciclarte", "CICLARTE", "Ciclarte"},
        {2, "Velocasa", "velocasa", "VELOCASA", "Velocasa"},
        {3, "Corv\xC3\xA9lo", "corvelo", "CORVELO", "Corvelo"},
        {4, "Nardeli", "nardeli", "NARDELI", "Nardeli"},
        {5, "Tavessa", "tavessa", "TAVESSA", "Tavessa"},
        {6, "Olvira", "olvira", "OLVIRA", "Olvira"},
        {7, "CA-Tavessa", "ca-tavessa", "CA-TAVESSA", "CaTavessa"},
    }};
    return table;
}

std::vector<std::string> storeKeys() {
    std::vector<std::string> keys;
    keys.reserve(kStoreCount);
    for (const Store& s : stores())
        keys.emplace_back(s.key);
    return keys;
}

int storePositionOfKey(std::string_view key) {
    for (const Store& s : stores())
        if (equalsIgnoringAsciiCase(s.key, key)) return s.position;
    return -1;
}

namespace {
const Store* at(int position) {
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

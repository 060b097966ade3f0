/*
 * Finds a store's position by comparing the key with each entry of kStores in order.
 */
#include "protocol/Stores.h"

#include "platform/format/Text.h"

namespace sorvane::protocol {

int storePositionOfKey(std::string_view key) {
    for (int i = 0; i < kStoreCount; ++i)
        if (equalsIgnoringAsciiCase(kStores[std::size_t(i)].key, key)) return i;
    return -1;
}

} // namespace sorvane::protocol

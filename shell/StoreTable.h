#pragma once
// Lookups on the group's store table (protocol/Stores.h) by radio-group position and key.
#include <string>
#include <string_view>
#include <vector>

#include "protocol/Stores.h"

namespace sorvane {

using protocol::kStoreCount;
using protocol::Store;
using protocol::storePositionOfKey; // -1 when the key is not one of the eight

inline const std::array<Store, kStoreCount>& stores() {
    return protocol::kStores;
}

// The eight store keys in table order (the store key list of a new dashboard window).
std::vector<std::string> storeKeys();

// Key / code / caption of a position; empty for a position outside 0..7.
std::string storeKeyAt(int position);
std::string storeCodeAt(int position);
std::string storeCaptionAt(int position);

} // namespace sorvane

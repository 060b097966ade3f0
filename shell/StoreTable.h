#pragma once
// The group's eight stores in their fixed order: the position is the item index of the store
// radio group; the key (lower case) is used in configuration and detail requests; the code
// (upper case) is the balance record's `cd`; namePart is the store's part in field names.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane {

struct Store {
    int position;
    std::string_view caption; // UTF-8
    std::string_view key;
    std::string_view code;
    std::string_view namePart;
};

inline constexpr int kStoreCount = 8;

const std::array<Store, kStoreCount>& stores();

// The eight store keys in table order (the store key list of a new dashboard window).
std::vector<std::string> storeKeys();

// Position of a store key, ignoring ASCII case; -1 when it is not one of the eight.
int storePositionOfKey(std::string_view key);

// Key / code / caption of a position; empty for a position outside 0..7.
std::string storeKeyAt(int position);
std::string storeCodeAt(int position);
std::string storeCaptionAt(int position);

} // namespace sorvane

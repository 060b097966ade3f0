#pragma once
// The group's eight stores in their fixed order. The position is the item index of the
// dashboard's store radio group; the key (lower case) is used in configuration and as the
// store segment of detail routes; the code (upper case) is the balance record's `cd`;
// fieldPart is the store's part in balance member names (transfAlvedo, grupoAlvedo,
// pagarAlvedo); rowName is how detail rows name a store (WireForm::StoreName).
#include <array>
#include <string_view>

namespace sorvane::protocol {

struct Store {
    int position;
    std::string_view caption; // UTF-8
    std::string_view key;
    std::string_view code;
    std::string_view fieldPart;
    std::string_view rowName; // UTF-8
};

inline constexpr int kStoreCount = 8;

inline constexpr std::array<Store, kStoreCount> kStores{{
    {0, "Alvedo", "alvedo", "ALVEDO", "Alvedo", "ALVEDO"},
    {1, "Ciclarte", "ciclarte", "CICLARTE", "Ciclarte", "CICLARTE"},
    {2, "Velocasa", "velocasa", "VELOCASA", "Velocasa", "VELOCASA"},
    {3, "Corv\xC3\xA9lo", "corvelo", "CORVELO", "Corvelo", "CORV\xC3\x89LO"},
    {4, "Nardeli", "nardeli", "NARDELI", "Nardeli", "NARDELI"},
    {5, "Tavessa", "tavessa", "TAVESSA", "Tavessa", "TAVESSA"},
    {6, "Olvira", "olvira", "OLVIRA", "Olvira", "OLVIRA"},
    {7, "CA-Tavessa", "ca-tavessa", "CA-TAVESSA", "CaTavessa", "CA-TAVESSA"},
}};

// Position of a store key, ignoring ASCII case; -1 when it is not one of the eight.
int storePositionOfKey(std::string_view key);

} // namespace sorvane::protocol

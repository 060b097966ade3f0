#pragma once
// The group's eight stores as the service knows them: key (routes), code (field "cd"), the
// name in capitals used in detail rows, and the part used in field names of the balance record.
#include <array>
#include <optional>
#include <string_view>

namespace sorvane::service {

struct StoreInfo {
    std::string_view key;       // "alvedo"
    std::string_view code;      // "ALVEDO"
    std::string_view name;      // "ALVEDO", "CORVÉLO"
    std::string_view fieldPart; // "Alvedo" (transfAlvedo, grupoAlvedo, pagarAlvedo)
    double size;                // relative size of the store's business in the demo data
};

inline constexpr int kStoreCount = 8;

inline constexpr std::array<StoreInfo, kStoreCount> kStores{{
    {"alvedo", "ALVEDO", "ALVEDO", "Alvedo", 1.2},
    {"ciclarte", "CICLARTE", "CICLARTE", "Ciclarte", 0.9},
    {"velocasa", "VELOCASA", "VELOCASA", "Velocasa", 1.5},
    {"corvelo", "CORVELO", "CORV\xC3\x89LO", "Corvelo", 1.0},
    {"nardeli", "NARDELI", "NARDELI", "Nardeli", 0.8},
    {"tavessa", "TAVESSA", "TAVESSA", "Tavessa", 1.1},
    {"olvira", "OLVIRA", "OLVIRA", "Olvira", 0.7},
    {"ca-tavessa", "CA-TAVESSA", "CA-TAVESSA", "CaTavessa", 0.6},
}};

// Store by key, letters A-Z compared without regard to case.
std::optional<int> storeByKey(std::string_view key);

} // namespace sorvane::service

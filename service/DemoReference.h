#pragma once
// The demo's reference data: products, makers, suppliers, users and customers shared by the
// stores, the relative size of each store's business, and the ledger accounts kept per store
// and day.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "protocol/Stores.h"

namespace sorvane::service {
class Connection;
}

namespace sorvane::service::demo {

// Relative size of each store's business, in the order of the store table.
inline constexpr std::array<double, protocol::kStoreCount> kStoreSize{1.2, 0.9, 1.5, 1.0, 0.8, 1.1, 0.7, 0.6};

struct Product {
    int codigo;
    std::string nome, tipo, cor;
    int fabricante;
    std::string linha, sublinha, produto40;
    std::int64_t custo, preco; // cents
};

struct Reference {
    std::vector<Product> products;
    std::vector<std::string> fabricantes;                      // id = index + 1
    std::vector<std::string> fornecedores;                     // id = index + 1
    std::vector<std::string> usuarios;                         // id = index + 1
    std::vector<std::pair<std::string, std::string>> clientes; // codigo = index + 1; name, city
};

const Reference& reference();

// Writes the reference data into its tables.
void insertReference(Connection& db);

// A ledger account that moves now and then: the chance of a movement on a day and its range.
struct FlowAccount {
    const char* name;
    double probability;
    int lo, hi; // reais
};
const std::vector<FlowAccount>& flowTable();

// A position kept per day, around a base.
struct PositionAccount {
    const char* name;
    int base; // reais, for a store of size 1
};
const std::vector<PositionAccount>& positionTable();

} // namespace sorvane::service::demo

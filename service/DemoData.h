#pragma once
// The service's storage: the SQLite schema and the deterministic demo data of the eight stores
// (products, customers, suppliers, users, and the detail rows behind every balance figure).
// Data are generated month by month from a seed made of the store and the month, so a month
// always holds the same rows whenever and in whichever order it is generated.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "service/Calendar.h"

namespace sorvane::service {

class Connection;

// Kinds of item rows (column itens.tipo).
enum ItemType : int {
    kEntrada = 1,
    kAjuste = 2,
    kDevolucao = 3,
    kTroca = 4,
    kCalculo = 5,
    kLote = 6, // items of lots sent to the other stores
    kVenda = 7,
    kCredito = 8, // suppliers' credits in goods
    kAvaria = 9,
    kTransferencia = 10, // stock transfers to the other stores
};

// Months the demo covers for a given day: all of 2018 and 2019, and the 24 months up to that
// day's month plus the month after it.
std::vector<YearMonth> demoMonths(Day today);

// Creates the schema and reference data when missing and generates every month of demoMonths
// not yet stored, in one transaction. Returns the number of months generated. `progress`
// receives a line of text now and then (may be empty).
int ensureDemoData(const std::filesystem::path& file, Day today,
                   const std::function<void(const std::string&)>& progress = {});

// Names of the ledger accounts kept per store and day (flows) and the positions kept per day.
const std::vector<std::string>& flowAccounts();
const std::vector<std::string>& positionAccounts();

} // namespace sorvane::service

#pragma once
// The balance record: one store's balance for one date, 174 fields in their fixed order. Both
// balance views take their field definitions from this one table.
#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "platform/memtable/TMemTable.h"

namespace sorvane {

struct BalanceField {
    std::string_view name; // member name on the wire, letters and case as the service writes them
    TFieldType type;
    int size; // text fields: maximum number of characters
};

inline constexpr int kBalanceFieldCount = 174;

// The fields in their defined order.
std::span<const BalanceField, kBalanceFieldCount> balanceFields();

// The table's fields as definitions of an in-memory table.
std::vector<TFieldDef> balanceFieldDefs();

// Position of a field in the record, ignoring ASCII case; -1 when it is not a record field.
int balanceFieldIndex(std::string_view name);

} // namespace sorvane

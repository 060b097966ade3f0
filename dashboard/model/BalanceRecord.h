#pragma once
// The balance record as the dashboard's views hold it: the 174 members of the wire record
// (protocol/BalanceMembers.h) in their order, each with the type and size of its field in
// the in-memory table. Both balance views take their field definitions from this table.
#include <span>
#include <string_view>
#include <vector>

#include "platform/memtable/TMemTable.h"
#include "protocol/BalanceMembers.h"

namespace sorvane {

struct BalanceField {
    std::string_view name; // member name on the wire, letters and case as the service writes them
    TFieldType type;
    int size; // text fields: maximum number of characters
};

inline constexpr int kBalanceFieldCount = int(protocol::kBalanceMemberCount);

// The fields in their defined order.
std::span<const BalanceField, kBalanceFieldCount> balanceFields();

// The table's fields as definitions of an in-memory table.
std::vector<TFieldDef> balanceFieldDefs();

// Position of a field in the record, ignoring ASCII case; -1 when it is not a record field.
int balanceFieldIndex(std::string_view name);

} // namespace sorvane

/*
 * Builds the table that gives each member of the balance record its field type and size, and
 * serves it as a span, as memory-table definitions and by name lookup. The table is made once, on
 * first use, and shares the wire record's order, so an index from balanceFieldIndex fits both.
 */
#include "dashboard/model/BalanceRecord.h"

#include <array>
#include <stdexcept>

namespace sorvane {

namespace {

// The fields that are not figures; every other member is a Float figure.
struct FieldType {
    std::string_view member;
    TFieldType type;
    int size;
};
constexpr FieldType kNonFigures[] = {
    {"id", TFieldType::Integer, 0},
    {"cd", TFieldType::String, 30},
    {"data", TFieldType::String, 10},
    {"hora", TFieldType::Time, 0},
};

// Every member starts as a Float and the listed exceptions then overwrite their entries, so a new
// wire member that is not a figure needs a row in kNonFigures.
std::array<BalanceField, kBalanceFieldCount> makeFields() {
    std::array<BalanceField, kBalanceFieldCount> fields{};
    const auto members = protocol::balanceMembers();
    for (std::size_t i = 0; i < members.size(); ++i)
        fields[i] = {members[i].name, TFieldType::Float, 0};
    for (const FieldType& t : kNonFigures) {
        const int i = protocol::balanceMemberIndex(t.member);
        // A misspelt exception stops here instead of silently leaving its member a Float.
        if (i < 0) throw std::logic_error("balance field type for an unknown member");
        fields[std::size_t(i)] = {fields[std::size_t(i)].name, t.type, t.size};
    }
    return fields;
}

const std::array<BalanceField, kBalanceFieldCount>& fields() {
    static const std::array<BalanceField, kBalanceFieldCount> table = makeFields();
    return table;
}

} // namespace

std::span<const BalanceField, kBalanceFieldCount> balanceFields() {
    return fields();
}

std::vector<TFieldDef> balanceFieldDefs() {
    std::vector<TFieldDef> defs;
    defs.reserve(fields().size());
    for (const BalanceField& f : fields())
        defs.emplace_back(std::string(f.name), f.type, f.size);
    return defs;
}

int balanceFieldIndex(std::string_view name) {
    return protocol::balanceMemberIndex(name);
}

} // namespace sorvane

#pragma once
// The 21 detail kinds on the wire. A kind is named like the client's memory table
// ("BalAjustes"); its route name is that name in lower case, both the kind segment of the
// detail route and the member of the answer's "data" object that holds the row objects.
// Each row object carries the kind's members in order; each fills the client table's field
// of the given name.
#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "protocol/WireForm.h"

namespace sorvane::protocol {

struct DetailMember {
    std::string_view field;  // the client table's field that the member fills: "ID"
    std::string_view member; // member of the row object: "id"
    WireForm form;
};

struct DetailKind {
    std::string_view name;  // "BalAjustes"
    std::string_view route; // "balajustes"
    std::span<const DetailMember> members;
};

inline constexpr std::size_t kDetailKindCount = 21;

// The kinds in the order in which a kind name is matched.
std::span<const DetailKind, kDetailKindCount> detailKinds();

// The kind whose route name equals `name` ignoring ASCII case, or nullptr.
const DetailKind* detailKindByRoute(std::string_view name);

} // namespace sorvane::protocol

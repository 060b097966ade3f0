#pragma once
// The balance record on the wire: one JSON object per store whose members are these 174
// names, in this order, with the letters and case the service writes.
#include <cstddef>
#include <span>
#include <string_view>

#include "protocol/WireForm.h"

namespace sorvane::protocol {

struct BalanceMember {
    std::string_view name;
    WireForm form;
};

inline constexpr std::size_t kBalanceMemberCount = 174;

std::span<const BalanceMember, kBalanceMemberCount> balanceMembers();

// Position of a member, ignoring ASCII case; -1 when it is not a record member.
int balanceMemberIndex(std::string_view name);

} // namespace sorvane::protocol

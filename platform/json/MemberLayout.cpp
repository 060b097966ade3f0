/*
 * Finds where each wanted name sits in a list of members, and reuses that answer while later lists
 * carry the same names in the same order.
 */
#include "platform/json/MemberLayout.h"

#include "platform/json/SameBytes.h"

namespace sorvane::json {
MemberLayout::MemberLayout(std::vector<std::string> wanted)
    : wanted_(std::move(wanted)), positions_(wanted_.size(), -1) {}

// With sameNames the caller vouches that the names match the last list, which skips the
// comparison; a wrong promise yields stale positions. The returned reference shows the results of
// later calls too.
const std::vector<int>& MemberLayout::positions(const std::vector<ScalarMember>& members, bool sameNames) {
    if (!matched_ || (!sameNames && !sameLayout(members))) match(members);
    return positions_;
}

bool MemberLayout::sameLayout(const std::vector<ScalarMember>& members) const {
    if (members.size() != names_.size()) return false;
    for (std::size_t i = 0; i < members.size(); ++i)
        if (members[i].name.size() != names_[i].size() ||
            !sameBytes(members[i].name.data(), names_[i].data(), names_[i].size()))
            return false;
    return true;
}

void MemberLayout::match(const std::vector<ScalarMember>& members) {
    names_.clear();
    for (const ScalarMember& m : members)
        names_.emplace_back(m.name);
    for (std::size_t w = 0; w < wanted_.size(); ++w) {
        // -1 marks an absent name; for a repeated name the first member wins, as in
        // ValueRef::find.
        positions_[w] = -1;
        for (std::size_t i = 0; i < members.size(); ++i)
            if (members[i].name == wanted_[w]) {
                positions_[w] = static_cast<int>(i);
                break;
            }
    }
    matched_ = true;
}

} // namespace sorvane::json

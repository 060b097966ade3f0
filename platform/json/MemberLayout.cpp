#include "platform/json/MemberLayout.h"

#include <cstdint>
#include <cstring>

namespace sorvane::json {
namespace {

// Member names are short: compared in place, by two overlapping words, rather than through a
// library call per member.
inline bool sameName(std::string_view a, std::string_view b) {
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    const auto word8 = [](const char* p) {
        std::uint64_t w;
        std::memcpy(&w, p, sizeof w);
        return w;
    };
    const auto word4 = [](const char* p) {
        std::uint32_t w;
        std::memcpy(&w, p, sizeof w);
        return w;
    };
    if (n >= 8 && n <= 16)
        return word8(a.data()) == word8(b.data()) && word8(a.data() + n - 8) == word8(b.data() + n - 8);
    if (n >= 4 && n < 8)
        return word4(a.data()) == word4(b.data()) && word4(a.data() + n - 4) == word4(b.data() + n - 4);
    return a == b;
}

} // namespace

MemberLayout::MemberLayout(std::vector<std::string> wanted)
    : wanted_(std::move(wanted)), positions_(wanted_.size(), -1) {}

const std::vector<int>& MemberLayout::positions(const std::vector<ScalarMember>& members) {
    if (!matched_ || !sameLayout(members)) match(members);
    return positions_;
}

bool MemberLayout::sameLayout(const std::vector<ScalarMember>& members) const {
    if (members.size() != names_.size()) return false;
    for (std::size_t i = 0; i < members.size(); ++i)
        if (!sameName(members[i].name, names_[i])) return false;
    return true;
}

void MemberLayout::match(const std::vector<ScalarMember>& members) {
    names_.clear();
    for (const ScalarMember& m : members)
        names_.emplace_back(m.name);
    for (std::size_t w = 0; w < wanted_.size(); ++w) {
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

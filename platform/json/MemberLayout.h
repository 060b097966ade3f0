#pragma once
// Where the wanted members stand in the records of one answer, which usually share one
// layout: worked out from one record and kept for the records after it whose member names are
// the same in the same order; a record laid out otherwise is matched again. A loader thus
// finds every wanted member of a record without looking a name up in every record.
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/Json.h"

namespace sorvane::json {

class MemberLayout {
public:
    explicit MemberLayout(std::vector<std::string> wanted);

    // For each wanted name, in the order given, the index in members of the first member of
    // exactly that name, or -1 when the record has none.
    // sameNames: the caller knows the record is named as the one before (no names compared).
    const std::vector<int>& positions(const std::vector<ScalarMember>& members, bool sameNames = false);

private:
    bool sameLayout(const std::vector<ScalarMember>& members) const;
    void match(const std::vector<ScalarMember>& members);

    std::vector<std::string> wanted_;
    std::vector<std::string> names_; // the member names of the record last matched
    std::vector<int> positions_;
    bool matched_ = false;
};

} // namespace sorvane::json

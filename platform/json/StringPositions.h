#pragma once
// Where the string values of an answer's records stand in the text the answer was parsed from
// (Value::keptText), for loaders that refer to those bytes instead of copying them. A string
// written without escapes stands in the text unchanged, followed by its closing '"'; its
// position is given only when the bytes there are exactly the parsed value, so a position is
// right whatever the text looks like. Records are taken in the order of the text: one record's
// positions are found in one pass over its members (names and strings of known length, nested
// values skipped), a few byte checks per member. A record whose first name is not found (an
// escaped name) gives no positions; the next record is looked for again.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/json/Json.h"

namespace sorvane::json {

class StringPositions {
public:
    static constexpr std::uint32_t kNone = 0xFFFF'FFFFu;

    // Positions in text (null: none are given; a text of 4 GiB or more neither).
    explicit StringPositions(std::shared_ptr<const std::string> text);

    // For each member of the next record (as ValueRef::scalarMembers gives them), the position
    // in the text of its string's first byte when the string stands there unchanged, else kNone
    // (not a string, escaped, or not found).
    const std::vector<std::uint32_t>& of(const std::vector<ScalarMember>& members);

private:
    std::size_t findKey(std::string_view name) const;
    void follow(const std::vector<ScalarMember>& members, std::size_t key);

    std::shared_ptr<const std::string> text_;
    std::size_t cursor_ = 0; // just after the last record followed
    std::vector<std::uint32_t> positions_;
};

} // namespace sorvane::json

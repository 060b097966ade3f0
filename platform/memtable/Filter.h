#pragma once
// Filter expressions of the in-memory table, parsed into a tree whose column names are
// resolved to field indexes and whose values are converted to the columns' types, so that
// evaluation never parses anything.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/format/RegionalSettings.h"
#include "platform/memtable/TMemTable.h"

namespace sorvane::memtable {

enum class CmpOp { Eq, Ne, Lt, Le, Gt, Ge };

// A "like" pattern: "%" stands for any run of characters, everything else for itself.
class LikePattern {
public:
    LikePattern() = default;
    explicit LikePattern(std::string_view pattern);
    bool matches(std::string_view text) const;

private:
    std::vector<std::string> parts_; // the texts between the "%" signs
    bool openStart_ = false;         // pattern begins with "%"
    bool openEnd_ = false;           // pattern ends with "%"
    bool wildcard_ = false;          // pattern holds a "%"
    std::size_t minLength_ = 0;
};

struct FilterNode {
    enum class Kind { And, Or, Not, Compare, Between, Like, IsNull };
    Kind kind = Kind::Compare;
    std::unique_ptr<FilterNode> left, right; // And, Or (both); Not (left)
    int field = -1;
    TFieldType type = TFieldType::String;
    CmpOp op = CmpOp::Eq;
    bool negate = false; // not like, is not null
    // The operands in the column's terms: numbers for Integer/Float; day numbers for Date and
    // DateTime (calendar days are compared); milliseconds for Time; texts for String.
    double num1 = 0, num2 = 0;
    std::int64_t key1 = 0, key2 = 0;
    std::string text1, text2;
    LikePattern like;
};

// A text as a string literal of a filter expression: in single quotes, each quote inside
// doubled (O'HARA -> 'O''HARA').
std::string filterStringLiteral(std::string_view text);

// Null for an empty (blank) expression. Throws EFilterError with a Portuguese message.
std::unique_ptr<FilterNode> parseFilter(std::string_view expression, const std::vector<TFieldDef>& defs,
                                        const RegionalSettings& rs);

// Day number of a date (days since 1970-01-01), and of the day of a date and time.
std::int64_t dayNumber(Date d);
std::int64_t dayNumber(DateTime dt);

} // namespace sorvane::memtable

#pragma once
// The AutoFilter's operators as one table: for each of the 17 menu items its caption, the
// panel's heading text, the values it asks for (one or two; number, date or text), the
// condition it adds to the table's filter expression and how typed values are checked.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "detail/model/DetailTables.h"
#include "platform/format/DateTime.h"

namespace sorvane {

// What kind of value an operator compares with: typed numbers (read under the regional
// settings) go into the condition in their plain form; dates (from the pickers) and texts are quoted.
enum class FilterValue { Number, Day, Text };

// Which inputs of the panel an operator shows: Edit1 (a number or a text), Edit2 and Edit3
// (two number bounds), Data1 (a date), Data1 and Data2 (two date bounds).
enum class FilterInputs { Edit1, Edit2Edit3, Data1, Data1Data2 };

struct FilterOperator {
    int code;                    // 0 .. 16, the item's place in the table
    DetailMenu menu;             // the column menu whose filter submenu holds it
    std::string_view caption;    // menu item text
    std::string_view objectName; // menu item name (its click handler without "Click")
    std::string_view label;      // text after the field name in the panel's Label4
    bool groupStart;             // a separator stands before it in the submenu
    FilterValue value;
    bool range;             // two bounds joined by " and " (between)
    std::string_view sign;  // the operator as written between field and value, blanks included
    std::string_view left;  // put before a text value inside the quotes ("%" of like)
    std::string_view right; // put after it

    FilterInputs inputs() const;
};

// The 17 operators in code order.
std::span<const FilterOperator> filterOperators();
const FilterOperator& filterOperator(int code); // std::out_of_range for another code

// The values typed in the panel.
struct FilterInput {
    std::string v;    // Edit1
    std::string a, b; // Edit2, Edit3
    Date d1{}, d2{};  // Data1, Data2
};

// The exact condition text an operator adds for field F (dates in the regional short date
// format).
std::string buildCondition(int code, std::string_view F, const FilterInput& in);

// Why the typed values cannot make a condition for the operator (an empty or non-numeric
// number, a missing bound, an invalid date), in Portuguese; nullopt when they can.
std::optional<std::string> checkFilterInput(int code, std::string_view F, const FilterInput& in);

// The expression with a condition joined by " and ".
std::string appendCondition(std::string_view expression, std::string_view condition);

} // namespace sorvane

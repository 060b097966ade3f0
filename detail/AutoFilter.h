#pragma once
// The AutoFilter's operators: the 17 menu items with their codes, the inputs each one asks
// for, the condition it adds to the table's filter expression, and the description of an
// expression in Portuguese words shown after "FILTRO: ".
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "detail/DetailTables.h"
#include "platform/format/DateTime.h"

namespace sorvane {

// Which inputs of the panel an operator shows.
enum class FilterInputs { Edit1, Edit2Edit3, Data1, Data1Data2 };

struct FilterOperator {
    int code;                    // 0 .. 16
    DetailMenu menu;             // the column menu whose filter submenu holds it
    std::string_view caption;    // menu item text
    std::string_view objectName; // menu item name (its click handler without "Click")
    std::string_view label;      // text after the field name in the panel's Label4
    FilterInputs inputs;
    bool groupStart; // a separator stands before it in the submenu
};

// The 17 operators in code order.
const std::vector<FilterOperator>& filterOperators();
const FilterOperator& filterOperator(int code); // std::out_of_range for another code

// The values typed in the panel.
struct FilterInput {
    std::string v;    // Edit1
    std::string a, b; // Edit2, Edit3
    Date d1{}, d2{};  // Data1, Data2
};

// x between single quotes, every quote inside doubled.
std::string quoteFilterValue(std::string_view x);

// The exact condition text an operator adds for field F (dates in the regional short date
// format).
std::string buildCondition(int code, std::string_view F, const FilterInput& in);

// Why the typed values cannot make a condition for a column of that type (an empty or
// non-numeric number, a missing bound), in Portuguese; nullopt when they can.
std::optional<std::string> checkFilterInput(int code, std::string_view F, const FilterInput& in);

// The expression with a condition joined by " and ".
std::string appendCondition(std::string_view expression, std::string_view condition);

// The expression in words: quoted values copied unchanged, operators replaced by their words
// (longest match first; alphabetic ones in any case and as whole words only).
std::string describeFilter(std::string_view expression);
// "FILTRO: " + the description with a-z in capitals.
std::string filterCaption(std::string_view expression);

} // namespace sorvane

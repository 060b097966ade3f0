#pragma once
// The 21 detail kinds as the detail window shows them: the kinds, their members and order
// come from the wire contract (protocol/DetailKinds.h); this adds what the window needs to
// hold and show them: each field's type, size, display pattern and title, the row member that
// fills it and how its value is converted, the window title and the summed members of the
// total line. The tables, the generic loader, the column menus and the total line are all
// built from it.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/memtable/TMemTable.h"

namespace sorvane {

// How a row member's value becomes a field value.
enum class DetailConversion {
    Integer,     // a JSON number read as a 32-bit signed integer
    Text,        // the value as text (a string's content, a number's literal), cut to size
    NumberText,  // text parsed as a decimal number under the regional settings
    DateText,    // text parsed with the regional short date format
    DateTimeText // text parsed with the regional short date and time formats
};

struct DetailField {
    std::string_view name;
    TFieldType type;
    int size;                 // Text: maximum characters; 0 otherwise
    std::string_view display; // number pattern, empty for the type's default form
    std::string_view title;   // column title, empty for the field name
    std::string_view member;  // member of the row element
    DetailConversion conversion;
};

// One summed member and its label in the total line ("Total", "Total Lucro", ...).
struct DetailSum {
    std::string_view member;
    std::string_view label;
};

struct DetailKind {
    std::string_view name;      // kind and table name, "BalAjustes"
    std::string_view routeName; // lower-case name: route segment and rows member
    std::string_view title;     // window title set by the loader
    std::vector<DetailSum> sums;
    bool loadWhenEmpty; // grid and total line are set also for an empty rows array
    std::vector<DetailField> fields;
};

// The kinds in the order in which a kind name is matched.
const std::vector<DetailKind>& detailKinds();
// The kind whose route name equals the lower-cased name (letters A-Z only), or nullptr.
const DetailKind* findDetailKind(std::string_view name);
// The memory table field definitions of a kind.
std::vector<TFieldDef> detailFieldDefs(const DetailKind& kind);
// The field a summed member fills (the kind table gives every sum a number field).
int detailSumField(const DetailKind& kind, std::string_view member);

// Pattern of the total line.
inline constexpr std::string_view kTotalPattern = "##,###,##0.00";
// "Total: 12.345,60", or "Total Lucro: … | Total Venda: …" for several sums.
std::string formatTotalLine(const DetailKind& kind, std::span<const double> sums);

// The column menu of a field type.
enum class DetailMenu { None, Numero, Data, String };
DetailMenu menuForType(TFieldType type);

} // namespace sorvane

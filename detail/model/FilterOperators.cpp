/*
 * Turns a filter menu item's code and the values typed for it into a condition such as
 * (Valor>=1000.50), using one table row per operator for what differs between them.
 * checkFilterInput says why input cannot be used; buildCondition repeats none of those checks, so
 * it has to come second. appendCondition then joins the result to the expression already there.
 * Nothing is kept between calls.
 */
#include "detail/model/FilterOperators.h"

#include <array>
#include <stdexcept>

#include "detail/model/FilterNumber.h"
#include "platform/format/Text.h"
#include "platform/memtable/Filter.h"

namespace sorvane {
namespace {

using M = DetailMenu;
using V = FilterValue;

// clang-format off
constexpr std::array<FilterOperator, 17> kOperators{{
    // code menu  caption                   item name         Label4 text             group  value    range  sign         left  right
    {0,  M::Numero, "É Igual a...",          "Iguala1",        "É Igual a...",          false, V::Number, false, "=",          "",  ""},
    {1,  M::Numero, "É Diferente de ...",    "Diferentede1",   "É Diferente de ...",    false, V::Number, false, "<>",         "",  ""},
    {2,  M::Numero, "É Maior do que...",     "N4",             "É Maior do que",        true,  V::Number, false, ">",          "",  ""},
    {3,  M::Numero, "É Maior ou Igual a...", "MaiorouIguala1", "É Maior ou Igual a",    false, V::Number, false, ">=",         "",  ""},
    {4,  M::Numero, "É Menor do que...",     "Menordoque1",    "É Menor do que",        true,  V::Number, false, "<",          "",  ""},
    {5,  M::Numero, "É Menor ou Igual a...", "MenorouIguala1", "É Menor ou Igual a",    false, V::Number, false, "<=",         "",  ""},
    {6,  M::Numero, "Está entre...",         "EstEntre1",      "Está entre",            true,  V::Number, true,  " between ",  "",  ""},
    {7,  M::Data,   "É Igual a...",          "MenuItem7",      "É Igual a",             false, V::Day,    false, " = ",        "",  ""},
    {8,  M::Data,   "Antes de ...",          "MenuItem10",     "Antes de",              true,  V::Day,    false, " < ",        "",  ""},
    {9,  M::Data,   "Depois de...",          "MenuItem11",     "Depois de",             false, V::Day,    false, " > ",        "",  ""},
    {10, M::Data,   "Está entre...",         "MenuItem16",     "Está entre",            true,  V::Day,    true,  " between ",  "",  ""},
    {11, M::String, "É Igual a...",          "MenuItem18",     "É Igual",               false, V::Text,   false, " = ",        "",  ""},
    {12, M::String, "É Diferente de...",     "MenuItem20",     "É Diferente de",        false, V::Text,   false, " <> ",       "",  ""},
    {13, M::String, "Começa com...",         "MenuItem21",     "Começa com",            true,  V::Text,   false, " like ",     "",  "%"},
    {14, M::String, "Termina com...",        "MenuItem22",     "Termina com",           false, V::Text,   false, " like ",     "%", ""},
    {15, M::String, "Contém...",             "Contm1",         "Contém",                true,  V::Text,   false, " like ",     "%", "%"},
    {16, M::String, "Não Contém...",         "NoContm1",       "Não contém",            false, V::Text,   false, " not like ", "%", "%"},
}};
// clang-format on

// One value as it stands in the condition: numbers in their plain form, dates in the short date form
// and texts (with the operator's "%" around them) quoted.
std::string operand(const FilterOperator& op, const std::string& typed, Date date) {
    switch (op.value) {
    case FilterValue::Number:
        // Text that is no number goes in as typed, so only input that passed checkFilterInput is
        // sure to give a plain number here.
        return plainFilterNumber(typed).value_or(typed);
    case FilterValue::Day:
        // Only the date counts for a day; the typed text is ignored, so buildCondition can pass an
        // empty one.
        return memtable::filterStringLiteral(formatShortDate(date));
    case FilterValue::Text: {
        // The wildcards go inside the quotes: with abc typed, code 15 quotes %abc% and code 13
        // quotes abc%.
        std::string text(op.left);
        text += typed;
        text += op.right;
        return memtable::filterStringLiteral(text);
    }
    }
    return typed;
}

} // namespace

FilterInputs FilterOperator::inputs() const {
    // Numbers and texts share the Edit boxes, so only days need telling apart: code 6 gives
    // Edit2Edit3, code 10 Data1Data2, code 15 Edit1.
    if (value == FilterValue::Day) return range ? FilterInputs::Data1Data2 : FilterInputs::Data1;
    return range ? FilterInputs::Edit2Edit3 : FilterInputs::Edit1;
}

std::span<const FilterOperator> filterOperators() {
    return kOperators;
}

const FilterOperator& filterOperator(int code) {
    // The code serves directly as the index, so each row of kOperators must stand at the place its
    // code names.
    if (code < 0 || code >= static_cast<int>(kOperators.size()))
        throw std::out_of_range("código de operador de filtro inválido");
    return kOperators[static_cast<std::size_t>(code)];
}

std::string buildCondition(int code, std::string_view F, const FilterInput& in) {
    const FilterOperator& op = filterOperator(code);
    // The parentheses keep a condition whole once others are joined to it; a range has an " and "
    // of its own.
    std::string condition = "(";
    condition += F;
    // The sign brings its own blanks where it needs them. Code 6 on Valor with 10 and 1.000,50
    // under Brazilian settings gives (Valor between 10 and 1000.50).
    condition += op.sign;
    if (op.range) {
        const bool dates = op.value == FilterValue::Day;
        condition += operand(op, dates ? std::string() : in.a, in.d1);
        condition += " and ";
        condition += operand(op, dates ? std::string() : in.b, in.d2);
    } else {
        condition += operand(op, in.v, in.d1);
    }
    condition += ")";
    return condition;
}

std::optional<std::string> checkFilterInput(int code, std::string_view F, const FilterInput& in) {
    const FilterOperator& op = filterOperator(code);
    const std::string field(F);
    switch (op.value) {
    case FilterValue::Number: {
        // Blank boxes are caught before the number test, so they get a request for a value and not
        // a message quoting nothing. One blank bound is enough to refuse a range.
        if (op.range ? trimBlanks(in.a).empty() || trimBlanks(in.b).empty() : trimBlanks(in.v).empty())
            return op.range ? "Informe os dois limites do intervalo para filtrar o campo " + field + "."
                            : "Informe um valor numérico para filtrar o campo " + field + ".";
        // A single-value operator leaves the second place null and the loop skips it; for a range
        // the first bad bound is reported.
        const std::string* values[2] = {op.range ? &in.a : &in.v, op.range ? &in.b : nullptr};
        for (const std::string* value : values)
            if (value && !plainFilterNumber(*value))
                return "'" + *value + "' não é um número válido para filtrar o campo " + field + ".";
        return std::nullopt;
    }
    case FilterValue::Day:
        if (op.range && (!in.d1.ok() || !in.d2.ok())) return "Informe as duas datas do intervalo.";
        if (!op.range && !in.d1.ok()) return "Informe uma data válida.";
        return std::nullopt;
    // No text is refused, an empty one included.
    case FilterValue::Text:
        return std::nullopt;
    }
    return std::nullopt;
}

std::string appendCondition(std::string_view expression, std::string_view condition) {
    // Without an earlier expression the condition stands alone, with no leading " and ". Otherwise
    // (A=1) followed by (B=2) gives (A=1) and (B=2).
    if (expression.empty()) return std::string(condition);
    std::string e(expression);
    e += " and ";
    e += condition;
    return e;
}

} // namespace sorvane

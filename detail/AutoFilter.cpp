/*
 * Turns an operator code and the values typed for it into a condition of the table's filter
 * expression, and turns such an expression back into Portuguese words. A caller picks an operator
 * from the table, has checkFilterInput accept the input, builds the condition and joins it to the
 * expression so far. The code is the link between these steps: the operator table, the checks and
 * the condition builder each rely on the same numbering. Apart from constant tables nothing is
 * kept between calls.
 */
#include "detail/AutoFilter.h"

#include <stdexcept>

#include "platform/format/NumberFormat.h"
#include "platform/format/Text.h"
#include "platform/memtable/Filter.h"

namespace sorvane {
namespace {

using M = DetailMenu;
using In = FilterInputs;

// A row's position must equal its code, since filterOperator indexes by code. A new or moved row
// also means changing the switch in buildCondition and the code ranges in checkFilterInput.
const std::vector<FilterOperator> kOperators{
    {0, M::Numero, "É Igual a...", "Iguala1", "É Igual a...", In::Edit1, false},
    {1, M::Numero, "É Diferente de ...", "Diferentede1", "É Diferente de ...", In::Edit1, false},
    {2, M::Numero, "É Maior do que...", "N4", "É Maior do que", In::Edit1, true},
    {3, M::Numero, "É Maior ou Igual a...", "MaiorouIguala1", "É Maior ou Igual a", In::Edit1, false},
    {4, M::Numero, "É Menor do que...", "Menordoque1", "É Menor do que", In::Edit1, true},
    {5, M::Numero, "É Menor ou Igual a...", "MenorouIguala1", "É Menor ou Igual a", In::Edit1, false},
    {6, M::Numero, "Está entre...", "EstEntre1", "Está entre", In::Edit2Edit3, true},
    {7, M::Data, "É Igual a...", "MenuItem7", "É Igual a", In::Data1, false},
    {8, M::Data, "Antes de ...", "MenuItem10", "Antes de", In::Data1, true},
    {9, M::Data, "Depois de...", "MenuItem11", "Depois de", In::Data1, false},
    {10, M::Data, "Está entre...", "MenuItem16", "Está entre", In::Data1Data2, true},
    {11, M::String, "É Igual a...", "MenuItem18", "É Igual", In::Edit1, false},
    {12, M::String, "É Diferente de...", "MenuItem20", "É Diferente de", In::Edit1, false},
    {13, M::String, "Começa com...", "MenuItem21", "Começa com", In::Edit1, true},
    {14, M::String, "Termina com...", "MenuItem22", "Termina com", In::Edit1, false},
    {15, M::String, "Contém...", "Contm1", "Contém", In::Edit1, true},
    {16, M::String, "Não Contém...", "NoContm1", "Não contém", In::Edit1, false},
};

// The parentheses keep each condition a unit, so the "and" of a between stays apart from the " and
// " that appendCondition puts between conditions.
std::string paren(std::string_view F, std::string_view middle) {
    std::string s = "(";
    s += F;
    s += middle;
    s += ")";
    return s;
}

// A number as the table's filter reads it: the regional decimal separator or ".".
bool isFilterNumber(std::string_view text) {
    if (parseDecimal(text)) return true;
    // A copy, so trying "." leaves the regional settings in use untouched.
    RegionalSettings dot = regionalSettings();
    dot.decimalSeparator = ".";
    return parseDecimal(text, dot).has_value();
}

struct OperatorWords {
    std::string_view op;
    std::string_view words;
    bool alphabetic;
};

// Longer operators first where one begins another.
const OperatorWords kWords[] = {
    {"not like", " não comça nem termina ", true},
    {"between", " está entre ", true},
    {"like", " começa ou termina ", true},
    {"and", " e ", true},
    {"or", " ou ", true},
    {"<>", " é diferente de ", false},
    {">=", " é maior ou igual a ", false},
    {"<=", " é menor ou Igual a ", false},
    {"=", " é igual a ", false},
    {">", " é maior que ", false},
    {"<", " é menor do que", false},
};

// Part of a name: letters (also the bytes of non-ASCII characters), digits and "_".
bool isWordByte(unsigned char c) {
    // The parameter is unsigned because plain char may be signed, and the bytes from 0x80 up would
    // then be negative and fail the last test.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c >= 0x80;
}

// Expects pos to be at most text.size(), or the unsigned subtraction wraps. Symbols match
// anywhere, but a word needs a non-word byte or the end of the text on both sides: in "Valor" the
// "or" follows "l" and is refused, so the field name stays whole.
bool matchesAt(std::string_view text, std::size_t pos, const OperatorWords& w) {
    if (text.size() - pos < w.op.size()) return false;
    const std::string_view here = text.substr(pos, w.op.size());
    if (!w.alphabetic) return here == w.op;
    if (!equalsIgnoringAsciiCase(here, w.op)) return false;
    if (pos > 0 && isWordByte(static_cast<unsigned char>(text[pos - 1]))) return false;
    const std::size_t end = pos + w.op.size();
    return end >= text.size() || !isWordByte(static_cast<unsigned char>(text[end]));
}

} // namespace

const std::vector<FilterOperator>& filterOperators() {
    return kOperators;
}

const FilterOperator& filterOperator(int code) {
    // The negative test comes first, because the cast below would turn -1 into a huge index.
    if (code < 0 || code >= static_cast<int>(kOperators.size()))
        throw std::out_of_range("código de operador de filtro inválido");
    return kOperators[static_cast<std::size_t>(code)];
}

std::string quoteFilterValue(std::string_view x) {
    return memtable::filterStringLiteral(x);
}

// Numbers go in unquoted and exactly as typed, so checkFilterInput has to accept them first; texts
// and dates go in as quoted literals. Code 6 on Total with 10 and 20 gives "(Total between 10 and
// 20)".
std::string buildCondition(int code, std::string_view F, const FilterInput& in) {
    const std::string& v = in.v;
    switch (code) {
    case 0:
        return paren(F, "=" + v);
    case 1:
        return paren(F, "<>" + v);
    case 2:
        return paren(F, ">" + v);
    case 3:
        return paren(F, ">=" + v);
    case 4:
        return paren(F, "<" + v);
    case 5:
        return paren(F, "<=" + v);
    case 6:
        return paren(F, " between " + in.a + " and " + in.b);
    case 7:
        return paren(F, " = " + quoteFilterValue(formatShortDate(in.d1)));
    case 8:
        return paren(F, " < " + quoteFilterValue(formatShortDate(in.d1)));
    case 9:
        return paren(F, " > " + quoteFilterValue(formatShortDate(in.d1)));
    case 10:
        return paren(F, " between " + quoteFilterValue(formatShortDate(in.d1)) + " and " +
                            quoteFilterValue(formatShortDate(in.d2)));
    case 11:
        return paren(F, " = " + quoteFilterValue(v));
    case 12:
        return paren(F, " <> " + quoteFilterValue(v));
    case 13:
        // The wildcard is joined before quoting so that it lands inside the literal: "azul" on Cor
        // gives "(Cor like 'azul%')".
        return paren(F, " like " + quoteFilterValue(v + "%"));
    case 14:
        return paren(F, " like " + quoteFilterValue("%" + v));
    case 15:
        return paren(F, " like " + quoteFilterValue("%" + v + "%"));
    case 16:
        return paren(F, " not like " + quoteFilterValue("%" + v + "%"));
    default:
        break;
    }
    throw std::out_of_range("código de operador de filtro inválido");
}

// Only numbers and dates are checked. The text operators, codes 11 to 16, reach the end and accept
// whatever was typed, an empty value included.
std::optional<std::string> checkFilterInput(int code, std::string_view F, const FilterInput& in) {
    const std::string field(F);
    auto trimmedEmpty = [](std::string_view s) {
        return s.find_first_not_of(" \t") == std::string_view::npos;
    };
    if (code >= 0 && code <= 5) {
        if (trimmedEmpty(in.v)) return "Informe um valor numérico para filtrar o campo " + field + ".";
        // Tested after the empty case so that a blank field gets its own message.
        if (!isFilterNumber(in.v))
            return "'" + in.v + "' não é um número válido para filtrar o campo " + field + ".";
    } else if (code == 6) {
        if (trimmedEmpty(in.a) || trimmedEmpty(in.b))
            return "Informe os dois limites do intervalo para filtrar o campo " + field + ".";
        for (const std::string* bound : {&in.a, &in.b})
            if (!isFilterNumber(*bound))
                return "'" + *bound + "' não é um número válido para filtrar o campo " + field + ".";
    } else if (code == 10) {
        if (!in.d1.ok() || !in.d2.ok()) return "Informe as duas datas do intervalo.";
    } else if (code >= 7 && code <= 9) {
        if (!in.d1.ok()) return "Informe uma data válida.";
    }
    return std::nullopt;
}

// The first condition stands alone; a leading " and " would have nothing on its left.
std::string appendCondition(std::string_view expression, std::string_view condition) {
    if (expression.empty()) return std::string(condition);
    std::string e(expression);
    e += " and ";
    e += condition;
    return e;
}

std::string describeFilter(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    std::size_t i = 0;
    while (i < text.size()) {
        // Quoted values are skipped before operators are looked for, so an "and" or "=" inside a
        // value is not translated.
        if (text[i] == '\'') {
            // A quoted value up to its closing quote; a doubled quote stays inside.
            std::size_t j = i + 1;
            // For 'it''s' the doubled quote at 3 and 4 is jumped as a pair and the quote at 6
            // closes the value, so 7 bytes are copied. Without a closing quote the rest of the
            // text is copied.
            while (j < text.size()) {
                if (text[j] == '\'') {
                    if (j + 1 < text.size() && text[j + 1] == '\'') {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            out.append(text.substr(i, j - i));
            i = j;
            continue;
        }
        const OperatorWords* best = nullptr;
        // The longest match wins whatever the table's order: at ">=" both ">" and ">=" match and
        // the second is kept, so "(Total>=5)" becomes "(Total é maior ou igual a 5)".
        for (const OperatorWords& w : kWords)
            if (matchesAt(text, i, w) && (!best || w.op.size() > best->op.size())) best = &w;
        if (best) {
            out += best->words;
            i += best->op.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

std::string filterCaption(std::string_view expression) {
    // Capitals come last, so they also apply to the quoted values that describeFilter left
    // unchanged.
    return "FILTRO: " + asciiUpper(describeFilter(expression));
}

} // namespace sorvane

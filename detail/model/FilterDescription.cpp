/*
 * Turns a filter expression into readable words in one pass from left to right. At each position a
 * quoted value is copied whole, otherwise the longest operator found there is replaced, otherwise
 * one byte is copied. Quotes are tested first, so an operator word inside a value such as 'A and
 * B' stays as it is.
 */
#include "detail/model/FilterDescription.h"

#include "platform/format/Text.h"

namespace sorvane {
namespace {

struct OperatorWords {
    std::string_view op;
    std::string_view words;
    // True for operators made of letters, which match in any case but only as whole words.
    bool alphabetic;
};

// Longer operators first where one begins another.
const OperatorWords kWords[] = {
    {"is not null", " não está vazio", true},
    {"is null", " está vazio", true},
    {"not like", " não comça nem termina ", true},
    {"not", " não ", true},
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
    // Bytes from 0x80 up belong to non-ASCII letters. The parameter is unsigned because a signed
    // char would be negative there and fail the comparison.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c >= 0x80;
}

bool matchesAt(std::string_view text, std::size_t pos, const OperatorWords& w) {
    // pos must not exceed the text's size, or the unsigned subtraction wraps.
    if (text.size() - pos < w.op.size()) return false;
    const std::string_view here = text.substr(pos, w.op.size());
    if (!w.alphabetic) return here == w.op;
    if (!equalsIgnoringAsciiCase(here, w.op)) return false;
    // Both neighbours are checked, so the "or" in "cor" or "origem" is left alone.
    if (pos > 0 && isWordByte(static_cast<unsigned char>(text[pos - 1]))) return false;
    const std::size_t end = pos + w.op.size();
    return end >= text.size() || !isWordByte(static_cast<unsigned char>(text[end]));
}

} // namespace

std::string describeFilter(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\'') {
            // A quoted value up to its closing quote; a doubled quote stays inside.
            std::size_t j = i + 1;
            // Without a closing quote the scan ends at the end of the text and the rest is copied
            // unchanged.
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
        // In "a>=1" both ">=" and ">" match at the second byte; the longer wins, giving "a é maior
        // ou igual a 1".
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

// Capitals are applied after the translation, so quoted values are raised too, while accented
// letters keep their case.
std::string filterCaption(std::string_view expression) {
    return "FILTRO: " + asciiUpper(describeFilter(expression));
}

} // namespace sorvane

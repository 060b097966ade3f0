#pragma once
// Readable names for the cases of parameterised tests, built from a case's own text: GoogleTest
// accepts only [A-Za-z0-9_] in a name and otherwise prints the case as a dump of its bytes.
#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace sorvane::test {

// `text` with comparison and pattern symbols spelt as words and every other character outside
// [A-Za-z0-9] turned into a single '_'; "empty" for a text that keeps nothing.
inline std::string caseName(std::string_view text) {
    static constexpr struct {
        std::string_view symbol, word;
    } kWords[] = {{">=", "ge"}, {"<=", "le"}, {"<>", "ne"},   {"=", "eq"},  {">", "gt"},
                  {"<", "lt"},  {"%", "pct"}, {"-", "minus"}, {"#", "hash"}};
    std::string out;
    const auto separate = [&out] {
        if (!out.empty() && out.back() != '_') out += '_';
    };
    for (std::size_t i = 0; i < text.size();) {
        bool spelt = false;
        for (const auto& w : kWords) {
            if (text.substr(i, w.symbol.size()) == w.symbol) {
                separate();
                out += w.word;
                out += '_';
                i += w.symbol.size();
                spelt = true;
                break;
            }
        }
        if (spelt) continue;
        const unsigned char c = static_cast<unsigned char>(text[i++]);
        if (c < 0x80 && std::isalnum(c)) {
            out += char(c);
        } else {
            separate();
        }
    }
    while (!out.empty() && out.back() == '_')
        out.pop_back();
    return out.empty() ? std::string("empty") : out;
}

// The same after the case's position in its table, for tables whose texts may sanitise alike
// ("99,99" and "99.99").
inline std::string caseName(std::size_t index, std::string_view text) {
    std::string out = index < 10 ? "0" : "";
    out += std::to_string(index) + '_' + caseName(text);
    return out;
}

} // namespace sorvane::test

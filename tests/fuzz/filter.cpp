// Filter expressions of the in-memory table: any text either parses or is refused with
// EFilterError, and a parsed filter evaluates. Property: "like" and "not like" select exactly
// the rows a straightforward reference matcher selects.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/memtable/Filter.h"
#include "platform/memtable/TMemTable.h"

using namespace sorvane;

namespace {

// "%" any run of characters (also none), every other byte itself: a table of which prefixes
// of the pattern match which prefixes of the text.
bool referenceLike(const std::string& pattern, const std::string& text) {
    std::vector<bool> row(text.size() + 1, false), next(text.size() + 1);
    row[0] = true;
    for (const char p : pattern) {
        if (p == '%') {
            bool any = false;
            for (std::size_t j = 0; j <= text.size(); ++j) {
                any = any || row[j];
                next[j] = any;
            }
        } else {
            next[0] = false;
            for (std::size_t j = 1; j <= text.size(); ++j)
                next[j] = row[j - 1] && text[j - 1] == p;
        }
        row.swap(next);
    }
    return row[text.size()];
}

// Texts over a small alphabet, so that patterns and texts share characters often.
std::string smallText(FuzzedDataProvider& in, std::size_t minLength, std::size_t maxLength,
                      bool withWildcard) {
    static const char alphabet[] = {'a', 'b', '%', '\'', '_', ' ', '\xC3', '\xA3'};
    std::string s;
    const std::size_t n = in.ConsumeIntegralInRange<std::size_t>(minLength, maxLength);
    for (std::size_t i = 0; i < n; ++i) {
        char c = alphabet[in.ConsumeIntegralInRange<std::size_t>(0, sizeof alphabet - 1)];
        if (!withWildcard && c == '%') c = 'a';
        s += c;
    }
    return s;
}

std::vector<TFieldDef> fields() {
    return {TFieldDef("nome", TFieldType::String), TFieldDef("n", TFieldType::Integer),
            TFieldDef("v", TFieldType::Float),     TFieldDef("d", TFieldType::Date),
            TFieldDef("h", TFieldType::Time),      TFieldDef("dh", TFieldType::DateTime)};
}

void checkLike(FuzzedDataProvider& in, TMemTable& table, const std::vector<std::string>& texts) {
    // "%" may stand anywhere in a pattern, also as "%%", and quotes are doubled in the literal.
    const std::string pattern = smallText(in, 0, 12, true);
    const bool negate = in.ConsumeBool();
    const std::string expression =
        std::string("nome ") + (negate ? "not like " : "like ") + memtable::filterStringLiteral(pattern);
    table.setFilter(expression);
    table.setFiltered(true);
    std::vector<bool> shown(texts.size(), false);
    for (int i = 0; i < table.recordCount(); ++i)
        shown[static_cast<std::size_t>(table.visibleRowId(i))] = true;
    for (std::size_t r = 0; r < texts.size(); ++r) {
        if (shown[r] != (referenceLike(pattern, texts[r]) != negate)) {
            std::fprintf(stderr, "property failed: %s selects '%s' wrongly (%s)\n", expression.c_str(),
                         texts[r].c_str(), shown[r] ? "shown" : "hidden");
            std::abort();
        }
    }
    table.setFiltered(false);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    installRegionalSettings(RegionalSettings::brazilian());
    FuzzedDataProvider in(data, size);
    TMemTable table(fields());
    std::vector<std::string> texts;
    const int rows = in.ConsumeIntegralInRange(1, 8);
    for (int r = 0; r < rows; ++r) {
        // Every row has a text (blanks too; an empty one would be null, which meets no condition).
        texts.push_back(smallText(in, 1, 10, false));
        table.append();
        table.setString(0, texts.back());
        table.setInteger(1, in.ConsumeIntegral<int>());
        table.setFloat(2, in.ConsumeFloatingPoint<double>());
        table.setString(3, in.ConsumeBool() ? "31/12/2024" : "01/01/1900");
        table.post();
    }
    checkLike(in, table, texts);
    // Whatever remains is an expression as a user or a caller could type it.
    const std::string expression = in.ConsumeRemainingBytesAsString();
    try {
        table.setFilter(expression);
        table.setFiltered(true);
        for (table.first(); !table.eof(); table.next())
            (void)table.asString(0);
    } catch (const EFilterError&) {
    }
    return 0;
}

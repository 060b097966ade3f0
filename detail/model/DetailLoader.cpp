#include "detail/model/DetailLoader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/format/NumberFormat.h"
#include "platform/format/Text.h"
#include "platform/json/MemberLayout.h"
#include "platform/json/StringPositions.h"

namespace sorvane {
namespace {

[[noreturn]] void missingMember(std::string_view name) {
    throw EDetailLoadError("Valor '" + std::string(name) + "' não encontrado");
}

[[noreturn]] void unsupported(json::Type type, std::string_view target, std::string_view name) {
    throw EDetailLoadError("Conversão de " + std::string(json::typeName(type)) + " para " +
                           std::string(target) + " não suportada (valor '" + std::string(name) + "')");
}

// A text that does not read as the field's type: "'x' não é um número válido (valor 'total')".
[[noreturn]] void invalidText(std::string_view text, std::string_view what, std::string_view name) {
    throw EDetailLoadError("'" + std::string(text) + "' não é " + std::string(what) + " (valor '" +
                           std::string(name) + "')");
}

json::Value member(const json::Value& object, std::string_view name) {
    std::optional<json::Value> v = object.find(name);
    if (!v) missingMember(name);
    return *v;
}

// The text form of a number member, read from the element itself (fractions and huge
// integers, which the member list holds only as a double).
std::string numberText(json::ValueRef element, std::string_view name) {
    const std::optional<json::ValueRef> v = element.find(name);
    return v ? v->text() : std::string();
}

// The members of a kind's fields, in field order.
std::vector<std::string> fieldMembers(const DetailKind& kind) {
    std::vector<std::string> members;
    members.reserve(kind.fields.size());
    for (const DetailField& f : kind.fields)
        members.emplace_back(f.member);
    return members;
}

// A text read under the regional settings by the field's type (number, date, date and time),
// through the loader's quick forms; what the table's conversion refuses is refused with the
// detail's message. A blank text is no value here (the table would take it as null).
void storeText(TMemTableLoader& loader, int field, std::string_view text, std::string_view what,
               std::string_view name) {
    if (trimBlanks(text).empty()) invalidText(text, what, name);
    try {
        loader.setString(field, text);
    } catch (const EFieldConvertError&) {
        invalidText(text, what, name);
    }
}

void storeNumberText(TMemTableLoader& loader, int field, std::string_view text, std::string_view name) {
    constexpr std::string_view what = "um número válido";
    const bool exponent = std::any_of(text.begin(), text.end(), [](char c) { return c == 'e' || c == 'E'; });
    if (exponent) {
        // Only an exponent can take a decimal text beyond the finite numbers.
        const std::optional<double> d = parseDecimal(text);
        if (!d || !std::isfinite(*d)) invalidText(text, what, name);
        loader.setFloat(field, *d);
        return;
    }
    storeText(loader, field, text, what, name);
}

// inText: where a string member stands unchanged in the answer's text (StringPositions).
void storeMember(TMemTableLoader& loader, int field, const DetailField& f, const json::ScalarMember& m,
                 std::uint32_t inText, json::ValueRef element) {
    switch (f.conversion) {
    case DetailConversion::Integer:
        if (m.type != json::Type::Number) unsupported(m.type, "inteiro", f.member);
        if (!m.isInteger || m.integer < std::numeric_limits<int>::min() ||
            m.integer > std::numeric_limits<int>::max())
            invalidText(numberText(element, f.member), "um valor inteiro válido", f.member);
        loader.setInteger(field, static_cast<int>(m.integer));
        return;
    case DetailConversion::Text:
        switch (m.type) {
        case json::Type::String:
            loader.setSourceString(field, m.string, inText); // cut to the field's size
            return;
        case json::Type::Number:
            loader.setString(field, m.isInteger ? std::to_string(m.integer) : numberText(element, f.member));
            return;
        case json::Type::Null:
            loader.setString(field, {});
            return;
        case json::Type::Boolean:
            loader.setString(field, m.boolean ? "true" : "false");
            return;
        default:
            unsupported(m.type, "texto", f.member);
        }
    case DetailConversion::NumberText:
        switch (m.type) {
        case json::Type::Number:
            loader.setFloat(field, m.number); // a JSON number is the number it is
            return;
        case json::Type::String:
            if (!loader.setPlainText(field, m.string)) storeNumberText(loader, field, m.string, f.member);
            return;
        case json::Type::Null:
            invalidText("", "um número válido", f.member);
        case json::Type::Boolean:
            invalidText(m.boolean ? "true" : "false", "um número válido", f.member);
        default:
            unsupported(m.type, "número", f.member);
        }
    case DetailConversion::DateText:
        if (m.type != json::Type::String) unsupported(m.type, "data", f.member);
        if (!loader.setPlainText(field, m.string))
            storeText(loader, field, m.string, "uma data válida", f.member);
        return;
    case DetailConversion::DateTimeText:
        if (m.type != json::Type::String) unsupported(m.type, "data e hora", f.member);
        storeText(loader, field, m.string, "uma data e hora válida", f.member);
        return;
    }
}

} // namespace

std::optional<json::Value> detailRows(const std::optional<json::Value>& response,
                                      std::string_view routeName) {
    // No answer, or the empty object the request layer gives for a failed request.
    if (!response || response->isEmptyObject()) return std::nullopt;
    if (!response->isObject()) unsupported(response->type(), "objeto", "resposta");
    if (member(*response, "success").text() != "true") return std::nullopt;
    const json::Value data = member(*response, "data");
    if (!data.isObject()) unsupported(data.type(), "objeto", "data");
    json::Value rows = member(data, routeName);
    if (!rows.isArray()) unsupported(rows.type(), "array", routeName);
    return rows;
}

std::vector<double> loadDetailRows(const DetailKind& kind, const json::Value& rows, TMemTable& table) {
    table.disableControls();
    struct ControlsBack {
        TMemTable& t;
        ~ControlsBack() { t.enableControls(); }
    } controlsBack{table};
    {
        // Replaces the rows in the columns' own storage; a row that fails is dropped.
        TMemTableLoader loader(table, true);
        // Texts stay in the answer the request layer keeps; the rows refer to them there.
        loader.referTo(rows.keptText());
        json::StringPositions positions(rows.keptText());
        const int count = static_cast<int>(rows.size());
        table.reserveRows(count);
        constexpr int kSample = 512; // rows read before the texts' room is estimated
        json::MemberLayout layout(fieldMembers(kind));
        std::vector<json::ScalarMember> members;
        const std::size_t fieldCount = kind.fields.size();
        for (json::ElementCursor row(rows.ref()); !row.atEnd(); row.next()) {
            const json::ValueRef element = row.current();
            loader.beginRow();
            element.scalarMembers(members);
            const std::vector<int>& at = layout.positions(members);
            const std::vector<std::uint32_t>& inText = positions.of(members);
            for (std::size_t i = 0; i < fieldCount; ++i) {
                const DetailField& f = kind.fields[i];
                if (at[i] < 0) missingMember(f.member);
                const auto m = static_cast<std::size_t>(at[i]);
                storeMember(loader, static_cast<int>(i), f, members[m], inText[m], element);
            }
            loader.endRow();
            if (loader.rowCount() == kSample) table.reserveRows(count);
        }
        loader.finish();
    }
    // The sums in the order of the elements, as the rows hold them.
    std::vector<double> sums;
    sums.reserve(kind.sums.size());
    const int stored = table.storedRowCount();
    for (const DetailSum& s : kind.sums) {
        const int field = detailSumField(kind, s.member);
        double sum = 0.0;
        for (int r = 0; r < stored; ++r)
            sum += table.floatAt(r, field);
        sums.push_back(sum);
    }
    return sums;
}

} // namespace sorvane

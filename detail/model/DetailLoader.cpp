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

// The text form of a number member that is no integer the member holds: read from the element
// itself when there is one (a huge integer is held only as a double), else written from its value
// as a parsed document writes its numbers.
std::string numberText(const json::ScalarMember& m, const json::ValueRef* element, std::string_view name) {
    if (element) {
        const std::optional<json::ValueRef> v = element->find(name);
        return v ? v->text() : std::string();
    }
    std::string text;
    json::appendNumber(text, m.number);
    return text;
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

// inText: where a string member stands unchanged in the answer's text (StringPositions);
// element: the row's parsed element, when there is one.
void storeMember(TMemTableLoader& loader, int field, const DetailField& f, const json::ScalarMember& m,
                 std::uint32_t inText, const json::ValueRef* element) {
    switch (f.conversion) {
    case DetailConversion::Integer:
        if (m.type != json::Type::Number) unsupported(m.type, "inteiro", f.member);
        if (!m.isInteger || m.integer < std::numeric_limits<int>::min() ||
            m.integer > std::numeric_limits<int>::max())
            invalidText(numberText(m, element, f.member), "um valor inteiro válido", f.member);
        loader.setInteger(field, static_cast<int>(m.integer));
        return;
    case DetailConversion::Text:
        switch (m.type) {
        case json::Type::String:
            loader.setSourceString(field, m.string, inText); // cut to the field's size
            return;
        case json::Type::Number:
            loader.setString(field,
                             m.isInteger ? std::to_string(m.integer) : numberText(m, element, f.member));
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

namespace {

// The sums of the kind's summed members in the order of the rows the table holds.
std::vector<double> detailSums(const DetailKind& kind, const TMemTable& table) {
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

} // namespace

// One load of a kind's rows into its table: the rows replace the table's in the columns' own
// storage, texts referring into the answer's text; the table's controls are told once, when it
// ends (or when it is dropped).
class DetailRowWriter {
public:
    DetailRowWriter(const DetailKind& kind, TMemTable& table, std::shared_ptr<const std::string> text)
        : kind_(kind), table_(table), layout_(fieldMembers(kind)) {
        table.disableControls();
        loader_.emplace(table, true);
        loader_->referTo(std::move(text));
    }
    ~DetailRowWriter() { finish(); }
    DetailRowWriter(const DetailRowWriter&) = delete;
    DetailRowWriter& operator=(const DetailRowWriter&) = delete;

    // Room for the rows expected, the texts' room estimated once a sample of rows is read.
    void expect(int rows) {
        expected_ = rows;
        table_.reserveRows(rows);
    }
    int rowCount() const { return loader_->rowCount(); }

    // One row from its record's members; raises EDetailLoadError, dropping the row.
    // sameNames: the members are named as the row's before, in the same order.
    void write(const std::vector<json::ScalarMember>& members, const std::vector<std::uint32_t>& inText,
               const json::ValueRef* element, bool sameNames = false) {
        loader_->beginRow();
        const std::vector<int>& at = layout_.positions(members, sameNames);
        for (std::size_t i = 0; i < kind_.fields.size(); ++i) {
            const DetailField& f = kind_.fields[i];
            if (at[i] < 0) missingMember(f.member);
            const auto m = static_cast<std::size_t>(at[i]);
            storeMember(*loader_, static_cast<int>(i), f, members[m], inText[m], element);
        }
        loader_->endRow();
        if (loader_->rowCount() == kSample) table_.reserveRows(expected_);
    }

    void finish() {
        if (!loader_) return;
        struct ControlsBack {
            TMemTable& t;
            ~ControlsBack() { t.enableControls(); }
        } controlsBack{table_};
        loader_.reset();
    }

private:
    static constexpr int kSample = 512; // rows read before the texts' room is estimated
    const DetailKind& kind_;
    TMemTable& table_;
    json::MemberLayout layout_;
    std::optional<TMemTableLoader> loader_;
    int expected_ = 0;
};

std::vector<double> loadDetailRows(const DetailKind& kind, const json::Value& rows, TMemTable& table) {
    {
        DetailRowWriter writer(kind, table, rows.keptText());
        json::StringPositions positions(rows.keptText());
        writer.expect(static_cast<int>(rows.size()));
        std::vector<json::ScalarMember> members;
        for (json::ElementCursor row(rows.ref()); !row.atEnd(); row.next()) {
            const json::ValueRef element = row.current();
            element.scalarMembers(members);
            writer.write(members, positions.of(members), &element);
        }
    }
    return detailSums(kind, table);
}

DetailRowsScan::DetailRowsScan(const DetailKind& kind, TMemTable& table) : kind_(kind), table_(table) {}

DetailRowsScan::~DetailRowsScan() = default;

void DetailRowsScan::begin(const std::shared_ptr<const std::string>& text, std::size_t at,
                           const std::vector<json::ScalarMember>& before) {
    writer_ = std::make_unique<DetailRowWriter>(kind_, table_, text);
    began_ = true;
    room_.begin(text ? text->size() : 0, at, before, "count");
}

bool DetailRowsScan::take(const json::ScannedRecord& record) {
    try {
        writer_->write(record.members, record.positions, nullptr, record.sameNames);
    } catch (const EDetailLoadError&) {
        return false; // the whole parse's load gives the reason, with its rows
    }
    if (const int rows = room_.roomAfter(writer_->rowCount(), record.after)) writer_->expect(rows);
    return true;
}

std::vector<double> DetailRowsScan::finish() {
    if (writer_) writer_->finish();
    writer_.reset();
    return detailSums(kind_, table_);
}

} // namespace sorvane

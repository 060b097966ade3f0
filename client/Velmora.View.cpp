#include "client/Velmora.View.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>

#include "client/Velmora.DB.h"
#include "platform/format/Text.h"
#include "platform/json/MemberLayout.h"
#include "platform/json/StringPositions.h"
#include "protocol/Routes.h"

namespace sorvane {

EParamNotFound::EParamNotFound(std::string_view name)
    : EMemTableError("Parâmetro '" + std::string(name) + "' não encontrado.") {}

// ---- Parameters ----------------------------------------------------------------------------

TParam& TParams::CreateParam(TParamDataType DataType, std::string Name, TFieldKind ParamType) {
    FItems.push_back(std::make_unique<TParam>(std::move(Name), DataType, ParamType));
    return *FItems.back();
}

TParam* TParams::FindParam(std::string_view Name) {
    for (auto& p : FItems)
        if (equalsIgnoringAsciiCase(p->Name(), Name)) return p.get();
    return nullptr;
}

const TParam* TParams::FindParam(std::string_view Name) const {
    return const_cast<TParams*>(this)->FindParam(Name);
}

TParam& TParams::ParamByName(std::string_view Name) {
    if (TParam* p = FindParam(Name)) return *p;
    throw EParamNotFound(Name);
}

const TParam& TParams::ParamByName(std::string_view Name) const {
    return const_cast<TParams*>(this)->ParamByName(Name);
}

void TParams::Remove(std::string_view Name) {
    std::erase_if(FItems, [&](const auto& p) { return equalsIgnoringAsciiCase(p->Name(), Name); });
}

// ---- View ----------------------------------------------------------------------------------

void TVelmoraView::Clear() {
    for (int i = 0; i < FParams.Count(); ++i) {
        TParam& p = FParams.Items(i);
        if (p.Name() != "route") p.Clear();
    }
}

namespace {

// Every occurrence of needle in text, found without regard to ASCII letter case, replaced by
// value; the text inserted is not searched again.
std::string replaceIgnoringCase(const std::string& text, std::string_view needle, std::string_view value) {
    const std::string lowerText = asciiLower(text);
    const std::string lowerNeedle = asciiLower(needle);
    std::string out;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = lowerText.find(lowerNeedle, from);
        if (at == std::string::npos) break;
        out.append(text, from, at - from);
        out.append(value);
        from = at + lowerNeedle.size();
    }
    out.append(text, from, std::string::npos);
    return out;
}

} // namespace

std::string TVelmoraView::Route() const {
    std::string route = FParams.ParamByName("route").AsString();
    for (int i = 0; i < FParams.Count(); ++i) {
        const TParam& p = FParams.Items(i);
        if (p.IsNull() || p.Name().empty()) continue;
        route = replaceIgnoringCase(route, ":" + p.Name(), protocol::encodeRouteValue(*p.Value()));
    }
    if (!isBlank(FQueryParams)) route += "?" + FQueryParams;
    return route;
}

// The records of an answer read while its text is scanned, into a table of the view's fields
// apart from the view, whose rows change only once the whole answer proves good. Anything
// the reading through the result set would do otherwise (a member without a field, a path, a
// missing member, a value only the result set converts, a value refused) ends the scan: the
// answer is then loaded through the result set, which does it.
class TVelmoraView::RowsScan final : public json::RecordReader {
public:
    explicit RowsScan(const TVelmoraView& view) : view_(view), rows_(view.fieldDefs()) {}

    TMemTable& rows() { return rows_; }
    void finish() { loader_.reset(); }

    void begin(const std::shared_ptr<const std::string>& text, std::size_t at,
               const std::vector<json::ScalarMember>& before) override {
        loader_.emplace(rows_, true);
        loader_->referTo(text);
        room_.begin(text ? text->size() : 0, at, before, "count");
    }

    bool take(const json::ScannedRecord& record) override {
        try {
            if (!layout_ && !resolve(record.members)) return false;
            if (fields_.empty()) return true; // a first record without members: no rows, as LoadFrom
            loader_->beginRow();
            const std::vector<int>& at = layout_->positions(record.members, record.sameNames);
            for (std::size_t i = 0; i < fields_.size(); ++i) {
                if (at[i] < 0) return false;
                const auto m = static_cast<std::size_t>(at[i]);
                if (!storeMember(*loader_, fields_[i], types_[i], record.members[m], record.positions[m]))
                    return false;
            }
            loader_->endRow();
        } catch (const std::exception&) {
            return false;
        }
        if (const int rows = room_.roomAfter(loader_->rowCount(), record.after)) rows_.reserveRows(rows);
        return true;
    }

private:
    // The fields of the first record's members, as the result set's attributes are.
    bool resolve(const std::vector<json::ScalarMember>& members) {
        std::vector<std::string> names;
        for (const json::ScalarMember& m : members) {
            if (m.name.find_first_of(".[") != std::string_view::npos) return false;
            names.emplace_back(m.name);
            fields_.push_back(view_.fieldIndex(m.name));
            types_.push_back(view_.fieldDef(fields_.back()).type);
        }
        layout_.emplace(std::move(names));
        return true;
    }

    const TVelmoraView& view_;
    TMemTable rows_;
    std::optional<TMemTableLoader> loader_;
    std::optional<json::MemberLayout> layout_;
    std::vector<int> fields_;
    std::vector<TFieldType> types_;
    json::RecordRoom room_; // the rows' room, from the answer's count
};

void TVelmoraView::Reload() {
    // The route parameter is checked before anything is sent.
    const std::string route = Route();
    if (!FConnection) throw EMemTableError("A visão não tem conexão com o serviço.");
    if (!FConnection->Connected()) FConnection->setConnected(true);
    TDB* db = FConnection->FDB();
    if (!db) throw EMemTableError("A conexão com o serviço não tem camada de requisições.");
    if (!active()) open();
    std::unique_ptr<TResultSet> rs = TResultSet::CreateLoaded(*db);
    LoadAnswer(*rs, [&](TRecordScan* scan) { return db->Get(route, true, scan); });
}

bool TVelmoraView::Receive(TDB& DB, std::string Text) {
    if (!active()) open();
    TResultSet rs(std::nullopt);
    return LoadAnswer(rs, [&](TRecordScan* scan) { return DB.ParseResponse(std::move(Text), scan); });
}

bool TVelmoraView::LoadAnswer(TResultSet& ResultSet, const std::function<TJSONValue(TRecordScan*)>& Answer) {
    ResultSet.setModelName(FModelResponse);
    RowsScan scanned(*this);
    TRecordScan scan;
    scan.Path = {"data", FModelResponse};
    scan.Reader = &scanned;
    const bool answered = ResultSet.Load(Answer(&scan));
    scanned.finish();
    if (!answered) {
        first(); // a failure at the service keeps the rows as they were
        return false;
    }
    if (scan.Scanned) {
        takeRows(scanned.rows());
        first();
    } else {
        LoadFrom(ResultSet);
    }
    return true;
}

void TVelmoraView::LoadFrom(TResultSet& ResultSet) {
    if (!active()) open();
    const std::vector<std::string> names = ResultSet.Attributes();
    if (names.empty()) {
        emptyTable();
        first();
        return;
    }
    // The rows are replaced; their storage serves the new rows (a reload of the same route
    // writes into memory already at hand).
    TMemTableLoader loader(*this, true);
    // Texts stay in the answer the request layer keeps; the rows refer to them there.
    std::shared_ptr<const std::string> kept =
        ResultSet.Response() ? ResultSet.Response()->keptText() : nullptr;
    loader.referTo(kept);
    json::StringPositions positions(std::move(kept));
    disableControls();
    auto finish = [&] {
        loader.finish(); // a load that stops keeps only the rows posted before
        first();
        enableControls();
    };
    try {
        // Fields are resolved once; a member without a field stops the load here, where the
        // first record would have stopped it.
        std::vector<int> fields;
        std::vector<TFieldType> types;
        fields.reserve(names.size());
        for (const std::string& name : names) {
            fields.push_back(fieldIndex(name));
            types.push_back(fieldDef(fields.back()).type);
        }
        // Each record is read in one pass over its members, whose places are worked out once
        // per layout of records. Names that would be read as paths take the result set's lookup.
        std::vector<bool> path(names.size());
        for (std::size_t i = 0; i < names.size(); ++i)
            path[i] = names[i].find_first_of(".[") != std::string::npos;
        json::MemberLayout layout(names);
        if (ResultSet.RecNo() < 0) ResultSet.First();
        reserveRows(ResultSet.Count());
        constexpr int kSample = 512; // rows read before the texts' room is estimated
        // Members are read as borrowed values: the result set keeps the document alive.
        std::vector<json::ScalarMember> members;
        const std::size_t count = names.size();
        while (!ResultSet.Eof()) {
            loader.beginRow();
            if (const json::ValueRef* record = ResultSet.CurrentRecord())
                record->scalarMembers(members);
            else
                members.clear();
            const std::vector<int>& at = layout.positions(members);
            const std::vector<std::uint32_t>& inText = positions.of(members);
            for (std::size_t i = 0; i < count; ++i) {
                const auto m = static_cast<std::size_t>(at[i]);
                if (path[i] || at[i] < 0 || !storeMember(loader, fields[i], types[i], members[m], inText[m]))
                    storeValue(loader, fields[i], ResultSet.FieldByName(names[i]));
            }
            loader.endRow();
            if (loader.rowCount() == kSample) reserveRows(ResultSet.Count());
            ResultSet.Next();
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

// One record value into a field. JSON numbers are stored as numbers whatever the regional
// decimal separator; strings, null, true and false travel as text and are converted by the
// field's type. False for objects and arrays, which only the result set's conversion reads.
bool TVelmoraView::storeMember(TMemTableLoader& loader, int field, TFieldType type,
                               const json::ScalarMember& m, std::uint32_t inText) {
    switch (m.type) {
    case json::Type::String:
        loader.setSourceString(field, m.string, inText);
        return true;
    case json::Type::Number: {
        if (type == TFieldType::Float) {
            loader.setFloat(field, m.number);
            return true;
        }
        if (type == TFieldType::Integer && m.isInteger && m.integer >= std::numeric_limits<int>::min() &&
            m.integer <= std::numeric_limits<int>::max()) {
            loader.setInteger(field, static_cast<int>(m.integer));
            return true;
        }
        if (m.isInteger) {
            loader.setString(field, std::to_string(m.integer)); // the number's text
            return true;
        }
        return false; // a fraction or a huge integer: its text is read from the value itself
    }
    case json::Type::Null:
        loader.setString(field, {});
        return true;
    case json::Type::Boolean:
        loader.setString(field, m.boolean ? "true" : "false");
        return true;
    default:
        return false;
    }
}

void TVelmoraView::storeValue(TMemTableLoader& loader, int field, const TValue& value) {
    const json::Value v = value.AsJSON();
    const TFieldType type = fieldDef(field).type;
    switch (v.type()) {
    case json::Type::String:
        loader.setString(field, v.getString());
        return;
    case json::Type::Number:
        if (type == TFieldType::Float) {
            loader.setFloat(field, v.getDouble());
            return;
        }
        if (type == TFieldType::Integer) {
            const auto i = v.getInteger();
            if (i && *i >= std::numeric_limits<int>::min() && *i <= std::numeric_limits<int>::max()) {
                loader.setInteger(field, static_cast<int>(*i));
                return;
            }
        }
        loader.setString(field, v.text());
        return;
    case json::Type::Null:
        loader.setString(field, {});
        return;
    case json::Type::Boolean:
        loader.setString(field, v.text());
        return;
    default:
        loader.setString(field, value.AsString()); // raises for objects, arrays
        return;
    }
}

} // namespace sorvane

#pragma once
// A route-bound view: an in-memory table that fills itself from one service route. It adds a
// connection, a route template with named parameters (":name" marks where a parameter's
// value goes), an optional query string and Reload, which asks the service through a result
// set and copies the records into the rows, field by field, by name.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/Velmora.Connection.h"
#include "platform/memtable/TMemTable.h"

namespace sorvane {

enum class TFieldKind { Unknown, Input, Output, InputOutput, Result }; // a parameter's kind
enum class TParamDataType { Unknown, String, WideString, Integer, Float, DateValue, DateTimeValue };

// No parameter of that name: "Parâmetro 'X' não encontrado."
class EParamNotFound : public EMemTableError {
public:
    explicit EParamNotFound(std::string_view name);
};

// A named parameter: a data type, a kind and a value that may be null. The view reads only
// the name and the value as text.
class TParam {
public:
    explicit TParam(std::string Name, TParamDataType DataType = TParamDataType::String,
                    TFieldKind ParamType = TFieldKind::Input)
        : FName(std::move(Name)), FDataType(DataType), FParamType(ParamType) {}

    const std::string& Name() const { return FName; }
    void setName(std::string Value) { FName = std::move(Value); }
    TParamDataType DataType() const { return FDataType; }
    void setDataType(TParamDataType Value) { FDataType = Value; }
    TFieldKind ParamType() const { return FParamType; }
    void setParamType(TFieldKind Value) { FParamType = Value; }

    bool IsNull() const { return !FValue.has_value(); }
    const std::optional<std::string>& Value() const { return FValue; }
    void setValue(std::optional<std::string> Value) { FValue = std::move(Value); }
    std::string AsString() const { return FValue.value_or(std::string()); } // null gives ""
    void setAsString(std::string Value) { FValue = std::move(Value); }
    void setAsInteger(int Value) { FValue = std::to_string(Value); }
    void Clear() { FValue.reset(); }

private:
    std::string FName;
    TParamDataType FDataType;
    TFieldKind FParamType;
    std::optional<std::string> FValue;
};

// The view's parameter list, in the order the parameters were created. Items keep their
// address while the list lives.
class TParams {
public:
    TParam& CreateParam(TParamDataType DataType, std::string Name, TFieldKind ParamType = TFieldKind::Input);
    int Count() const { return static_cast<int>(FItems.size()); }
    TParam& Items(int Index) { return *FItems.at(static_cast<std::size_t>(Index)); }
    const TParam& Items(int Index) const { return *FItems.at(static_cast<std::size_t>(Index)); }
    // Found without regard to case; FindParam gives nullptr, ParamByName raises EParamNotFound.
    TParam* FindParam(std::string_view Name);
    const TParam* FindParam(std::string_view Name) const;
    TParam& ParamByName(std::string_view Name);
    const TParam& ParamByName(std::string_view Name) const;
    void Remove(std::string_view Name);

private:
    std::vector<std::unique_ptr<TParam>> FItems;
};

class TVelmoraView : public TMemTable {
public:
    TVelmoraView() = default;
    // Open and empty, with these field definitions.
    explicit TVelmoraView(std::vector<TFieldDef> FieldDefs) : TMemTable(std::move(FieldDefs)) {}

    // The connection whose request layer the view uses (not owned; must outlive the loads).
    TVelmoraConnection* Connection() const { return FConnection; }
    void setConnection(TVelmoraConnection* Value) { FConnection = Value; }
    // The member of the answer's "data" that holds the records; empty: its first member.
    const std::string& ModelResponse() const { return FModelResponse; }
    void setModelResponse(std::string Value) { FModelResponse = std::move(Value); }
    TParams& Params() { return FParams; }
    const TParams& Params() const { return FParams; }
    // Appended to the route after "?" unless it is blank.
    const std::string& QueryParams() const { return FQueryParams; }
    void setQueryParams(std::string Value) { FQueryParams = std::move(Value); }

    // Nulls every parameter whose name is not exactly "route"; rows and fields stay.
    void Clear();
    // The route a load requests now: the template of the parameter "route" (found without
    // regard to case; EParamNotFound) with every ":name" of a non-null parameter replaced,
    // in list order and ignoring case, by its value percent-encoded outside the unreserved
    // characters; then "?" + QueryParams when that is not blank.
    std::string Route() const;
    // Loads the rows of Route(). A failure at the service changes no rows and raises nothing;
    // malformed data (a member without a field, a missing member, a value its field cannot
    // take) raises, dropping the row being filled and keeping the rows posted before. In
    // every case the first row becomes current and the attached controls are enabled again.
    void Reload();
    // What Reload does once the answer's text has arrived: DB checks its envelope while the
    // records are read from the text in one pass; the rows change only when the answer is the
    // service's and every record was read (an answer the pass does not read is loaded through
    // the result set, as LoadFrom does). False when the service failed; raises as Reload does.
    bool Receive(TDB& DB, std::string Text);
    // The part of Reload after a successful request: replaces the rows by the records of a
    // loaded result set, with the attached controls disabled while rows are appended.
    void LoadFrom(TResultSet& ResultSet);

private:
    class RowsScan;
    // The load of an answer through Answer (the request or a text at hand) given the scan of
    // its records; whether the service answered with success.
    bool LoadAnswer(TResultSet& ResultSet, const std::function<TJSONValue(TRecordScan*)>& Answer);
    // inText: where a string member stands unchanged in the answer's text (StringPositions).
    static bool storeMember(TMemTableLoader& loader, int field, TFieldType type,
                            const json::ScalarMember& member, std::uint32_t inText);
    void storeValue(TMemTableLoader& loader, int field, const TValue& value);

    TVelmoraConnection* FConnection = nullptr;
    std::string FModelResponse;
    TParams FParams;
    std::string FQueryParams;
};

} // namespace sorvane

#pragma once
// Root of the service's record classes and the field walk that maps them to and from JSON.
//
// A model class lists its fields once, in Fields(), by property name; the same list serves
// writing (ToJsonString: one member per field, named by the property with its first letter
// in lower case) and reading (FromJson: a member fills the field whose property name it
// matches without regard to case). Date values are ISO 8601 texts marked as UTC.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/format/DateTime.h"
#include "platform/json/Json.h"

namespace sorvane {

class TModel;
using TArrayModel = std::vector<std::unique_ptr<TModel>>;
using TModelFactory = std::function<std::unique_ptr<TModel>()>;

// Visits the fields of a model; Name is the property name ("TimeStamp", "Data").
class TFieldVisitor {
public:
    virtual ~TFieldVisitor() = default;
    virtual void Field(std::string_view Name, bool& Value) = 0;
    virtual void Field(std::string_view Name, int& Value) = 0;
    virtual void Field(std::string_view Name, double& Value) = 0;
    virtual void Field(std::string_view Name, std::string& Value) = 0;
    virtual void Field(std::string_view Name, DateTime& Value) = 0;
    // Elements read from JSON are made by NewElement and then filled.
    virtual void Field(std::string_view Name, TArrayModel& Value, const TModelFactory& NewElement) = 0;
};

// Raised when a JSON value does not fit the field it fills (e.g. a text for an integer).
class EModelMappingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TModel {
public:
    TModel() = default;
    virtual ~TModel() = default;
    TModel(const TModel&) = delete;
    TModel& operator=(const TModel&) = delete;

    // The model's fields in declaration order; TModel itself has none.
    virtual void Fields(TFieldVisitor& Visitor);

    std::string ToJsonString() const;
    void WriteJson(json::Writer& Writer) const;
    // Fills the fields from the members of Object (unknown members are ignored).
    // EModelMappingError when a member's value does not fit its field or Object is not an object.
    void FromJson(const json::Value& Object);
};

// "TimeStamp" -> "timeStamp".
std::string JsonMemberName(std::string_view PropertyName);
// An ISO 8601 text marked as UTC: "2019-09-19T10:20:30.000Z".
std::string FormatIsoUtc(DateTime Value);

} // namespace sorvane

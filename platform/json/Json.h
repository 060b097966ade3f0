#pragma once
// JSON reading and writing for the data service client.
//
// Reading goes through a DOM parser hidden behind this header (one back end per build:
// JsonSimdjson.cpp, JsonRapidJson.cpp): a parsed document owns its
// parser and its tape, and every Value handle shares ownership of the document, so a value
// stays valid as long as any handle to it (or to a part of it) lives. Object members keep
// the order of the text. Values are read-only.
//
// ValueRef is the borrowed form for loops over many values: it owns nothing, costs no
// reference count to copy, and is valid while a Value of its document lives.
//
// Writing is our own streaming writer in the service's body format: no spaces between
// tokens, every control character and every character outside 7-bit ASCII as a \uXXXX
// escape (surrogate pairs above U+FFFF), and a slash inside a string written "\/".
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::json {

enum class Type { Null, Boolean, Number, String, Array, Object };

// Name of a type as used in error texts: "null", "boolean", "number", "string", "array",
// "object".
std::string_view typeName(Type type);

// Raised by typed reads on a value of another type, by element access out of range and by
// the writer when misused.
class TypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Document; // internal: the parser and its tape
class Value;
struct MemberRef;
struct ScalarMember;

// A borrowed handle on a parsed value (see above). Reads behave as Value's.
class ValueRef {
public:
    // A null value that belongs to no document.
    ValueRef() = default;

    Type type() const;
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Boolean; }
    bool isNumber() const { return type() == Type::Number; }
    bool isString() const { return type() == Type::String; }
    bool isArray() const { return type() == Type::Array; }
    bool isObject() const { return type() == Type::Object; }
    bool isInteger() const;
    std::size_t size() const;

    std::optional<ValueRef> find(std::string_view name) const;
    // Object members in text order into out, replacing its content (empty when not an
    // object). Reusing one vector over many records takes no memory after the first.
    void members(std::vector<MemberRef>& out) const;
    // Object members with their content already read (see ScalarMember), replacing out's
    // content (empty when not an object): one pass for loaders that store every member.
    void scalarMembers(std::vector<ScalarMember>& out) const;
    // Array elements in order into out, replacing its content (empty when not an array).
    void elements(std::vector<ValueRef>& out) const;

    bool getBool() const;
    std::string_view getString() const;
    double getDouble() const;
    std::optional<std::int64_t> getInteger() const;
    std::string text() const;
    std::string toJson() const;

private:
    friend class Value;
    friend class Document;
    friend class Writer;
    friend class ElementCursor;
    explicit ValueRef(const void* element) : inDocument_(true) {
        std::memcpy(element_, element, sizeof element_);
    }
    alignas(8) unsigned char element_[16] = {}; // the back end's handle on the value
    bool inDocument_ = false;
};

// Walks an array's elements in order without building a list; valid while the document
// lives. Reading the elements one after another this way touches each only once.
class ElementCursor {
public:
    ElementCursor() = default;
    explicit ElementCursor(ValueRef array); // no elements when not an array
    bool atEnd() const;
    ValueRef current() const; // the element at the cursor; only when not at the end
    void next();

private:
    alignas(8) unsigned char at_[16] = {};  // the back end's array position
    alignas(8) unsigned char end_[16] = {}; // and end
    bool valid_ = false;
};

struct MemberRef {
    std::string_view name; // valid while the document lives
    ValueRef value;
};

// A member as scalarMembers reads it: the name, the type and the content of strings,
// numbers and booleans, so that the reader needs no further call per value (objects and
// arrays are read through the record). Only the content of the member's type is set: a list
// reused over many records keeps older content elsewhere.
struct ScalarMember {
    std::string_view name; // valid while the document lives
    Type type = Type::Null;
    bool isInteger = false;   // a number held exactly as a 64-bit integer (in integer)
    bool boolean = false;     // a boolean's value
    std::int64_t integer = 0; // see isInteger
    double number = 0;        // a number's value
    std::string_view string;  // a string's content; valid while the document lives
};

class Value {
public:
    struct Member;

    // A null value that belongs to no document.
    Value();

    Type type() const;
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Boolean; }
    bool isNumber() const { return type() == Type::Number; }
    bool isString() const { return type() == Type::String; }
    bool isArray() const { return type() == Type::Array; }
    bool isObject() const { return type() == Type::Object; }
    // A number that is held exactly as a 64-bit integer (written without fraction or exponent).
    bool isInteger() const;

    // Number of members of an object or elements of an array; 0 for other values.
    std::size_t size() const;
    // An object without members.
    bool isEmptyObject() const;

    // Object members: the first member with that name (names compared exactly), or nullopt
    // (also when this value is not an object).
    std::optional<Value> find(std::string_view name) const;
    // A path of member names and array indexes: "data.balancete[0].cd", "[2].nome".
    // A part without "." or "[" is a plain member name. nullopt when any step is missing.
    std::optional<Value> path(std::string_view path) const;
    // All members in text order (empty when not an object).
    std::vector<Member> members() const;
    // Array elements in order (empty when not an array). Building the list costs one pass;
    // element(i) walks from the start, so keep the list when visiting many elements.
    std::vector<Value> elements() const;
    Value element(std::size_t index) const; // TypeError when out of range or not an array

    // Typed reads; TypeError when the value has another type.
    bool getBool() const;
    std::string_view getString() const; // valid while the value (any handle) lives
    double getDouble() const;           // any number
    // A number held as an integer, or nullopt (a fraction, an exponent or out of range).
    std::optional<std::int64_t> getInteger() const;

    // Text form: a string's content, a number's text (its shortest round-trip form, integers
    // exact), "true"/"false", empty text for null, and the JSON text of objects and arrays.
    std::string text() const;
    // The value's JSON text in the body format.
    std::string toJson() const;

    // The borrowed form, valid while this value (or any handle on its document) lives.
    ValueRef ref() const { return ref_; }
    // An owning handle on part, a borrowed value of this value's document (taken from this
    // value or any value of the same document); it shares the document's ownership.
    Value share(ValueRef part) const { return Value(doc_, part); }
    // The text the document was parsed from, when it was parsed with parseKept (else null):
    // readers may refer to its bytes instead of copying them while they hold this pointer.
    std::shared_ptr<const std::string> keptText() const;

private:
    friend class Document;
    friend class Writer;
    Value(std::shared_ptr<const Document> doc, ValueRef ref) : doc_(std::move(doc)), ref_(ref) {}
    std::shared_ptr<const Document> doc_;
    ValueRef ref_;
};

struct Value::Member {
    std::string_view name; // valid while the value lives
    Value value;
};

// Parses exactly one JSON value. Invalid UTF-8 bytes are replaced by U+FFFD before parsing,
// so text with them is read, not refused. nullopt when the text is not exactly one JSON
// value (empty, truncated, trailing content, bad syntax); error then holds the reason.
std::optional<Value> parse(std::string_view text, std::string* error = nullptr);
// The same without copying the text: buffer's capacity is grown by the parser's padding
// when needed (its content and size are unchanged). Parsed values do not refer to buffer.
std::optional<Value> parseInPlace(std::string& buffer, std::string* error = nullptr);

// The same, keeping the text with the document (Value::keptText): loaders then refer to the
// bytes of its strings instead of copying them. The text must not change afterwards; its
// capacity is grown by the parser's padding when needed.
std::optional<Value> parseKept(std::shared_ptr<std::string> text, std::string* error = nullptr);

// Bytes of spare capacity the parser needs after the text; reserve them when filling a
// buffer for parseInPlace to avoid a copy.
std::size_t parsePadding();

// Appends text as a JSON string literal (with quotes) in the body format.
void appendQuoted(std::string& out, std::string_view utf8);
// Appends a number's text form (shortest round-trip; integral values without fraction).
void appendNumber(std::string& out, double value);

// Streaming writer. Commas are placed by the writer; keys are only valid inside objects.
class Writer {
public:
    Writer& beginObject();
    Writer& endObject();
    Writer& beginArray();
    Writer& endArray();
    Writer& key(std::string_view name);
    Writer& value(std::string_view s);
    Writer& value(const char* s) { return value(std::string_view(s)); }
    Writer& value(const std::string& s) { return value(std::string_view(s)); }
    Writer& value(bool b);
    Writer& value(int i) { return value(static_cast<std::int64_t>(i)); }
    Writer& value(std::int64_t i);
    Writer& value(double d);
    Writer& value(const Value& v); // a parsed value, copied in the body format
    Writer& null();
    // A value written as given: text that is already one JSON value in the body format.
    Writer& raw(std::string_view json);

    void reserve(std::size_t bytes) { out_.reserve(bytes); }
    const std::string& str() const { return out_; }
    std::string take(); // the text; the writer starts over
    bool complete() const { return stack_.empty() && wrote_; }

private:
    void beforeValue();
    std::string out_;
    std::vector<char> stack_; // 'o' object, 'a' array, 'k' object awaiting a value
    std::vector<bool> first_; // no element written yet at this level
    bool wrote_ = false;
};

} // namespace sorvane::json

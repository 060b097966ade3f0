// The owning values and the text forms, over the borrowed reads of the reader back end.
#include <charconv>

#include "platform/json/Json.h"
#include "platform/json/JsonBackend.h"

namespace sorvane::json {

std::string_view typeName(Type type) {
    switch (type) {
    case Type::Null:
        return "null";
    case Type::Boolean:
        return "boolean";
    case Type::Number:
        return "number";
    case Type::String:
        return "string";
    case Type::Array:
        return "array";
    case Type::Object:
        return "object";
    }
    return "null";
}

namespace detail {
// Builds a message such as "JSON string where number was expected". It always throws, so getters
// call it as a guard and go on to read the element without a second check.
void wrongType(Type have, std::string_view want) {
    throw TypeError("JSON " + std::string(typeName(have)) + " where " + std::string(want) + " was expected");
}
} // namespace detail

// A null gives an empty text and a string gives its bare characters, without quotes or escapes;
// only arrays and objects come out as JSON. An empty string and a null therefore look the same
// here.
std::string ValueRef::text() const {
    switch (type()) {
    case Type::Null:
        return {};
    case Type::Boolean:
        return getBool() ? "true" : "false";
    case Type::String:
        return std::string(getString());
    case Type::Number: {
        std::string out;
        detail::appendNumberText(out, *this);
        return out;
    }
    default:
        return toJson();
    }
}

std::string ValueRef::toJson() const {
    std::string out;
    detail::appendValue(out, *this);
    return out;
}

Value::Value() = default;

Type Value::type() const {
    return ref_.type();
}

bool Value::isInteger() const {
    return ref_.isInteger();
}

std::size_t Value::size() const {
    return ref_.size();
}

// The type test is needed because size() is also 0 for scalars and for an empty array.
bool Value::isEmptyObject() const {
    return isObject() && size() == 0;
}

std::optional<Value> Value::find(std::string_view name) const {
    const auto found = ref_.find(name);
    if (!found) return std::nullopt;
    // The found value takes doc_ along, so it stays readable after the value it was found in is
    // gone.
    return Value(doc_, *found);
}

// Walks names and indexes from left to right. For "a[1].b" it finds "a", stops at '[', takes
// element 1, skips the dot and finds "b". A missing step or a malformed index ends the walk with
// nullopt. An empty path, or one ending in a dot, looks up the member whose name is empty, which
// is why the loop still runs at i == p.size().
std::optional<Value> Value::path(std::string_view p) const {
    std::optional<Value> cur = *this;
    std::size_t i = 0;
    bool expectName = true;
    while (i <= p.size() && cur) {
        if (i < p.size() && p[i] == '[') {
            const auto close = p.find(']', i);
            if (close == std::string_view::npos) return std::nullopt;
            const auto digits = p.substr(i + 1, close - i - 1);
            std::size_t index = 0;
            const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), index);
            // The whole text between the brackets must be a number: for "1x" from_chars stops at
            // the x, so r.ptr falls short of the end and the path is refused. A minus sign or an
            // overflowing index is refused through r.ec.
            if (digits.empty() || r.ec != std::errc() || r.ptr != digits.data() + digits.size())
                return std::nullopt;
            // Checked beforehand because element() throws on a wrong type or index, while a path
            // that leads nowhere gives nullopt.
            if (!cur->isArray() || index >= cur->size()) return std::nullopt;
            cur = cur->element(index);
            i = close + 1;
            expectName = false;
            if (i < p.size() && p[i] == '.') {
                ++i;
                expectName = true;
            } else if (i >= p.size()) {
                break;
            }
            continue;
        }
        if (!expectName && i >= p.size()) break;
        std::size_t end = i;
        while (end < p.size() && p[end] != '.' && p[end] != '[')
            ++end;
        cur = cur->find(p.substr(i, end - i));
        if (end >= p.size()) break;
        i = end;
        if (p[i] == '.') {
            ++i;
            expectName = true;
        } else {
            expectName = false;
        }
    }
    return cur;
}

std::vector<Value::Member> Value::members() const {
    std::vector<MemberRef> refs;
    ref_.members(refs);
    std::vector<Member> out;
    out.reserve(refs.size());
    for (const MemberRef& m : refs)
        out.push_back(Member{m.name, Value(doc_, m.value)});
    return out;
}

std::vector<Value> Value::elements() const {
    std::vector<ValueRef> refs;
    ref_.elements(refs);
    std::vector<Value> out;
    out.reserve(refs.size());
    for (const ValueRef& r : refs)
        out.push_back(Value(doc_, r));
    return out;
}

// Steps from the first element each time, so the cost grows with the index; to visit a whole
// array, elements() walks it once. With three elements, index 3 steps to the end and throws.
Value Value::element(std::size_t index) const {
    if (!isArray()) detail::wrongType(type(), "array");
    ElementCursor cursor(ref_);
    for (std::size_t i = 0; i < index && !cursor.atEnd(); ++i)
        cursor.next();
    if (cursor.atEnd()) throw TypeError("JSON array index " + std::to_string(index) + " out of range");
    return Value(doc_, cursor.current());
}

bool Value::getBool() const {
    return ref_.getBool();
}

// The view points into the document's own strings, so it must not outlive the last value that
// shares the document.
std::string_view Value::getString() const {
    return ref_.getString();
}

double Value::getDouble() const {
    return ref_.getDouble();
}

// Throws if the value is no number; a number held as a double, even 3.0, or one above INT64_MAX
// gives nullopt.
std::optional<std::int64_t> Value::getInteger() const {
    return ref_.getInteger();
}

std::string Value::text() const {
    return ref_.text();
}

std::string Value::toJson() const {
    return ref_.toJson();
}

} // namespace sorvane::json

/*
 * Reads JSON text into a simdjson DOM and writes JSON text back, keeping the library's handles as
 * raw bytes that are copied out again at each use. A parse takes a parser from a one-slot pool,
 * fills a shared Document and returns a Value that holds this Document and a ValueRef to its root.
 * Values found through a Value share the Document, while ValueRef and ElementCursor merely borrow
 * it and must not outlive it. Writer is a separate state machine that emits text in call order,
 * using the same quoting and number routines as toJson.
 */
#include "platform/json/Json.h"

#include <simdjson.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <mutex>
#include <sys/mman.h>
#include <type_traits>

#include "platform/format/Text.h"

namespace sorvane::json {

namespace dom = simdjson::dom;

// Handles are moved in and out of byte storage with memcpy, so a simdjson release that changes
// their size or makes them non-trivial has to stop the build here.
static_assert(sizeof(dom::element) == 16, "element handle must fill its storage");
static_assert(alignof(dom::element) <= 8, "element handle alignment");
static_assert(std::is_trivially_copyable_v<dom::element>, "element handle must be trivially copyable");

// Parsing needs a parser's work buffers (several bytes per token of the text); the parsed
// document (tape and strings) is separate and belongs to the Document. One idle parser is
// kept for the next parse, so that a series of answers does not take fresh work buffers
// each time; a parser grown for a large text is released at once instead, so that its
// memory returns after a large answer.
constexpr std::size_t kPooledCapacityLimit = std::size_t{4} << 20;

// Guards the pool slot; a function-local static is initialized on first use, even when that comes
// from several threads at once.
std::mutex& poolMutex() {
    static std::mutex m;
    return m;
}
// Hands out a reference to the slot itself, so callers must hold poolMutex for as long as they use
// it.
std::unique_ptr<dom::parser>& pooledParser() {
    static std::unique_ptr<dom::parser> p;
    return p;
}
// Moving out of the slot leaves it null, so two threads cannot get the same parser. A new one is
// made after the lock is released.
std::unique_ptr<dom::parser> takeParser() {
    {
        std::lock_guard lock(poolMutex());
        if (auto& p = pooledParser()) return std::move(p);
    }
    return std::make_unique<dom::parser>();
}
// The parser is destroyed on return when it is too large or the slot is already filled, for
// instance when two parses ran at the same time and the other one finished first.
void returnParser(std::unique_ptr<dom::parser> parser) {
    if (parser->capacity() > kPooledCapacityLimit) return;
    std::lock_guard lock(poolMutex());
    if (!pooledParser()) pooledParser() = std::move(parser);
}

// A parsed document: its tape and strings, and the root.
class Document {
public:
    Document() = default;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Elements point back at this object, so it must keep its address while any of them is in use;
    // that is why a Document cannot be copied and lives behind a shared_ptr.
    dom::document doc;
    dom::element root;

    // text must have parsePadding() readable bytes after its end.
    static std::optional<Value> parse(const char* text, std::size_t size, std::string* error);
};

namespace {

// memcpy makes a real element whatever the alignment of the storage; the bytes must have come from
// a valid element, as nothing is checked here.
dom::element elementOf(const unsigned char* storage) {
    dom::element e;
    std::memcpy(static_cast<void*>(&e), storage, sizeof(dom::element));
    return e;
}

// The three number types of simdjson become one here; code that needs the difference asks the
// element itself.
Type typeOf(dom::element e) {
    switch (e.type()) {
    case dom::element_type::ARRAY:
        return Type::Array;
    case dom::element_type::OBJECT:
        return Type::Object;
    case dom::element_type::INT64:
    case dom::element_type::UINT64:
    case dom::element_type::DOUBLE:
        return Type::Number;
    case dom::element_type::STRING:
        return Type::String;
    case dom::element_type::BOOL:
        return Type::Boolean;
    case dom::element_type::NULL_VALUE:
        return Type::Null;
    }
    // Reached only by a value outside the enumeration, as the switch names its types in full.
    return Type::Null;
}

[[noreturn]] void wrongType(Type have, std::string_view want) {
    throw TypeError("JSON " + std::string(typeName(have)) + " where " + std::string(want) + " was expected");
}

void appendHex4(std::string& out, unsigned v) {
    static const char digits[] = "0123456789ABCDEF";
    out += "\\u";
    out += digits[(v >> 12) & 0xF];
    out += digits[(v >> 8) & 0xF];
    out += digits[(v >> 4) & 0xF];
    out += digits[v & 0xF];
}

// Decodes one UTF-8 sequence at s[i]; returns the code point and advances i, or returns
// U+FFFD and advances by one byte for an invalid sequence.
char32_t decodeUtf8(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    int len = 0;
    char32_t cp = 0;
    // C0 and C1 are left out because they could only start overlong forms, so two-byte sequences
    // need no check for that later.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        cp = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        cp = b0 & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    // A sequence cut off by the end of the text gives one U+FFFD per byte: for a final E2 82,
    // first E2 fails here, then 82 is refused as a lead byte.
    if (i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        // Each continuation byte adds six bits. E2 82 AC starts with 2, becomes 0x82 and then
        // 0x20AC, the euro sign.
        cp = (cp << 6) | (b & 0x3F);
    }
    // Refuses what has the right shape but is not valid UTF-8: E0 80 80 decodes to 0 in three
    // bytes, and ED A0 80 decodes to the surrogate D800.
    const bool overlong = (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += len;
    return cp;
}

void writeElement(std::string& out, dom::element e);

// The element must be a number, since any type but the two integer ones is read as a double.
// Integers are printed from their own type, so that values above 2^53 keep all their digits.
void writeNumber(std::string& out, dom::element e) {
    char buf[32];
    std::to_chars_result r{};
    switch (e.type()) {
    case dom::element_type::INT64:
        r = std::to_chars(buf, buf + sizeof buf, e.get_int64().value_unsafe());
        break;
    case dom::element_type::UINT64:
        r = std::to_chars(buf, buf + sizeof buf, e.get_uint64().value_unsafe());
        break;
    default:
        appendNumber(out, e.get_double().value_unsafe());
        return;
    }
    out.append(buf, r.ptr);
}

// Writes compact text, with members in document order and duplicates kept. It calls itself once
// per nesting level, so the stack it needs grows with the depth of the document.
void writeElement(std::string& out, dom::element e) {
    switch (e.type()) {
    case dom::element_type::OBJECT: {
        out += '{';
        bool first = true;
        const dom::object obj = e.get_object().value_unsafe(); // a local: the result object is a temporary
        for (auto field : obj) {
            if (!first) out += ',';
            first = false;
            appendQuoted(out, field.key);
            out += ':';
            writeElement(out, field.value);
        }
        out += '}';
        break;
    }
    case dom::element_type::ARRAY: {
        out += '[';
        bool first = true;
        const dom::array arr = e.get_array().value_unsafe();
        for (auto item : arr) {
            if (!first) out += ',';
            first = false;
            writeElement(out, item);
        }
        out += ']';
        break;
    }
    case dom::element_type::STRING:
        appendQuoted(out, e.get_string().value_unsafe());
        break;
    case dom::element_type::BOOL:
        out += e.get_bool().value_unsafe() ? "true" : "false";
        break;
    case dom::element_type::NULL_VALUE:
        out += "null";
        break;
    default:
        writeNumber(out, e);
        break;
    }
}

} // namespace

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

// ---- Borrowed values --------------------------------------------------------------------

Type ValueRef::type() const {
    return inDocument_ ? typeOf(elementOf(element_)) : Type::Null;
}

// Tells whether getInteger would give a value. It goes by how the number was parsed, so 1.0 is a
// double and not an integer, and 2^63 is too large.
bool ValueRef::isInteger() const {
    if (!inDocument_) return false;
    const auto e = elementOf(element_);
    const auto t = e.type();
    return t == dom::element_type::INT64 ||
           (t == dom::element_type::UINT64 &&
            e.get_uint64().value_unsafe() <= static_cast<std::uint64_t>(INT64_MAX));
}

std::size_t ValueRef::size() const {
    if (!inDocument_) return 0;
    const auto e = elementOf(element_);
    if (e.type() == dom::element_type::OBJECT) return e.get_object().value_unsafe().size();
    if (e.type() == dom::element_type::ARRAY) return e.get_array().value_unsafe().size();
    return 0;
}

// Scans the members from the start, so the cost grows with the object, and the first of several
// equal names wins. Something other than an object has no members and gives nullopt rather than an
// exception.
std::optional<ValueRef> ValueRef::find(std::string_view name) const {
    if (!isObject()) return std::nullopt;
    const dom::object obj = elementOf(element_).get_object().value_unsafe();
    for (auto field : obj) {
        if (field.key == name) return ValueRef(&field.value);
    }
    return std::nullopt;
}

// Clears the list even when this is not an object, so a list used again never shows members of an
// earlier call.
void ValueRef::members(std::vector<MemberRef>& out) const {
    out.clear();
    if (!isObject()) return;
    const dom::object obj = elementOf(element_).get_object().value_unsafe();
    for (auto field : obj)
        out.push_back(MemberRef{field.key, ValueRef(&field.value)});
}

// Fills the existing entries of out instead of building new ones. An entry therefore keeps old
// contents in the fields its new type does not set: read string only for a String, boolean only
// for a Boolean, and integer only when isInteger is true.
void ValueRef::scalarMembers(std::vector<ScalarMember>& out) const {
    if (!isObject()) {
        out.clear();
        return;
    }
    const dom::object obj = elementOf(element_).get_object().value_unsafe();
    // The member count is at hand below 2^24 members; larger objects grow the list.
    const std::size_t known = obj.size();
    // simdjson's stored count stops at 0xFFFFFF, so from that value on it is only a lower bound,
    // and the loop appends entries as needed.
    if (known < 0xFFFFFF) out.resize(known);
    std::size_t n = 0;
    for (auto field : obj) {
        if (n == out.size()) out.emplace_back();
        ScalarMember& m = out[n++];
        m.name = field.key;
        const dom::element e = field.value;
        switch (e.type()) {
        case dom::element_type::STRING:
            m.type = Type::String;
            m.string = e.get_string().value_unsafe();
            break;
        case dom::element_type::INT64:
            m.type = Type::Number;
            m.isInteger = true;
            m.integer = e.get_int64().value_unsafe();
            m.number = static_cast<double>(m.integer);
            break;
        case dom::element_type::UINT64: {
            m.type = Type::Number;
            const auto u = e.get_uint64().value_unsafe();
            // Up to INT64_MAX the value fits and is an integer; 2^63 gives isInteger false,
            // integer 0 and only number, about 9.22e18, to go by.
            m.isInteger = u <= static_cast<std::uint64_t>(INT64_MAX);
            m.integer = m.isInteger ? static_cast<std::int64_t>(u) : 0;
            m.number = static_cast<double>(u);
            break;
        }
        case dom::element_type::DOUBLE:
            m.type = Type::Number;
            m.isInteger = false;
            m.number = e.get_double().value_unsafe();
            break;
        case dom::element_type::BOOL:
            m.type = Type::Boolean;
            m.boolean = e.get_bool().value_unsafe();
            break;
        case dom::element_type::NULL_VALUE:
            m.type = Type::Null;
            break;
        case dom::element_type::ARRAY:
            m.type = Type::Array;
            break;
        case dom::element_type::OBJECT:
            m.type = Type::Object;
            break;
        }
    }
    // Drops entries left from a longer earlier list when the count was not used to size it.
    out.resize(n);
}

void ValueRef::elements(std::vector<ValueRef>& out) const {
    out.clear();
    if (!isArray()) return;
    const dom::array arr = elementOf(element_).get_array().value_unsafe();
    out.reserve(arr.size());
    for (auto item : arr)
        out.push_back(ValueRef(&item));
}

// The cursor keeps its iterators as raw bytes in the same way as the element handles, so the same
// conditions must hold.
static_assert(sizeof(dom::array::iterator) == 16, "array iterator must fill its storage");
static_assert(std::is_trivially_copyable_v<dom::array::iterator>,
              "array iterator must be trivially copyable");

namespace {
dom::array::iterator iteratorOf(const unsigned char* storage) {
    dom::array::iterator it{};
    std::memcpy(static_cast<void*>(&it), storage, sizeof it);
    return it;
}
void storeIterator(unsigned char* storage, const dom::array::iterator& it) {
    std::memcpy(storage, static_cast<const void*>(&it), sizeof it);
}
} // namespace

// For something other than an array it returns before valid_ is set, and the cursor then behaves
// like one over an empty array.
ElementCursor::ElementCursor(ValueRef array) {
    if (!array.isArray()) return;
    const dom::array arr = elementOf(array.element_).get_array().value_unsafe();
    storeIterator(at_, arr.begin());
    storeIterator(end_, arr.end());
    valid_ = true;
}

// valid_ is tested first because at_ and end_ hold real iterators only after an array was given.
bool ElementCursor::atEnd() const {
    return !valid_ || !(iteratorOf(at_) != iteratorOf(end_));
}

// Throws at the end, so callers test atEnd first; next, by contrast, does nothing there.
ValueRef ElementCursor::current() const {
    if (atEnd()) throw TypeError("JSON array cursor past the last element");
    const dom::element e = *iteratorOf(at_);
    return ValueRef(&e);
}

void ElementCursor::next() {
    if (atEnd()) return;
    // The iterator is copied out, advanced and stored back, since the storage itself is only
    // bytes.
    auto it = iteratorOf(at_);
    ++it;
    storeIterator(at_, it);
}

bool ValueRef::getBool() const {
    if (!isBool()) wrongType(type(), "boolean");
    return elementOf(element_).get_bool().value_unsafe();
}

std::string_view ValueRef::getString() const {
    if (!isString()) wrongType(type(), "string");
    return elementOf(element_).get_string().value_unsafe();
}

// Accepts the integer types too and converts them, which rounds integers beyond 2^53 that have no
// exact double.
double ValueRef::getDouble() const {
    if (!isNumber()) wrongType(type(), "number");
    return elementOf(element_).get_double().value_unsafe();
}

// Has three outcomes: the value, nullopt for a number that is not held as an int64 (1.5, 1.0 or
// 2^63), and a TypeError for anything that is not a number.
std::optional<std::int64_t> ValueRef::getInteger() const {
    if (!inDocument_) wrongType(Type::Null, "number");
    const auto e = elementOf(element_);
    switch (e.type()) {
    case dom::element_type::INT64:
        return e.get_int64().value_unsafe();
    case dom::element_type::UINT64: {
        const auto u = e.get_uint64().value_unsafe();
        if (u > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    case dom::element_type::DOUBLE:
        return std::nullopt;
    default:
        wrongType(typeOf(e), "number");
    }
}

// Gives text for display rather than JSON: null becomes an empty string and strings come without
// quotes or escapes. Only arrays and objects come out as JSON.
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
        writeNumber(out, elementOf(element_));
        return out;
    }
    default:
        return toJson();
    }
}

std::string ValueRef::toJson() const {
    if (!inDocument_) return "null";
    std::string out;
    writeElement(out, elementOf(element_));
    return out;
}

// ---- Owning values -----------------------------------------------------------------------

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

bool Value::isEmptyObject() const {
    return isObject() && size() == 0;
}

// The result shares doc_, so it stays valid after this Value is gone.
std::optional<Value> Value::find(std::string_view name) const {
    const auto found = ref_.find(name);
    if (!found) return std::nullopt;
    return Value(doc_, *found);
}

// Follows names separated by dots and indexes in brackets, and gives nullopt as soon as a step
// fails. For "a[1].b" it finds "a" and stops at the bracket, takes element 1 and steps over the
// dot, then finds "b", which ends the path. An empty path looks up the member with the empty name,
// not this value itself.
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
            // The whole text between the brackets must be a number that fits: "[]", "[-1]", "[1x]"
            // and an overflowing index all end the search.
            if (digits.empty() || r.ec != std::errc() || r.ptr != digits.data() + digits.size())
                return std::nullopt;
            // Checked beforehand because element throws for these cases, while a path that leads
            // nowhere should only give nullopt.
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
        // A name applied to something other than an object finds nothing, which empties cur and
        // ends the loop.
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

// Collects borrowed members first, then gives each value a share of the Document, so every one of
// them can outlive this Value.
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

// Unlike find, it throws for a wrong type or index. simdjson walks the array from its start to
// reach the index, so elements or an ElementCursor suit a loop over a long array better.
Value Value::element(std::size_t index) const {
    if (!isArray()) wrongType(type(), "array");
    auto r = elementOf(ref_.element_).get_array().value_unsafe().at(index);
    if (r.error()) throw TypeError("JSON array index " + std::to_string(index) + " out of range");
    auto e = r.value_unsafe();
    return Value(doc_, ValueRef(&e));
}

bool Value::getBool() const {
    return ref_.getBool();
}

std::string_view Value::getString() const {
    return ref_.getString();
}

double Value::getDouble() const {
    return ref_.getDouble();
}

std::optional<std::int64_t> Value::getInteger() const {
    return ref_.getInteger();
}

std::string Value::text() const {
    return ref_.text();
}

std::string Value::toJson() const {
    return ref_.toJson();
}

namespace {
// Asks for huge pages over the whole 2 MB pages inside a large buffer: a large parse then
// takes one page fault per 2 MB instead of one per 4 KB.
void adviseHugePages(const void* data, std::size_t bytes) {
    constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
    // Rounds the start up and the end down, so only whole pages inside the buffer are named. A
    // buffer at 0x300000 of 0x500000 bytes gives 0x400000 to 0x800000, two pages; a small one may
    // give none. The result is ignored because the advice changes speed, not meaning.
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kHuge - 1);
    if (end > begin) (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}
} // namespace

std::optional<Value> Document::parse(const char* text, std::size_t size, std::string* error) {
    auto doc = std::make_shared<Document>();
    std::unique_ptr<dom::parser> parser = takeParser();
    // Allocating here rather than inside the parse lets the advice reach the buffers before their
    // pages are first touched. If the allocation fails, the parse below still runs and reports its
    // own error.
    if (size > kPooledCapacityLimit && doc->doc.allocate(size) == simdjson::SUCCESS) {
        // The sizes follow simdjson's worst case per byte of text: for 6 MiB, 48 MiB of tape, 10
        // MiB of strings and 24 MiB of structural indexes.
        adviseHugePages(doc->doc.tape.get(), (size + 3) * sizeof(std::uint64_t));
        adviseHugePages(doc->doc.string_buf.get(), 5 * size / 3);
        if (parser->capacity() < size && parser->allocate(size) == simdjson::SUCCESS)
            adviseHugePages(parser->implementation->structural_indexes.get(), size * sizeof(std::uint32_t));
    }
    // The last argument tells simdjson not to make a padded copy, so it may read past the end of
    // the text; hence the padding every caller has to provide.
    auto result = parser->parse_into_document(doc->doc, text, size, false);
    if (result.error() == simdjson::UTF8_ERROR) {
        // Invalid bytes become U+FFFD; the text is read as far as it is JSON.
        std::string fixed = toValidUtf8(std::string_view(text, size));
        // The repaired text is a new string and needs padding of its own. It may go away after the
        // block, because the document keeps its own copy of the strings.
        fixed.reserve(fixed.size() + simdjson::SIMDJSON_PADDING);
        result = parser->parse_into_document(doc->doc, fixed.data(), fixed.size(), false);
    }
    // The parser can go back before the result is looked at, as the result refers to the Document
    // and not to the parser; this way it returns on failure too.
    returnParser(std::move(parser));
    if (result.error()) {
        if (error) *error = simdjson::error_message(result.error());
        return std::nullopt;
    }
    doc->root = result.value_unsafe();
    // A local copy, because doc is moved in the same call and the order of the arguments is not
    // fixed: going through doc there could meet a null pointer.
    const dom::element root = doc->root;
    return Value(std::move(doc), ValueRef(&root));
}

std::size_t parsePadding() {
    return simdjson::SIMDJSON_PADDING;
}

std::optional<Value> parse(std::string_view text, std::string* error) {
    // A padded copy for the parse only: parsed values do not refer to the text.
    std::string padded;
    // Reserving before the assignment gives the string its spare bytes without a second
    // allocation.
    padded.reserve(text.size() + simdjson::SIMDJSON_PADDING);
    padded.assign(text);
    return Document::parse(padded.data(), padded.size(), error);
}

// Avoids the copy that parse makes. The text stays as it is, but the buffer may be reallocated for
// the padding, so pointers into it must not be kept across the call.
std::optional<Value> parseInPlace(std::string& buffer, std::string* error) {
    if (buffer.capacity() < buffer.size() + simdjson::SIMDJSON_PADDING)
        buffer.reserve(buffer.size() + simdjson::SIMDJSON_PADDING);
    return Document::parse(buffer.data(), buffer.size(), error);
}

void appendQuoted(std::string& out, std::string_view s) {
    out += '"';
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7F) {
                appendHex4(out, c);
            } else if (c == '"') {
                out += "\\\"";
            } else if (c == '\\') {
                out += "\\\\";
            } else if (c == '/') {
                out += "\\/";
            } else {
                out += static_cast<char>(c);
            }
            ++i;
            continue;
        }
        // Moves i on by itself, by at least one byte, so the loop always ends.
        const char32_t cp = decodeUtf8(s, i);
        if (cp >= 0x10000) {
            // JSON escapes hold 16 bits, so larger code points become a surrogate pair. U+1F600
            // leaves 0xF600, whose upper bits 0x3D give D83D and lower bits 0x200 give DE00.
            const char32_t v = cp - 0x10000;
            appendHex4(out, 0xD800 + static_cast<unsigned>(v >> 10));
            appendHex4(out, 0xDC00 + static_cast<unsigned>(v & 0x3FF));
        } else {
            appendHex4(out, static_cast<unsigned>(cp));
        }
    }
    out += '"';
}

void appendNumber(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null"; // JSON has no text for these
        return;
    }
    if (value == 0) value = 0; // no "-0"
    char buf[32];
    // to_chars without a precision gives the shortest text that reads back as the same double. A
    // whole value has no decimal point: 5.0 is written as 5 and parses as an integer next time.
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

// Writer.

void Writer::beforeValue() {
    if (stack_.empty()) {
        if (wrote_) throw TypeError("JSON writer: a second top-level value");
        wrote_ = true;
        return;
    }
    if (stack_.back() == 'o') throw TypeError("JSON writer: a value without a key inside an object");
    if (stack_.back() == 'k') {
        // The key has already written the comma and the colon, so the value only returns the
        // object to waiting for its next key.
        stack_.back() = 'o';
        return;
    }
    if (!first_.back()) out_ += ',';
    first_.back() = false;
}

Writer& Writer::beginObject() {
    beforeValue();
    out_ += '{';
    stack_.push_back('o');
    first_.push_back(true);
    return *this;
}

// A pending key leaves 'k' on top, so an object cannot be closed between a key and its value.
Writer& Writer::endObject() {
    if (stack_.empty() || stack_.back() != 'o')
        throw TypeError("JSON writer: endObject without an open object");
    out_ += '}';
    stack_.pop_back();
    first_.pop_back();
    return *this;
}

// beforeValue must come before the push, since it judges the surrounding container and not the new
// one.
Writer& Writer::beginArray() {
    beforeValue();
    out_ += '[';
    stack_.push_back('a');
    first_.push_back(true);
    return *this;
}

Writer& Writer::endArray() {
    if (stack_.empty() || stack_.back() != 'a')
        throw TypeError("JSON writer: endArray without an open array");
    out_ += ']';
    stack_.pop_back();
    first_.pop_back();
    return *this;
}

// Two keys in a row are refused, because the first leaves 'k' on top. Repeated names within an
// object are not noticed.
Writer& Writer::key(std::string_view name) {
    if (stack_.empty() || stack_.back() != 'o') throw TypeError("JSON writer: a key outside an object");
    if (!first_.back()) out_ += ',';
    first_.back() = false;
    appendQuoted(out_, name);
    out_ += ':';
    stack_.back() = 'k';
    return *this;
}

Writer& Writer::value(std::string_view s) {
    beforeValue();
    appendQuoted(out_, s);
    return *this;
}

Writer& Writer::value(bool b) {
    beforeValue();
    out_ += b ? "true" : "false";
    return *this;
}

Writer& Writer::value(std::int64_t i) {
    beforeValue();
    // Enough for the longest value, INT64_MIN with its sign and 19 digits.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, i);
    out_.append(buf, r.ptr);
    return *this;
}

Writer& Writer::value(double d) {
    beforeValue();
    appendNumber(out_, d);
    return *this;
}

// Copies the whole tree below v into the output; a Value without a document is written as null.
Writer& Writer::value(const Value& v) {
    beforeValue();
    if (!v.ref_.inDocument_) {
        out_ += "null";
    } else {
        writeElement(out_, elementOf(v.ref_.element_));
    }
    return *this;
}

Writer& Writer::null() {
    beforeValue();
    out_ += "null";
    return *this;
}

// Inserts the text unchecked, so the caller must pass exactly one complete JSON value; commas and
// state are handled as for any other value.
Writer& Writer::raw(std::string_view json) {
    beforeValue();
    out_ += json;
    return *this;
}

// Resets the state, so the Writer can start a new text. Containers still open are not reported, so
// close them first. The clear after the move is needed because a moved-from string may hold
// anything.
std::string Writer::take() {
    std::string out = std::move(out_);
    out_.clear();
    stack_.clear();
    first_.clear();
    wrote_ = false;
    return out;
}

} // namespace sorvane::json

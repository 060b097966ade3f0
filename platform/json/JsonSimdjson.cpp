// The JSON reader over simdjson's DOM parser (the Linux build).
#include <simdjson.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <mutex>
#include <sys/mman.h>
#include <type_traits>

#include "platform/format/Text.h"
#include "platform/json/Json.h"
#include "platform/json/JsonBackend.h"

namespace sorvane::json {

namespace dom = simdjson::dom;

static_assert(sizeof(dom::element) == 16, "element handle must fill its storage");
static_assert(alignof(dom::element) <= 8, "element handle alignment");
static_assert(std::is_trivially_copyable_v<dom::element>, "element handle must be trivially copyable");

// Parsing needs a parser's work buffers (several bytes per token of the text); the parsed
// document (tape and strings) is separate and belongs to the Document. One idle parser is
// kept for the next parse, so that a series of answers does not take fresh work buffers
// each time; a parser grown for a large text is released at once instead, so that its
// memory returns after a large answer.
constexpr std::size_t kPooledCapacityLimit = std::size_t{4} << 20;

std::mutex& poolMutex() {
    static std::mutex m;
    return m;
}
std::unique_ptr<dom::parser>& pooledParser() {
    static std::unique_ptr<dom::parser> p;
    return p;
}
std::unique_ptr<dom::parser> takeParser() {
    {
        std::lock_guard lock(poolMutex());
        if (auto& p = pooledParser()) return std::move(p);
    }
    return std::make_unique<dom::parser>();
}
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

    dom::document doc;
    dom::element root;
    std::shared_ptr<const std::string> kept; // the text parsed, for parseKept

    // text must have parsePadding() readable bytes after its end.
    static std::optional<Value> parse(const char* text, std::size_t size, std::string* error,
                                      std::shared_ptr<const std::string> kept = nullptr);
    // The parser's handle inside a borrowed value of a document.
    static dom::element elementOf(const ValueRef& value);
};

namespace {

dom::element elementOf(const unsigned char* storage) {
    dom::element e;
    std::memcpy(static_cast<void*>(&e), storage, sizeof(dom::element));
    return e;
}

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
    return Type::Null;
}

using detail::wrongType;

} // namespace

dom::element Document::elementOf(const ValueRef& value) {
    return json::elementOf(value.element_);
}

// ---- Borrowed values --------------------------------------------------------------------

Type ValueRef::type() const {
    return inDocument_ ? typeOf(elementOf(element_)) : Type::Null;
}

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

std::optional<ValueRef> ValueRef::find(std::string_view name) const {
    if (!isObject()) return std::nullopt;
    const dom::object obj = elementOf(element_).get_object().value_unsafe();
    for (auto field : obj) {
        if (field.key == name) return ValueRef(&field.value);
    }
    return std::nullopt;
}

void ValueRef::members(std::vector<MemberRef>& out) const {
    out.clear();
    if (!isObject()) return;
    const dom::object obj = elementOf(element_).get_object().value_unsafe();
    for (auto field : obj)
        out.push_back(MemberRef{field.key, ValueRef(&field.value)});
}

void ValueRef::scalarMembers(std::vector<ScalarMember>& out) const {
    if (!isObject()) {
        out.clear();
        return;
    }
    const dom::object obj = elementOf(element_).get_object().value_unsafe();
    // The member count is at hand below 2^24 members; larger objects grow the list.
    const std::size_t known = obj.size();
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

ElementCursor::ElementCursor(ValueRef array) {
    if (!array.isArray()) return;
    const dom::array arr = elementOf(array.element_).get_array().value_unsafe();
    storeIterator(at_, arr.begin());
    storeIterator(end_, arr.end());
    valid_ = true;
}

bool ElementCursor::atEnd() const {
    return !valid_ || !(iteratorOf(at_) != iteratorOf(end_));
}

ValueRef ElementCursor::current() const {
    if (atEnd()) throw TypeError("JSON array cursor past the last element");
    const dom::element e = *iteratorOf(at_);
    return ValueRef(&e);
}

void ElementCursor::next() {
    if (atEnd()) return;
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

double ValueRef::getDouble() const {
    if (!isNumber()) wrongType(type(), "number");
    return elementOf(element_).get_double().value_unsafe();
}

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

namespace detail {

void appendNumberText(std::string& out, ValueRef number) {
    if (!number.isNumber()) wrongType(number.type(), "number");
    const dom::element e = Document::elementOf(number);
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

} // namespace detail

namespace {
// Asks for huge pages over the whole 2 MB pages inside a large buffer: a large parse then
// takes one page fault per 2 MB instead of one per 4 KB.
void adviseHugePages(const void* data, std::size_t bytes) {
    constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kHuge - 1);
    if (end > begin) (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}
// Faults in the first `bytes` of a fresh buffer at once (one call instead of a page fault per
// 4 KB page as the parse first writes them).
void populate(const void* data, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    constexpr std::uintptr_t kPage = 4096;
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kPage - 1) & ~(kPage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kPage - 1);
    if (end > begin) (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    (void)data;
    (void)bytes;
#endif
}
} // namespace

std::optional<Value> Document::parse(const char* text, std::size_t size, std::string* error,
                                     std::shared_ptr<const std::string> kept) {
    auto doc = std::make_shared<Document>();
    doc->kept = std::move(kept);
    std::unique_ptr<dom::parser> parser = takeParser();
    if (size > kPooledCapacityLimit && doc->doc.allocate(size) == simdjson::SUCCESS) {
        adviseHugePages(doc->doc.tape.get(), (size + 3) * sizeof(std::uint64_t));
        adviseHugePages(doc->doc.string_buf.get(), 5 * size / 3);
        // Records of short members write three quarters of the text's size or more into the
        // tape and into the structural indexes, and half or more into the strings: that much
        // is faulted in at once, the rest as the parse reaches it, so that hardly a page is
        // taken that the parse leaves untouched.
        populate(doc->doc.tape.get(), size / 4 * 3);
        populate(doc->doc.string_buf.get(), size / 2);
        if (parser->capacity() < size && parser->allocate(size) == simdjson::SUCCESS) {
            adviseHugePages(parser->implementation->structural_indexes.get(), size * sizeof(std::uint32_t));
            populate(parser->implementation->structural_indexes.get(), size / 4 * 3);
        }
    }
    auto result = parser->parse_into_document(doc->doc, text, size, false);
    if (result.error() == simdjson::UTF8_ERROR) {
        // Invalid bytes become U+FFFD; the text is read as far as it is JSON.
        std::string fixed = toValidUtf8(std::string_view(text, size));
        fixed.reserve(fixed.size() + simdjson::SIMDJSON_PADDING);
        result = parser->parse_into_document(doc->doc, fixed.data(), fixed.size(), false);
    }
    returnParser(std::move(parser));
    if (result.error()) {
        if (error) *error = simdjson::error_message(result.error());
        return std::nullopt;
    }
    doc->root = result.value_unsafe();
    const dom::element root = doc->root;
    return Value(std::move(doc), ValueRef(&root));
}

std::size_t parsePadding() {
    return simdjson::SIMDJSON_PADDING;
}

std::optional<Value> parse(std::string_view text, std::string* error) {
    // A padded copy for the parse only: parsed values do not refer to the text.
    std::string padded;
    padded.reserve(text.size() + simdjson::SIMDJSON_PADDING);
    padded.assign(text);
    return Document::parse(padded.data(), padded.size(), error);
}

std::optional<Value> parseInPlace(std::string& buffer, std::string* error) {
    if (buffer.capacity() < buffer.size() + simdjson::SIMDJSON_PADDING)
        buffer.reserve(buffer.size() + simdjson::SIMDJSON_PADDING);
    return Document::parse(buffer.data(), buffer.size(), error);
}

std::optional<Value> parseKept(std::shared_ptr<std::string> text, std::string* error) {
    if (text->capacity() < text->size() + simdjson::SIMDJSON_PADDING)
        text->reserve(text->size() + simdjson::SIMDJSON_PADDING);
    const char* data = text->data();
    const std::size_t size = text->size();
    return Document::parse(data, size, error, std::move(text));
}

std::shared_ptr<const std::string> Value::keptText() const {
    return doc_ ? doc_->kept : nullptr;
}

} // namespace sorvane::json

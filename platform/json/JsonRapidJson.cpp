// The JSON reader over RapidJSON's DOM (the Windows build; RapidJSON is header-only).
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <charconv>
#include <cstring>

#include "platform/format/Text.h"
#include "platform/json/Json.h"
#include "platform/json/JsonBackend.h"

namespace sorvane::json {

namespace rj = rapidjson;

using detail::wrongType;

// A parsed document: RapidJSON's tree (members keep the text's order) and its memory pool.
class Document {
public:
    // The pool's chunks grow with the text, up to 1 MiB: a large answer's tree is then a few
    // dozen blocks that the heap takes straight from the system and gives back whole when the
    // tree goes (the 32-bit Windows heap serves blocks past about 508 KB so), instead of
    // thousands of 64 KB blocks that stay with the heap, among the rows loaded from the tree,
    // for as long as those rows live.
    explicit Document(std::size_t textSize)
        : pool(std::clamp<std::size_t>(textSize, kSmallestChunk, kLargestChunk)), doc(&pool) {}
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    static constexpr std::size_t kSmallestChunk = 64 * 1024; // RapidJSON's own
    static constexpr std::size_t kLargestChunk = 1u << 20;
    rj::MemoryPoolAllocator<> pool; // before the tree, which uses it
    rj::Document doc;
    std::shared_ptr<const std::string> kept; // the text parsed, for parseKept

    static std::optional<Value> parse(const char* text, std::size_t size, std::string* error,
                                      std::shared_ptr<const std::string> kept = nullptr);

    // A borrowed value holds a pointer to the tree's node.
    static ValueRef refTo(const rj::Value& node) {
        unsigned char storage[sizeof ValueRef::element_] = {};
        const rj::Value* pointer = &node;
        std::memcpy(storage, &pointer, sizeof pointer);
        return ValueRef(storage);
    }
    static const rj::Value& nodeOf(const ValueRef& value) {
        const rj::Value* pointer = nullptr;
        std::memcpy(&pointer, value.element_, sizeof pointer);
        return *pointer;
    }
};

static_assert(sizeof(const rj::Value*) <= 16, "node pointer must fit a borrowed value's storage");

namespace {

Type typeOf(const rj::Value& v) {
    switch (v.GetType()) {
    case rj::kNullType:
        return Type::Null;
    case rj::kFalseType:
    case rj::kTrueType:
        return Type::Boolean;
    case rj::kObjectType:
        return Type::Object;
    case rj::kArrayType:
        return Type::Array;
    case rj::kStringType:
        return Type::String;
    case rj::kNumberType:
        return Type::Number;
    }
    return Type::Null;
}

std::string_view nameOf(const rj::Value& name) {
    return {name.GetString(), name.GetStringLength()};
}

// Forwards the reader's events to the document and refuses nesting deeper than the limit
// every back end keeps (deeper trees would also exhaust the stack of recursive readers).
class DepthLimitedBuilder {
public:
    explicit DepthLimitedBuilder(rj::Document& doc) : doc_(doc) {}
    bool tooDeep() const { return tooDeep_; }

    bool Null() { return doc_.Null(); }
    bool Bool(bool b) { return doc_.Bool(b); }
    bool Int(int i) { return doc_.Int(i); }
    bool Uint(unsigned u) { return doc_.Uint(u); }
    bool Int64(std::int64_t i) { return doc_.Int64(i); }
    bool Uint64(std::uint64_t u) { return doc_.Uint64(u); }
    bool Double(double d) { return doc_.Double(d); }
    bool RawNumber(const char* s, rj::SizeType n, bool copy) { return doc_.RawNumber(s, n, copy); }
    bool String(const char* s, rj::SizeType n, bool copy) { return doc_.String(s, n, copy); }
    bool Key(const char* s, rj::SizeType n, bool copy) { return doc_.Key(s, n, copy); }
    bool StartObject() { return enter() && doc_.StartObject(); }
    bool EndObject(rj::SizeType members) {
        --depth_;
        return doc_.EndObject(members);
    }
    bool StartArray() { return enter() && doc_.StartArray(); }
    bool EndArray(rj::SizeType elements) {
        --depth_;
        return doc_.EndArray(elements);
    }

private:
    bool enter() {
        if (++depth_ <= detail::kMaxDepth) return true;
        tooDeep_ = true;
        return false;
    }
    rj::Document& doc_;
    unsigned depth_ = 0;
    bool tooDeep_ = false;
};

} // namespace

// ---- Borrowed values --------------------------------------------------------------------

Type ValueRef::type() const {
    return inDocument_ ? typeOf(Document::nodeOf(*this)) : Type::Null;
}

bool ValueRef::isInteger() const {
    return inDocument_ && Document::nodeOf(*this).IsInt64();
}

std::size_t ValueRef::size() const {
    if (!inDocument_) return 0;
    const rj::Value& v = Document::nodeOf(*this);
    if (v.IsObject()) return v.MemberCount();
    if (v.IsArray()) return v.Size();
    return 0;
}

std::optional<ValueRef> ValueRef::find(std::string_view name) const {
    if (!isObject()) return std::nullopt;
    const rj::Value& v = Document::nodeOf(*this);
    for (auto m = v.MemberBegin(); m != v.MemberEnd(); ++m) {
        if (nameOf(m->name) == name) return Document::refTo(m->value);
    }
    return std::nullopt;
}

void ValueRef::members(std::vector<MemberRef>& out) const {
    out.clear();
    if (!isObject()) return;
    const rj::Value& v = Document::nodeOf(*this);
    out.reserve(v.MemberCount());
    for (auto m = v.MemberBegin(); m != v.MemberEnd(); ++m)
        out.push_back(MemberRef{nameOf(m->name), Document::refTo(m->value)});
}

void ValueRef::scalarMembers(std::vector<ScalarMember>& out) const {
    if (!isObject()) {
        out.clear();
        return;
    }
    const rj::Value& v = Document::nodeOf(*this);
    out.resize(v.MemberCount());
    std::size_t n = 0;
    for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
        ScalarMember& m = out[n++];
        m.name = nameOf(it->name);
        const rj::Value& e = it->value;
        m.type = typeOf(e);
        switch (m.type) {
        case Type::String:
            m.string = std::string_view(e.GetString(), e.GetStringLength());
            break;
        case Type::Number:
            m.isInteger = e.IsInt64();
            m.integer = m.isInteger ? e.GetInt64() : 0;
            m.number = e.GetDouble();
            break;
        case Type::Boolean:
            m.boolean = e.GetBool();
            break;
        default:
            break;
        }
    }
}

void ValueRef::elements(std::vector<ValueRef>& out) const {
    out.clear();
    if (!isArray()) return;
    const rj::Value& v = Document::nodeOf(*this);
    out.reserve(v.Size());
    for (auto e = v.Begin(); e != v.End(); ++e)
        out.push_back(Document::refTo(*e));
}

// The cursor holds pointers to the current element and past the last: RapidJSON keeps an
// array's elements side by side.
ElementCursor::ElementCursor(ValueRef array) {
    if (!array.isArray()) return;
    const rj::Value& v = Document::nodeOf(array);
    const rj::Value* at = v.Begin();
    const rj::Value* end = v.End();
    std::memcpy(at_, &at, sizeof at);
    std::memcpy(end_, &end, sizeof end);
    valid_ = true;
}

bool ElementCursor::atEnd() const {
    return !valid_ || std::memcmp(at_, end_, sizeof(const rj::Value*)) == 0;
}

ValueRef ElementCursor::current() const {
    if (atEnd()) throw TypeError("JSON array cursor past the last element");
    const rj::Value* at = nullptr;
    std::memcpy(&at, at_, sizeof at);
    return Document::refTo(*at);
}

void ElementCursor::next() {
    if (atEnd()) return;
    const rj::Value* at = nullptr;
    std::memcpy(&at, at_, sizeof at);
    ++at;
    std::memcpy(at_, &at, sizeof at);
}

bool ValueRef::getBool() const {
    if (!isBool()) wrongType(type(), "boolean");
    return Document::nodeOf(*this).GetBool();
}

std::string_view ValueRef::getString() const {
    if (!isString()) wrongType(type(), "string");
    const rj::Value& v = Document::nodeOf(*this);
    return {v.GetString(), v.GetStringLength()};
}

double ValueRef::getDouble() const {
    if (!isNumber()) wrongType(type(), "number");
    return Document::nodeOf(*this).GetDouble();
}

std::optional<std::int64_t> ValueRef::getInteger() const {
    if (!isNumber()) wrongType(type(), "number");
    const rj::Value& v = Document::nodeOf(*this);
    if (v.IsInt64()) return v.GetInt64();
    return std::nullopt;
}

namespace detail {

void appendNumberText(std::string& out, ValueRef number) {
    if (!number.isNumber()) wrongType(number.type(), "number");
    const rj::Value& v = Document::nodeOf(number);
    char buf[32];
    std::to_chars_result r{};
    if (v.IsInt64()) {
        r = std::to_chars(buf, buf + sizeof buf, v.GetInt64());
    } else if (v.IsUint64()) {
        r = std::to_chars(buf, buf + sizeof buf, v.GetUint64());
    } else {
        appendNumber(out, v.GetDouble());
        return;
    }
    out.append(buf, r.ptr);
}

} // namespace detail

// ---- Parsing ----------------------------------------------------------------------------

std::optional<Value> Document::parse(const char* text, std::size_t size, std::string* error,
                                     std::shared_ptr<const std::string> kept) {
    // Invalid bytes become U+FFFD; the text is read as far as it is JSON.
    std::string fixed;
    if (!isValidUtf8(std::string_view(text, size))) {
        fixed = toValidUtf8(std::string_view(text, size));
        text = fixed.data();
        size = fixed.size();
    }
    auto doc = std::make_shared<Document>(size);
    doc->kept = std::move(kept);
    rj::MemoryStream stream(text, size);
    rj::Reader reader;
    DepthLimitedBuilder builder(doc->doc);
    // Full precision: every number is the double nearest its text, as the other back end reads it.
    constexpr unsigned kFlags = rj::kParseFullPrecisionFlag | rj::kParseIterativeFlag;
    bool parsed = false;
    auto generate = [&](rj::Document&) {
        parsed = !reader.Parse<kFlags>(stream, builder).IsError();
        return parsed;
    };
    doc->doc.Populate(generate);
    // The reader stops at a zero byte as at the end of the text: anything after it is trailing content.
    if (parsed && stream.Tell() != size) {
        if (error) *error = "content after the JSON value";
        return std::nullopt;
    }
    if (!parsed) {
        if (error) {
            *error = builder.tooDeep()
                         ? "nesting deeper than " + std::to_string(detail::kMaxDepth) + " levels"
                         : std::string(rj::GetParseError_En(reader.GetParseErrorCode())) + " (offset " +
                               std::to_string(reader.GetErrorOffset()) + ")";
        }
        return std::nullopt;
    }
    const ValueRef root = refTo(doc->doc);
    return Value(std::move(doc), root);
}

std::size_t parsePadding() {
    return 0; // the reader needs nothing after the text
}

std::optional<Value> parse(std::string_view text, std::string* error) {
    return Document::parse(text.data(), text.size(), error);
}

std::optional<Value> parseInPlace(std::string& buffer, std::string* error) {
    // Strings are copied into the document, so parsed values do not refer to buffer.
    return Document::parse(buffer.data(), buffer.size(), error);
}

std::optional<Value> parseKept(std::shared_ptr<std::string> text, std::string* error) {
    const char* data = text->data();
    const std::size_t size = text->size();
    return Document::parse(data, size, error, std::move(text));
}

std::shared_ptr<const std::string> Value::keptText() const {
    return doc_ ? doc_->kept : nullptr;
}

} // namespace sorvane::json

// The body-format writer: string and number texts, parsed values and the streaming writer.
#include <array>
#include <charconv>
#include <cmath>

#include "platform/format/Text.h"
#include "platform/json/Json.h"
#include "platform/json/JsonBackend.h"

namespace sorvane::json {

namespace {

void appendHex4(std::string& out, unsigned v) {
    static const char digits[] = "0123456789ABCDEF";
    const char text[6] = {
        '\\', 'u', digits[(v >> 12) & 0xF], digits[(v >> 8) & 0xF], digits[(v >> 4) & 0xF], digits[v & 0xF]};
    out.append(text, sizeof text);
}

// Decodes the UTF-8 sequence at s[i] and advances i past it; an invalid sequence yields
// U+FFFD and advances by one byte.
char32_t decodeUtf8(std::string_view s, std::size_t& i) {
    const std::size_t len = utf8SequenceLength(s, i);
    if (len == 0) {
        ++i;
        return 0xFFFD;
    }
    // The mask strips the length marker from the lead byte: 0x1F for two bytes, 0x0F for three,
    // 0x07 for four. C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9. The mask does not suit ASCII,
    // which appendQuoted handles before it calls this.
    char32_t cp = static_cast<unsigned char>(s[i]) & (0xFFu >> (len + 1));
    for (std::size_t k = 1; k < len; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += len;
    return cp;
}

} // namespace

void appendQuoted(std::string& out, std::string_view s) {
    // Printable ASCII other than '"', '\\' and '/' goes out as it is, in runs.
    static constexpr auto plain = [] {
        std::array<bool, 256> t{};
        for (int c = 0x20; c < 0x7F; ++c)
            t[std::size_t(c)] = c != '"' && c != '\\' && c != '/';
        return t;
    }();
    out += '"';
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t start = i;
        while (i < s.size() && plain[static_cast<unsigned char>(s[i])])
            ++i;
        out.append(s.data() + start, i - start);
        if (i == s.size()) break;
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            if (c == '"') {
                out += "\\\"";
            } else if (c == '\\') {
                out += "\\\\";
            } else if (c == '/') {
                out += "\\/";
            } else {
                appendHex4(out, c);
            }
            ++i;
            continue;
        }
        const char32_t cp = decodeUtf8(s, i);
        // Code points beyond 16 bits need a surrogate pair. For U+1F600, v is 0xF600; its top bits
        // 0x3D give D83D and its low ten bits 0x200 give DE00.
        if (cp >= 0x10000) {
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
    // Negative zero compares equal to 0, so this assignment replaces it with positive zero.
    if (value == 0) value = 0; // no "-0"
    char buf[32];
    // A whole number beyond the 64-bit integers would be written as digits alone, which
    // readers take for an integer they cannot hold; the exponent form reads back as this
    // double.
    constexpr double kTwoTo63 = 9223372036854775808.0;
    // Both forms give the shortest digits that read back as the same double. 2^63 is written
    // 9.223372036854776e+18 instead of nineteen digits. The longest result has 24 characters, so
    // the buffer suffices and r.ec needs no check.
    const auto r = std::fabs(value) >= kTwoTo63
                       ? std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific)
                       : std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

namespace detail {

// Calls itself once per nesting level. Members keep the document's order, and repeated names are
// all written.
void appendValue(std::string& out, ValueRef value) {
    switch (value.type()) {
    case Type::Object: {
        out += '{';
        std::vector<MemberRef> members;
        value.members(members);
        bool first = true;
        for (const MemberRef& m : members) {
            if (!first) out += ',';
            first = false;
            appendQuoted(out, m.name);
            out += ':';
            appendValue(out, m.value);
        }
        out += '}';
        break;
    }
    case Type::Array: {
        out += '[';
        bool first = true;
        for (ElementCursor c(value); !c.atEnd(); c.next()) {
            if (!first) out += ',';
            first = false;
            appendValue(out, c.current());
        }
        out += ']';
        break;
    }
    case Type::String:
        appendQuoted(out, value.getString());
        break;
    case Type::Boolean:
        out += value.getBool() ? "true" : "false";
        break;
    case Type::Null:
        out += "null";
        break;
    case Type::Number:
        // Integers are printed from their 64-bit form, not through a double, which would turn
        // 9007199254740993 into 9007199254740992.
        appendNumberText(out, value);
        break;
    }
}

} // namespace detail

// ---- Streaming writer -------------------------------------------------------------------

void Writer::beforeValue() {
    // stack_ holds one letter per open container: 'a' for an array, 'o' for an object that awaits
    // a key, 'k' for an object whose key awaits its value. first_ runs parallel to it and tells
    // whether a comma is due. Both must be pushed and popped together.
    if (stack_.empty()) {
        if (wrote_) throw TypeError("JSON writer: a second top-level value");
        wrote_ = true;
        return;
    }
    if (stack_.back() == 'o') throw TypeError("JSON writer: a value without a key inside an object");
    if (stack_.back() == 'k') {
        // key() has already written the comma and the colon, so the value follows directly and the
        // object awaits its next key.
        stack_.back() = 'o';
        return;
    }
    if (!first_.back()) out_ += ',';
    first_.back() = false;
}

Writer& Writer::beginObject() {
    // Must run before the push, since it checks and updates the state of the enclosing container,
    // not of the new one.
    beforeValue();
    out_ += '{';
    stack_.push_back('o');
    first_.push_back(true);
    return *this;
}

Writer& Writer::endObject() {
    // This also refuses an object in state 'k', so a key cannot be left without its value.
    if (stack_.empty() || stack_.back() != 'o')
        throw TypeError("JSON writer: endObject without an open object");
    out_ += '}';
    stack_.pop_back();
    first_.pop_back();
    return *this;
}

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

// The comma between members is written here, not in beforeValue(). A second key() in a row throws,
// because the state is then 'k'.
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
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, i);
    out_.append(buf, r.ptr);
    return *this;
}

// NaN and the infinities are written as null.
Writer& Writer::value(double d) {
    beforeValue();
    appendNumber(out_, d);
    return *this;
}

Writer& Writer::value(const Value& v) {
    beforeValue();
    detail::appendValue(out_, v.ref_);
    return *this;
}

Writer& Writer::null() {
    beforeValue();
    out_ += "null";
    return *this;
}

// The text goes in unchecked and unescaped, so the caller must pass exactly one complete JSON
// value; commas and state are kept as for other values.
Writer& Writer::raw(std::string_view json) {
    beforeValue();
    out_ += json;
    return *this;
}

// Returns the text as it stands, without checking for open containers, so close them first. The
// full reset lets the writer start a new top-level value.
std::string Writer::take() {
    std::string out = std::move(out_);
    out_.clear();
    stack_.clear();
    first_.clear();
    wrote_ = false;
    return out;
}

} // namespace sorvane::json

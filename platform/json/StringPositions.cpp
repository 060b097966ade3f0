#include "platform/json/StringPositions.h"

#include <cstdint>
#include <limits>

#include "platform/json/SameBytes.h"

namespace sorvane::json {
namespace {

constexpr std::size_t kNotFound = std::numeric_limits<std::size_t>::max();

bool isBlank(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// Whether text[at] is the opening quote of exactly `value`, written without escapes.
bool quotedAt(std::string_view text, std::size_t at, std::string_view value) {
    const std::size_t end = at + 1 + value.size();
    return end < text.size() && text[at] == '"' && text[end] == '"' &&
           sameBytes(text.data() + at + 1, value.data(), value.size());
}

// Whether text[at] opens a string of value's length: a name known from the parse, which stands
// there unless it is escaped (then the quote is elsewhere, or what follows is no ':').
bool sizedAt(std::string_view text, std::size_t at, std::size_t size) {
    const std::size_t end = at + 1 + size;
    return end < text.size() && text[end] == '"';
}

// Just after the closing quote of the string opening at text[at], escapes skipped.
std::size_t afterString(std::string_view text, std::size_t at) {
    for (std::size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] == '\\')
            ++i;
        else if (text[i] == '"')
            return i + 1;
    }
    return kNotFound;
}

// Just after the object or array opening at text[at] (strings inside skipped).
std::size_t afterNested(std::string_view text, std::size_t at) {
    std::size_t depth = 0;
    for (std::size_t i = at; i < text.size(); ++i) {
        switch (text[i]) {
        case '"':
            i = afterString(text, i);
            if (i == kNotFound) return kNotFound;
            --i;
            break;
        case '{':
        case '[':
            ++depth;
            break;
        case '}':
        case ']':
            if (--depth == 0) return i + 1;
            break;
        default:
            break;
        }
    }
    return kNotFound;
}

// The length of a scalar's usual text: true, false, null, and an integer without sign or
// leading zeros ("-" for a negative); 0 when not known (a fraction, an exponent).
std::size_t usualLength(const ScalarMember& m) {
    switch (m.type) {
    case Type::Boolean:
        return m.boolean ? 4 : 5;
    case Type::Null:
        return 4;
    case Type::Number: {
        if (!m.isInteger) return 0;
        std::uint64_t v =
            m.integer < 0 ? 0 - static_cast<std::uint64_t>(m.integer) : static_cast<std::uint64_t>(m.integer);
        std::size_t n = m.integer < 0 ? 2 : 1;
        for (; v >= 10; v /= 10)
            ++n;
        return n;
    }
    default:
        return 0;
    }
}

bool endsScalar(char c) {
    return c == ',' || c == '}' || isBlank(c);
}

// Just after the number, true, false or null opening at text[at]: passed over by the length of
// its usual text when that is where it ends, else read up to its end (none holds ',', '}' or
// a blank).
std::size_t afterScalar(std::string_view text, std::size_t at, const ScalarMember& m) {
    const std::size_t n = usualLength(m);
    if (n != 0 && at + n < text.size() && endsScalar(text[at + n]) && !endsScalar(text[at + n - 1]))
        return at + n;
    while (at < text.size() && !endsScalar(text[at]))
        ++at;
    return at;
}

std::size_t skipBlanks(std::string_view text, std::size_t at) {
    while (at < text.size() && isBlank(text[at]))
        ++at;
    return at;
}

} // namespace

StringPositions::StringPositions(std::shared_ptr<const std::string> text) {
    if (text && text->size() < kNone) text_ = std::move(text);
}

const std::vector<std::uint32_t>& StringPositions::of(const std::vector<ScalarMember>& members) {
    positions_.assign(members.size(), kNone);
    if (!text_ || members.empty()) return positions_;
    const std::size_t key = findKey(members.front().name);
    if (key != kNotFound) follow(members, key);
    return positions_;
}

// The first member's name after the last record: right there as a rule, else among the
// next strings (the envelope before the first record, or the rest of a record not followed).
std::size_t StringPositions::findKey(std::string_view name) const {
    const std::string_view text(*text_);
    constexpr int kQuotes = 256;
    std::size_t from = cursor_;
    for (int tried = 0; tried < kQuotes && from < text.size(); ++tried) {
        const void* q = std::memchr(text.data() + from, '"', text.size() - from);
        if (!q) break;
        const auto at = static_cast<std::size_t>(static_cast<const char*>(q) - text.data());
        if (quotedAt(text, at, name)) {
            const std::size_t colon = skipBlanks(text, at + name.size() + 2);
            if (colon < text.size() && text[colon] == ':') return at;
        }
        from = at + 1;
    }
    return kNotFound;
}

// Walks the record from its first name: name, ':', value, then ',' and the next name, up to
// the closing '}' (members are in the order of the text); stops where the text is not the
// members (positions found so far stand).
void StringPositions::follow(const std::vector<ScalarMember>& members, std::size_t key) {
    const std::string_view text(*text_);
    std::size_t at = key;
    for (std::size_t i = 0; i < members.size(); ++i) {
        const ScalarMember& m = members[i];
        if (at >= text.size() || text[at] != '"') break;
        at = sizedAt(text, at, m.name.size()) ? at + m.name.size() + 2 : afterString(text, at);
        if (at == kNotFound) break;
        at = skipBlanks(text, at);
        if (at >= text.size() || text[at] != ':') break;
        at = skipBlanks(text, at + 1);
        if (at >= text.size()) break;
        if (m.type == Type::String) {
            if (text[at] != '"') break;
            if (quotedAt(text, at, m.string)) {
                positions_[i] = static_cast<std::uint32_t>(at + 1);
                at += m.string.size() + 2;
            } else {
                at = afterString(text, at);
            }
        } else if (m.type == Type::Object || m.type == Type::Array) {
            at = afterNested(text, at);
        } else {
            at = afterScalar(text, at, m);
        }
        if (at == kNotFound) break;
        at = skipBlanks(text, at);
        if (at >= text.size()) break;
        if (text[at] == '}') {
            cursor_ = at + 1;
            return;
        }
        if (text[at] != ',') break;
        at = skipBlanks(text, at + 1);
    }
    cursor_ = at < text.size() ? at : text.size();
}

} // namespace sorvane::json

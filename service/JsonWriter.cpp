/*
 * Appends JSON tokens to one string, working out the commas from a stack with one flag per open
 * container. Each key and value first passes through separator(), which reads and updates that
 * stack and the after-key flag. Nesting is the caller's duty: the stack does not record whether a
 * container is an object or an array. Text is decoded from UTF-8 and written as pure ASCII.
 */
#include "service/JsonWriter.h"

#include <cstdio>
#include <stdexcept>

namespace sorvane::service {

// A value right after a key takes no comma and only clears the flag, because the key already wrote
// the comma for the pair. Outside any container the stack is empty and nothing is written.
void JsonWriter::separator() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!first_.empty()) {
        if (!first_.back()) out_ += ',';
        first_.back() = false;
    }
}

// The separator must come before the push: the comma belongs to the enclosing container, while the
// new flag belongs to this one.
JsonWriter& JsonWriter::beginObject() {
    separator();
    out_ += '{';
    first_.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::endObject() {
    if (first_.empty()) throw std::logic_error("JsonWriter: endObject without object");
    first_.pop_back();
    out_ += '}';
    return *this;
}

JsonWriter& JsonWriter::beginArray() {
    separator();
    out_ += '[';
    first_.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::endArray() {
    if (first_.empty()) throw std::logic_error("JsonWriter: endArray without array");
    first_.pop_back();
    out_ += ']';
    return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
    separator();
    out_ += '"';
    appendEscaped(out_, name);
    out_ += "\":";
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::string(std::string_view text) {
    separator();
    out_ += '"';
    appendEscaped(out_, text);
    out_ += '"';
    return *this;
}

JsonWriter& JsonWriter::integer(std::int64_t value) {
    separator();
    out_ += std::to_string(value);
    return *this;
}

JsonWriter& JsonWriter::boolean(bool value) {
    separator();
    out_ += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::null() {
    separator();
    out_ += "null";
    return *this;
}

// Still needs the separator, since the text counts as one element of its container; it is neither
// checked nor escaped.
JsonWriter& JsonWriter::raw(std::string_view json) {
    separator();
    out_ += json;
    return *this;
}

namespace {
// Takes values up to 0xFFFF, which give exactly six characters; larger code points must be split
// into surrogates first.
void appendU(std::string& out, unsigned cp) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\u%04x", cp);
    out += buf;
}
} // namespace

void JsonWriter::appendEscaped(std::string& out, std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '/':
                out += "\\/";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7f)
                    appendU(out, c);
                else
                    out += char(c);
            }
            ++i;
            continue;
        }
        // Decode one UTF-8 sequence; an invalid byte becomes U+FFFD.
        unsigned cp = 0xFFFD;
        std::size_t len = 1;
        auto cont = [&](std::size_t k) {
            return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
        };
        if (c >= 0xC2 && c <= 0xDF && cont(1)) {
            cp = ((c & 0x1Fu) << 6) | (s[i + 1] & 0x3F);
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF && cont(1) && cont(2)) {
            const unsigned v = ((c & 0x0Fu) << 12) | ((s[i + 1] & 0x3Fu) << 6) | (s[i + 2] & 0x3F);
            // Refuses overlong forms and the surrogate range, which UTF-8 may not carry.
            if (v >= 0x800 && (v < 0xD800 || v > 0xDFFF)) {
                cp = v;
                len = 3;
            }
        } else if (c >= 0xF0 && c <= 0xF4 && cont(1) && cont(2) && cont(3)) {
            const unsigned v = ((c & 0x07u) << 18) | ((s[i + 1] & 0x3Fu) << 12) | ((s[i + 2] & 0x3Fu) << 6) |
                               (s[i + 3] & 0x3F);
            if (v >= 0x10000 && v <= 0x10FFFF) {
                cp = v;
                len = 4;
            }
        }
        if (cp >= 0x10000) {
            const unsigned v = cp - 0x10000;
            appendU(out, 0xD800 + (v >> 10));
            appendU(out, 0xDC00 + (v & 0x3FF));
        } else {
            appendU(out, cp);
        }
        i += len;
    }
}

} // namespace sorvane::service

#include "platform/json/RecordScan.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/format/Text.h"
#include "platform/json/SameBytes.h"
#include "platform/json/StringPositions.h"

namespace sorvane::json {
namespace {

// Why a scan ends without a result; never leaves this file.
struct NotPlain {};

[[noreturn]] void notPlain() {
    throw NotPlain{};
}

constexpr std::uint64_t kOnes = 0x0101'0101'0101'0101u;
constexpr std::uint64_t kHighs = 0x8080'8080'8080'8080u;

// The high bit of each byte of w that is zero (exact for the lowest such byte, which is all
// the callers use).
constexpr std::uint64_t zeroBytes(std::uint64_t w) {
    return (w - kOnes) & ~w & kHighs;
}

bool isAboveBlank(char c) {
    return static_cast<unsigned char>(c) > ' ';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A string as read: its bytes in the text when written without escapes, else its content at
// scratch[at, at + size).
struct ReadString {
    const char* data = nullptr; // in the text; nullptr when escaped
    std::size_t at = 0;
    std::size_t size = 0;
};

class Scanner {
public:
    explicit Scanner(const std::string& text)
        : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {}

    std::size_t offset() const { return static_cast<std::size_t>(p_ - begin_); }

    void blanks() {
        // The service writes no blanks between tokens: one test in the usual case.
        if (p_ != end_ && isAboveBlank(*p_)) return;
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t'))
            ++p_;
    }

    // The next byte after blanks, which must be there.
    char peek() {
        blanks();
        if (p_ == end_) notPlain();
        return *p_;
    }

    // The same, past it.
    char next() {
        const char c = peek();
        ++p_;
        return c;
    }

    void expect(char c) {
        if (next() != c) notPlain();
    }

    const char* here() const { return p_; }
    bool at(char c) const { return p_ < end_ && *p_ == c; }

    // Whether the bytes at p_ (after blanks) are exactly lead, bytes read from the text before;
    // p_ goes past them then.
    bool lead(std::string_view lead) {
        blanks();
        if (static_cast<std::size_t>(end_ - p_) < lead.size() || !sameBytes(p_, lead.data(), lead.size()))
            return false;
        p_ += lead.size();
        return true;
    }

    // The string opening at p_; p_ goes past its closing quote. Escaped content is appended to
    // scratch.
    ReadString string(std::string& scratch) {
        const char* start = ++p_;
        for (;;) {
            // Eight bytes at a time up to the first quote, backslash, control byte or non-ASCII byte.
            while (end_ - p_ >= 8) {
                std::uint64_t w;
                std::memcpy(&w, p_, 8);
                // Control and non-ASCII bytes in one test: a byte below 0x20 sets its high bit
                // in w - 0x20 (and borrows only from above a byte that is one).
                const std::uint64_t special = zeroBytes(w ^ (kOnes * '"')) | zeroBytes(w ^ (kOnes * '\\')) |
                                              (((w - kOnes * 0x20) | w) & kHighs);
                if (special) {
                    p_ += std::countr_zero(special) / 8;
                    break;
                }
                p_ += 8;
            }
            if (p_ == end_) notPlain();
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                ReadString s{start, 0, static_cast<std::size_t>(p_ - start)};
                ++p_;
                return s;
            }
            if (c == '\\') return escaped(start, scratch);
            if (c < 0x20) notPlain();
            if (c >= 0x80)
                utf8Sequence();
            else
                ++p_;
        }
    }

    // A number at p_ into m (type, isInteger, integer, number).
    void number(ScalarMember& m) {
        const char* start = p_;
        const bool negative = *p_ == '-';
        if (negative) ++p_;
        if (p_ == end_ || !isDigit(*p_)) notPlain();
        std::uint64_t value = 0;
        int digits = 0;
        bool nonZero = false;
        if (*p_ == '0') {
            ++p_;
            digits = 1;
        } else {
            while (p_ < end_ && isDigit(*p_)) {
                value = value * 10 + static_cast<unsigned>(*p_ - '0');
                ++p_;
                if (++digits > 18) notPlain(); // beyond the quick integers
            }
            nonZero = true;
        }
        m.type = Type::Number;
        if (p_ == end_ || (*p_ != '.' && *p_ != 'e' && *p_ != 'E')) {
            if (p_ < end_ && isDigit(*p_)) notPlain(); // a leading zero
            if (negative && value == 0) notPlain();    // -0 is the back ends' to read
            m.isInteger = true;
            m.integer = negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
            m.number = static_cast<double>(m.integer);
            return;
        }
        if (*p_ == '.') {
            ++p_;
            if (p_ == end_ || !isDigit(*p_)) notPlain();
            for (; p_ < end_ && isDigit(*p_); ++p_)
                nonZero = nonZero || *p_ != '0';
        }
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            ++p_;
            if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == end_ || !isDigit(*p_)) notPlain();
            while (p_ < end_ && isDigit(*p_))
                ++p_;
        }
        double d = 0;
        const auto r = std::from_chars(start, p_, d);
        // Out of range, or a number that is not zero read as zero: the back ends' to judge.
        if (r.ec != std::errc() || r.ptr != p_ || !std::isfinite(d) || (d == 0 && nonZero)) notPlain();
        m.isInteger = false;
        m.number = d;
    }

    // true, false or null at p_ into m.
    void literal(ScalarMember& m) {
        const auto is = [&](std::string_view word) {
            if (static_cast<std::size_t>(end_ - p_) < word.size() ||
                std::memcmp(p_, word.data(), word.size()) != 0)
                return false;
            p_ += word.size();
            return true;
        };
        if (is("true")) {
            m.type = Type::Boolean;
            m.boolean = true;
        } else if (is("false")) {
            m.type = Type::Boolean;
            m.boolean = false;
        } else if (is("null")) {
            m.type = Type::Null;
        } else {
            notPlain();
        }
    }

    // Past any value at p_, checking only what finding its end needs (the usual parse of the
    // answer's rest checks it whole).
    void skipValue(std::string& scratch) {
        const char c = peek();
        if (c == '"') {
            string(scratch);
        } else if (c == '{' || c == '[') {
            std::size_t depth = 0;
            do {
                const char d = peek();
                if (d == '"') {
                    string(scratch);
                    continue;
                }
                if (d == '{' || d == '[') ++depth;
                if (d == '}' || d == ']') --depth;
                ++p_;
            } while (depth > 0);
        } else if (c == '-' || isDigit(c)) {
            ScalarMember m;
            number(m);
        } else {
            ScalarMember m;
            literal(m);
        }
        scratch.clear();
    }

private:
    // The rest of a string from its first backslash, its content appended to scratch.
    ReadString escaped(const char* start, std::string& scratch) {
        ReadString s{nullptr, scratch.size(), 0};
        scratch.append(start, p_);
        for (;;) {
            if (p_ == end_) notPlain();
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                ++p_;
                s.size = scratch.size() - s.at;
                return s;
            }
            if (c < 0x20) notPlain();
            if (c >= 0x80) {
                const char* from = p_;
                utf8Sequence();
                scratch.append(from, p_);
                continue;
            }
            if (c != '\\') {
                scratch += static_cast<char>(c);
                ++p_;
                continue;
            }
            if (end_ - p_ < 2) notPlain();
            const char e = p_[1];
            p_ += 2;
            switch (e) {
            case '"':
            case '\\':
            case '/':
                scratch += e;
                break;
            case 'b':
                scratch += '\b';
                break;
            case 'f':
                scratch += '\f';
                break;
            case 'n':
                scratch += '\n';
                break;
            case 'r':
                scratch += '\r';
                break;
            case 't':
                scratch += '\t';
                break;
            case 'u': {
                std::uint32_t cp = hex4();
                if (cp >= 0xDC00 && cp <= 0xDFFF) notPlain(); // a low surrogate alone
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') notPlain();
                    p_ += 2;
                    const std::uint32_t low = hex4();
                    if (low < 0xDC00 || low > 0xDFFF) notPlain();
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                appendUtf8(scratch, cp);
                break;
            }
            default:
                notPlain();
            }
        }
    }

    std::uint32_t hex4() {
        if (end_ - p_ < 4) notPlain();
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = hexDigit(p_[i]);
            if (h < 0) notPlain();
            v = v * 16 + static_cast<std::uint32_t>(h);
        }
        p_ += 4;
        return v;
    }

    // One well-formed UTF-8 sequence of two to four bytes at p_; p_ goes past it.
    void utf8Sequence() {
        const std::size_t n =
            utf8SequenceLength(std::string_view(p_, static_cast<std::size_t>(end_ - p_)), 0);
        if (n < 2) notPlain();
        p_ += n;
    }

    const char* begin_;
    const char* p_;
    const char* end_;
};

// The records of the array at the scanner, one by one to the reader.
class RecordsPass {
public:
    RecordsPass(Scanner& scanner, RecordReader& reader) : in_(scanner), reader_(reader) {}

    void run() {
        in_.expect('[');
        if (in_.peek() == ']') {
            in_.expect(']');
            return;
        }
        for (;;) {
            const bool sameNames = record();
            if (!reader_.take(ScannedRecord{members_, positions_, sameNames, in_.offset()})) notPlain();
            const char c = in_.next();
            if (c == ']') return;
            if (c != ',') notPlain();
        }
    }

private:
    // An escaped string's place in scratch_, set into its member once the record is read
    // (scratch_ may move while it grows).
    struct Escaped {
        std::size_t member;
        bool name;
        ReadString text;
    };

    // Reads one record into members_ and positions_; whether its names are the last record's.
    bool record() {
        in_.expect('{');
        scratch_.clear();
        escaped_.clear();
        bool sameNames = true;
        std::size_t n = 0;
        if (in_.peek() == '}') {
            in_.expect('}');
        } else {
            for (;;) {
                if (n == members_.size()) {
                    members_.emplace_back();
                    positions_.push_back(StringPositions::kNone);
                    leads_.emplace_back();
                }
                if (!member(n)) sameNames = false;
                ++n;
                const char c = in_.next();
                if (c == '}') break;
                if (c != ',') notPlain();
            }
        }
        sameNames = sameNames && n == names_;
        names_ = n;
        members_.resize(n);
        positions_.resize(n);
        leads_.resize(n);
        for (const Escaped& e : escaped_) {
            const std::string_view s(scratch_.data() + e.text.at, e.text.size);
            if (e.name)
                members_[e.member].name = s;
            else
                members_[e.member].string = s;
        }
        return sameNames;
    }

    // Member n of the record; whether its name is the one member n of the record before had.
    bool member(std::size_t n) {
        ScalarMember& m = members_[n];
        std::uint32_t& position = positions_[n];
        // Records mostly repeat the names of the one before: a name and its colon are compared
        // with those bytes, not read.
        const bool same = n < names_ && !leads_[n].empty() && in_.lead(leads_[n]);
        if (!same) {
            if (in_.peek() != '"') notPlain();
            const char* from = in_.here();
            const ReadString name = in_.string(scratch_);
            if (name.data)
                m.name = std::string_view(name.data, name.size);
            else
                escaped_.push_back({n, true, name});
            // `"name":` as it stands, for the records after (a name without escapes only).
            leads_[n] =
                name.data && in_.at(':') ? std::string_view(from, in_.here() + 1 - from) : std::string_view();
            in_.expect(':');
        }
        position = StringPositions::kNone;
        const char c = in_.peek();
        if (c == '"') {
            const std::size_t at = in_.offset() + 1;
            const ReadString s = in_.string(scratch_);
            m.type = Type::String;
            if (s.data) {
                m.string = std::string_view(s.data, s.size);
                position = static_cast<std::uint32_t>(at);
            } else {
                escaped_.push_back({n, false, s});
            }
        } else if (c == '-' || isDigit(c)) {
            in_.number(m);
        } else {
            in_.literal(m); // objects and arrays are not the plain form
        }
        return same;
    }

    Scanner& in_;
    RecordReader& reader_;
    std::vector<ScalarMember> members_;
    std::vector<std::uint32_t> positions_;
    std::string scratch_;
    std::vector<Escaped> escaped_;
    std::size_t names_ = 0;               // members of the record before
    std::vector<std::string_view> leads_; // per member: `"name":` as it stood, when without escapes
};

// Walks the objects of path down to the array's opening bracket; where it opens. before gets the
// top object's members ahead of the path that are numbers, booleans, null or strings, all written
// without escapes.
std::size_t findArray(Scanner& in, const std::vector<std::string>& path, std::vector<ScalarMember>& before) {
    std::string scratch;
    for (std::size_t level = 0; level < path.size(); ++level) {
        in.expect('{');
        for (bool first = true;; first = false) {
            if (in.peek() != '"') notPlain(); // an empty object, or no JSON: not found here
            scratch.clear();
            const ReadString read = in.string(scratch);
            const std::string_view name = read.data ? std::string_view(read.data, read.size)
                                                    : std::string_view(scratch.data() + read.at, read.size);
            in.expect(':');
            if (path[level].empty() ? first : name == path[level]) break;
            const char c = in.peek();
            ScalarMember m;
            m.name = name;
            if (level > 0 || !read.data || c == '{' || c == '[') {
                in.skipValue(scratch);
            } else if (c == '"') {
                const ReadString value = in.string(scratch);
                m.type = Type::String;
                m.string = std::string_view(value.data, value.size);
                if (value.data) before.push_back(m);
            } else {
                if (c == '-' || isDigit(c))
                    in.number(m);
                else
                    in.literal(m);
                before.push_back(m);
            }
            scratch.clear();
            in.expect(',');
        }
    }
    if (in.peek() != '[') notPlain();
    return in.offset();
}

// Whether the value at path in answer is an empty array: the one the scan emptied.
bool emptiedArrayAt(const Value& answer, const std::vector<std::string>& path) {
    Value v = answer;
    for (const std::string& name : path) {
        std::optional<Value> next;
        if (name.empty()) {
            const std::vector<Value::Member> members = v.members();
            if (!members.empty()) next = members.front().value;
        } else {
            next = v.find(name);
        }
        if (!next) return false;
        v = *next;
    }
    return v.isArray() && v.size() == 0;
}

} // namespace

void RecordRoom::begin(std::size_t textSize, std::size_t at, const std::vector<ScalarMember>& before,
                       std::string_view countName) {
    text_ = textSize;
    at_ = at;
    stated_ = -1;
    for (const ScalarMember& m : before)
        if (m.name == countName) {
            if (m.type == Type::Number && m.isInteger && m.integer >= 0) stated_ = m.integer;
            break; // the first member of the name counts, as for every reader
        }
}

int RecordRoom::roomAfter(int taken, std::size_t after) const {
    if (taken != kSample || after <= at_) return 0;
    const double length = static_cast<double>(after - at_) / kSample;
    const double estimate = static_cast<double>(text_ - at_) / length;
    const double room = stated_ >= taken && static_cast<double>(stated_) <= 2 * estimate
                            ? static_cast<double>(stated_)
                            : estimate * 1.05 + 1;
    return static_cast<int>(std::min(room, 1e9));
}

std::optional<Value> scanRecords(const std::shared_ptr<const std::string>& text,
                                 const std::vector<std::string>& path, RecordReader& reader) {
    if (!text || text->size() >= StringPositions::kNone) return std::nullopt;
    std::size_t open = 0, close = 0;
    try {
        Scanner in(*text);
        std::vector<ScalarMember> before;
        open = findArray(in, path, before);
        reader.begin(text, open, before);
        RecordsPass records(in, reader);
        records.run();
        close = in.offset() - 1;
    } catch (const NotPlain&) {
        return std::nullopt;
    }
    // The rest of the answer, read as usual: it is checked there as a whole.
    std::string rest;
    rest.reserve(open + 1 + (text->size() - close) + parsePadding());
    rest.append(*text, 0, open + 1);
    rest.append(*text, close, std::string::npos);
    std::optional<Value> answer = parseInPlace(rest);
    if (!answer || !emptiedArrayAt(*answer, path)) return std::nullopt;
    return answer;
}

} // namespace sorvane::json

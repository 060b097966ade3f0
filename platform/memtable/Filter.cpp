/*
 * Turns a filter expression typed as text into a tree of FilterNode objects, and matches texts
 * against like patterns. Parser cuts the expression into tokens one at a time and builds the tree
 * by recursive descent, with each operand converted to its column's type on the way, so a
 * malformed filter throws EFilterError before any tree is returned. Column names are resolved to
 * indexes in the definitions given, which ties the tree to that column order. The dayNumber
 * functions give the day count that both the filter keys and the table's stored dates use.
 */
#include "platform/memtable/Filter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "platform/format/DateTime.h"
#include "platform/format/NumberFormat.h"
#include "platform/format/Text.h"

namespace sorvane::memtable {

// ---- Like patterns ---------------------------------------------------------------------

namespace {

// Where part first occurs in text, or npos. glibc's memmem (a GNU extension) finds the short
// parts of like patterns several times faster than a first-character scan; other C libraries
// take the standard search.
std::size_t findPart(std::string_view text, std::string_view part) {
#if defined(__GLIBC__)
    // Both views carry their lengths, so neither needs a terminator. The offset is the distance
    // from the start of the text: \"ab\" in \"xxab\" gives 2.
    const void* hit = memmem(text.data(), text.size(), part.data(), part.size());
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data())
               : std::string_view::npos;
#else
    return text.find(part);
#endif
}

} // namespace

// Splits the pattern at each '%', the only special character, and keeps the non-empty pieces, so
// \"a%%b\" equals \"a%b\". For \"%ab%c\" the parts are \"ab\" and \"c\", the start is open, the
// end is not, and the minimum length is 3.
LikePattern::LikePattern(std::string_view pattern) {
    wildcard_ = pattern.find('%') != std::string_view::npos;
    openStart_ = !pattern.empty() && pattern.front() == '%';
    openEnd_ = !pattern.empty() && pattern.back() == '%';
    std::size_t start = 0;
    for (;;) {
        const std::size_t p = pattern.find('%', start);
        // The last piece runs to the end of the pattern, which substr takes as a length of npos.
        // After a trailing '%', start equals the pattern's size, which substr accepts and answers
        // with an empty piece.
        const std::string_view part = pattern.substr(start, p == std::string_view::npos ? p : p - start);
        if (!part.empty()) parts_.emplace_back(part);
        minLength_ += part.size();
        if (p == std::string_view::npos) break;
        start = p + 1;
    }
}

// Compares bytes exactly, case included. For \"a%b%c\" and \"axbyc\", the prefix leaves \"xbyc\",
// the suffix leaves \"xby\", and \"b\" is found in that, so the text matches. A lone '%' has no
// parts and matches everything, empty text too.
bool LikePattern::matches(std::string_view text) const {
    // Without a wildcard this is plain equality, and an empty pattern matches only empty text.
    if (!wildcard_) return parts_.empty() ? text.empty() : text == parts_.front();
    // No character may serve two parts: \"aa%aa\" needs four, so \"aaa\" fails here although it
    // both starts and ends with \"aa\".
    if (text.size() < minLength_) return false;
    std::size_t first = 0, last = parts_.size();
    if (!openStart_) { // the first part is a prefix
        // parts_[0] exists here: a pattern with a wildcard that does not begin with '%' has a
        // non-empty first piece.
        if (text.substr(0, parts_[0].size()) != parts_[0]) return false;
        text.remove_prefix(parts_[0].size());
        ++first;
    }
    if (!openEnd_ && last > first) { // the last part is a suffix
        const std::string& tail = parts_[last - 1];
        if (text.size() < tail.size() || text.substr(text.size() - tail.size()) != tail) return false;
        // Removed before the search below, so that a middle part cannot be found inside the
        // suffix.
        text.remove_suffix(tail.size());
        --last;
    }
    // The parts in between, each found after the previous one (leftmost match is optimal).
    for (std::size_t i = first; i < last; ++i) {
        const std::string& part = parts_[i];
        if (part.size() > text.size()) return false;
        const std::size_t at = findPart(text, part);
        if (at == std::string_view::npos) return false;
        text.remove_prefix(at + part.size());
    }
    return true;
}

// Days from 1970-01-01, which is day 0; 2000-01-01 is 10957 and earlier dates are negative.
std::int64_t dayNumber(Date d) {
    return std::chrono::sys_days(d).time_since_epoch().count();
}
std::int64_t dayNumber(DateTime dt) {
    // floor, not a truncating cast: one millisecond before 1970 belongs to day -1, and truncation
    // would put it in day 0.
    return std::chrono::floor<std::chrono::days>(dt).time_since_epoch().count();
}

// ---- Parser ----------------------------------------------------------------------------

namespace {

// Keywords have no kind of their own. They arrive as Word, and the parser decides by position
// whether a word is a keyword or a column name.
enum class Tok { End, LParen, RParen, Op, Text, Number, Word };

struct Token {
    Tok kind = Tok::End;
    std::string text; // Op: the sign; Text: the unquoted content; Number/Word: as written
    CmpOp op = CmpOp::Eq;
    std::size_t pos = 0; // 0-based offset in the expression
};

// Bytes from 0x80 up count as letters, so column names may hold accented UTF-8 characters. The
// parameter is unsigned because std::isalpha is undefined for negative values.
bool isWordStart(unsigned char c) {
    return std::isalpha(c) || c == '_' || c >= 0x80;
}
bool isWordChar(unsigned char c) {
    return std::isalnum(c) || c == '_' || c >= 0x80;
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Recursive descent with one token of lookahead. Each parse method starts with tok_ on its first
// token and leaves it on the first token it did not use; a new method must keep to this. From
// loosest to tightest, the binding is or, and, not, condition.
class Parser {
public:
    Parser(std::string_view expr, const std::vector<TFieldDef>& defs, const RegionalSettings& rs)
        : expr_(expr), defs_(defs), rs_(rs) {
        // Loads the first token, so the constructor itself can throw, for instance on an unclosed
        // quote.
        advance();
    }

    // A blank expression gives a null pointer, not an empty node, and the caller has to allow for
    // it. Anything left after a complete expression is an error, as in \"a = 1 b = 2\".
    std::unique_ptr<FilterNode> parse() {
        if (tok_.kind == Tok::End) return nullptr;
        auto node = parseOr();
        if (tok_.kind != Tok::End)
            fail(tok_.kind == Tok::RParen ? "')' sem '(' correspondente"
                                          : "esperado 'and' ou 'or' entre as condições");
        return node;
    }

private:
    [[noreturn]] void fail(const std::string& what) const { failAt(what, tok_.pos); }
    // Positions are shown from 1 and count bytes, so an accented character earlier in the filter
    // moves them by more than one.
    [[noreturn]] void failAt(const std::string& what, std::size_t pos) const {
        throw EFilterError("Filtro inválido: " + what + " (posição " + std::to_string(pos + 1) + " de \"" +
                           std::string(expr_) + "\").");
    }
    // For a well-formed token that does not suit its column; the message names the value or column
    // in place of a position.
    [[noreturn]] void failValue(const std::string& what) const {
        throw EFilterError("Filtro inválido: " + what + ".");
    }

    bool isKeyword(std::string_view word) const {
        return tok_.kind == Tok::Word && equalsIgnoringAsciiCase(tok_.text, word);
    }

    // Replaces tok_ with the token that starts at or after next_ and moves next_ past it. At the
    // end of the expression it yields End however often it is called.
    void advance() {
        std::size_t i = next_;
        while (i < expr_.size() &&
               (expr_[i] == ' ' || expr_[i] == '\t' || expr_[i] == '\r' || expr_[i] == '\n'))
            ++i;
        // A fresh token is needed because the quoted-text branch appends to tok_.text.
        tok_ = Token{};
        tok_.pos = i;
        if (i >= expr_.size()) {
            tok_.kind = Tok::End;
            next_ = i;
            return;
        }
        const char c = expr_[i];
        if (c == '(' || c == ')') {
            tok_.kind = c == '(' ? Tok::LParen : Tok::RParen;
            next_ = i + 1;
            return;
        }
        if (c == '=' || c == '<' || c == '>') {
            tok_.kind = Tok::Op;
            std::size_t len = 1;
            // The next character decides between one-character and two-character signs, so \"<=\"
            // is never read as \"<\" followed by \"=\". At the end of the expression '\\0' stands
            // in for it.
            const char d = i + 1 < expr_.size() ? expr_[i + 1] : '\0';
            if (c == '=')
                tok_.op = CmpOp::Eq;
            else if (c == '<' && d == '>')
                tok_.op = CmpOp::Ne, len = 2;
            else if (c == '<' && d == '=')
                tok_.op = CmpOp::Le, len = 2;
            else if (c == '<')
                tok_.op = CmpOp::Lt;
            else if (d == '=')
                tok_.op = CmpOp::Ge, len = 2;
            else
                tok_.op = CmpOp::Gt;
            tok_.text = std::string(expr_.substr(i, len));
            next_ = i + len;
            return;
        }
        if (c == '\'') {
            tok_.kind = Tok::Text;
            // Two quotes in a row stand for one quote in the content: 'D''Or' gives D'Or, and ''
            // alone gives empty text. When the closing quote is absent, the error points at the
            // opening one.
            std::size_t j = i + 1;
            for (;;) {
                if (j >= expr_.size()) failAt("texto sem a aspa de fechamento", i);
                if (expr_[j] == '\'') {
                    if (j + 1 < expr_.size() && expr_[j + 1] == '\'') {
                        tok_.text += '\'';
                        j += 2;
                        continue;
                    }
                    break;
                }
                tok_.text += expr_[j++];
            }
            next_ = j + 1;
            return;
        }
        const std::string_view sep = rs_.decimalSeparator;
        auto startsNumber = [&](std::size_t k) {
            return k < expr_.size() &&
                   (isDigit(expr_[k]) || ((expr_[k] == '.' || expr_.substr(k, sep.size()) == sep) &&
                                          k + 1 < expr_.size() && isDigit(expr_[k + 1])));
        };
        // A sign belongs to the number, since there is no arithmetic in a filter: \"a>-5\" gives
        // the sign \">\" and the number \"-5\". A sign or point with no digit after it does not
        // start a number.
        if (startsNumber(i) || ((c == '-' || c == '+') && startsNumber(i + 1))) {
            tok_.kind = Tok::Number;
            std::size_t j = i;
            if (c == '-' || c == '+') ++j;
            // Digits, one decimal point ("." or the regional separator), an optional exponent.
            while (j < expr_.size() && isDigit(expr_[j]))
                ++j;
            if (j < expr_.size() && expr_[j] == '.')
                ++j;
            else if (!sep.empty() && expr_.substr(j, sep.size()) == sep)
                j += sep.size();
            while (j < expr_.size() && isDigit(expr_[j]))
                ++j;
            if (j < expr_.size() && (expr_[j] == 'e' || expr_[j] == 'E')) {
                // The exponent is taken only if at least one digit follows the 'e': \"1e5\" is
                // taken whole, while in \"1e\" the scan stops after the 1.
                std::size_t k = j + 1;
                if (k < expr_.size() && (expr_[k] == '+' || expr_[k] == '-')) ++k;
                if (k < expr_.size() && isDigit(expr_[k])) {
                    while (k < expr_.size() && isDigit(expr_[k]))
                        ++k;
                    j = k;
                }
            }
            // Refuses \"12abc\" or \"1e\" as a whole instead of splitting it into a number and a
            // word. It also means that \"5and\" needs a blank.
            if (j < expr_.size() && isWordChar(static_cast<unsigned char>(expr_[j])))
                failAt("número inválido", i);
            // Kept as written; the conversion waits for readOperand, where the column's type is
            // known.
            tok_.text = std::string(expr_.substr(i, j - i));
            next_ = j;
            return;
        }
        if (isWordStart(static_cast<unsigned char>(c))) {
            tok_.kind = Tok::Word;
            std::size_t j = i;
            while (j < expr_.size() && isWordChar(static_cast<unsigned char>(expr_[j])))
                ++j;
            tok_.text = std::string(expr_.substr(i, j - i));
            next_ = j;
            return;
        }
        failAt(std::string("caractere inesperado '") + c + "'", i);
    }

    std::unique_ptr<FilterNode> joined(FilterNode::Kind kind, std::unique_ptr<FilterNode> a,
                                       std::unique_ptr<FilterNode> b) {
        auto n = std::make_unique<FilterNode>();
        n->kind = kind;
        n->left = std::move(a);
        n->right = std::move(b);
        return n;
    }

    // Chains lean left: \"a or b or c\" becomes (a or b) or c. Because parseAnd supplies both
    // sides, \"a or b and c\" groups as a or (b and c).
    std::unique_ptr<FilterNode> parseOr() {
        auto node = parseAnd();
        while (isKeyword("or")) {
            advance();
            node = joined(FilterNode::Kind::Or, std::move(node), parseAnd());
        }
        return node;
    }

    // The 'and' between the limits of a between is consumed by parseCondition, so this loop sees
    // only the ones that join conditions: \"x between 1 and 5 and y = 2\" joins two of them.
    std::unique_ptr<FilterNode> parseAnd() {
        auto node = parseUnary();
        while (isKeyword("and")) {
            advance();
            node = joined(FilterNode::Kind::And, std::move(node), parseUnary());
        }
        return node;
    }

    std::unique_ptr<FilterNode> parseUnary() {
        if (isKeyword("not")) {
            advance();
            auto n = std::make_unique<FilterNode>();
            n->kind = FilterNode::Kind::Not;
            // Applies to the next condition or parenthesis only, so \"not a = 1 and b = 2\" means
            // (not a = 1) and b = 2. The recursion also allows \"not not\".
            n->left = parseUnary();
            return n;
        }
        if (tok_.kind == Tok::LParen) {
            advance();
            // Parentheses leave no node of their own; they show only in the shape of the tree.
            auto node = parseOr();
            if (tok_.kind != Tok::RParen) fail("esperado ')'");
            advance();
            return node;
        }
        return parseCondition();
    }

    // Handles column-sign-value, [not] between, [not] like and is [not] null. The words and, or,
    // between and like are refused as column names here, and a leading 'not' has already been
    // taken by parseUnary.
    std::unique_ptr<FilterNode> parseCondition() {
        if (tok_.kind != Tok::Word || isKeyword("and") || isKeyword("or") || isKeyword("between") ||
            isKeyword("like"))
            fail(tok_.kind == Tok::End ? "condição incompleta" : "esperado o nome de uma coluna");
        auto n = std::make_unique<FilterNode>();
        n->field = fieldIndex(tok_.text, tok_.pos);
        // Set before the operands are read, since readOperand chooses the conversion by it.
        n->type = defs_[static_cast<std::size_t>(n->field)].type;
        advance();
        if (tok_.kind == Tok::Op) {
            n->kind = FilterNode::Kind::Compare;
            n->op = tok_.op;
            advance();
            readOperand(*n, 1);
            return n;
        }
        // Negation takes two forms in the tree: a negated between is wrapped in a Not node,
        // whereas like and is null carry it in their own negate field. Code that walks the tree
        // has to honour both.
        bool negate = false;
        if (isKeyword("not")) {
            negate = true;
            advance();
            if (!isKeyword("like") && !isKeyword("between"))
                fail("esperado 'like' ou 'between' depois de 'not'");
        }
        if (isKeyword("between")) {
            advance();
            n->kind = FilterNode::Kind::Between;
            readOperand(*n, 1);
            if (!isKeyword("and")) fail("esperado 'and' entre os limites de 'between'");
            advance();
            readOperand(*n, 2);
            if (!negate) return n;
            auto neg = std::make_unique<FilterNode>();
            neg->kind = FilterNode::Kind::Not;
            neg->left = std::move(n);
            return neg;
        }
        if (isKeyword("like")) {
            advance();
            if (n->type != TFieldType::String)
                failValue("'like' só se aplica a colunas de texto, e '" + fieldName(n->field) +
                          "' não é texto");
            if (tok_.kind != Tok::Text) fail("esperado um texto entre aspas depois de 'like'");
            n->kind = FilterNode::Kind::Like;
            n->negate = negate;
            // The pattern is split once here, so matching each row does not have to parse it
            // again.
            n->like = LikePattern(tok_.text);
            advance();
            return n;
        }
        if (isKeyword("is")) {
            advance();
            n->kind = FilterNode::Kind::IsNull;
            if (isKeyword("not")) {
                n->negate = true;
                advance();
            }
            if (!isKeyword("null")) fail("esperado 'null' depois de 'is'");
            advance();
            return n;
        }
        fail(tok_.kind == Tok::End || tok_.kind == Tok::RParen ? "falta o operador depois da coluna"
                                                               : "operador inválido");
    }

    const std::string& fieldName(int field) const { return defs_[static_cast<std::size_t>(field)].name; }

    int fieldIndex(const std::string& name, std::size_t pos) const {
        // Ignores ASCII case and returns the first match, so of two names differing only in case
        // the earlier column wins.
        for (std::size_t i = 0; i < defs_.size(); ++i)
            if (equalsIgnoringAsciiCase(defs_[i].name, name)) return static_cast<int>(i);
        failAt("a coluna '" + name + "' não existe", pos);
    }

    // Reads the value after an operator and converts it to the column's terms.
    void readOperand(FilterNode& n, int which) {
        if (tok_.kind != Tok::Number && tok_.kind != Tok::Text)
            fail(tok_.kind == Tok::End || tok_.kind == Tok::RParen
                     ? "falta o valor da condição"
                     : "esperado um número ou um texto entre aspas");
        const bool quoted = tok_.kind == Tok::Text;
        const std::string value = tok_.text;
        const std::string& col = fieldName(n.field);
        // 'which' selects the slot: 1 for a comparison or the lower limit, 2 for the upper limit
        // of between. The column type then decides which of number, key and text is filled.
        double& num = which == 1 ? n.num1 : n.num2;
        std::int64_t& key = which == 1 ? n.key1 : n.key2;
        std::string& text = which == 1 ? n.text1 : n.text2;
        switch (n.type) {
        case TFieldType::Integer:
        case TFieldType::Float: {
            // Numbers may be quoted or not, and Integer columns take fractions too, because the
            // operand is kept as a double: \"a > 2.5\" is valid for them.
            const auto v = number(value);
            if (!v) failValue("'" + value + "' não é um número válido para a coluna '" + col + "'");
            num = *v;
            break;
        }
        case TFieldType::Date:
        case TFieldType::DateTime: {
            // An unquoted value is refused here even if it looks like a date, by giving it the
            // same empty result as a failed parse.
            const auto d = quoted ? parseDateTime(value, rs_) : std::nullopt;
            if (!d) failValue("'" + value + "' não é uma data válida para a coluna '" + col + "'");
            // The key is a day for DateTime columns as well, so a time typed in the filter is
            // dropped. Such a column's milliseconds must be reduced to a day before being compared
            // with this key.
            key = dayNumber(*d);
            break;
        }
        case TFieldType::Time: {
            const auto t = quoted ? parseTime(value, rs_) : std::nullopt;
            if (!t) failValue("'" + value + "' não é uma hora válida para a coluna '" + col + "'");
            // Milliseconds since midnight, the same unit in which Time fields are stored.
            key = t->count();
            break;
        }
        case TFieldType::String:
            if (!quoted)
                failValue("o valor " + value + " da coluna de texto '" + col + "' deve estar entre aspas");
            text = value;
            break;
        }
        // Moves on to the token after the value, where the callers look for the 'and' of a between
        // or the next connective.
        advance();
    }

    // A number as typed: "." or the regional decimal separator as decimal point.
    std::optional<double> number(std::string_view s) const {
        // The regional reading comes first, and the point is tried only when that fails. The
        // settings are copied for the second try because rs_ refers to the caller's object.
        if (auto v = parseDecimal(s, rs_)) return v;
        RegionalSettings dot = rs_;
        dot.decimalSeparator = ".";
        return parseDecimal(s, dot);
    }

    // The expression, definitions and settings are borrowed, not copied, so they must outlive the
    // parser.
    std::string_view expr_;
    const std::vector<TFieldDef>& defs_;
    const RegionalSettings& rs_;
    Token tok_;
    std::size_t next_ = 0;
};

} // namespace

// The inverse of the quoted-text branch in advance: D'Or becomes 'D''Or'. A '%' is left alone, so
// in a like pattern it still acts as a wildcard.
std::string filterStringLiteral(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '\'';
    for (const char c : text) {
        out += c;
        if (c == '\'') out += '\'';
    }
    out += '\'';
    return out;
}

std::unique_ptr<FilterNode> parseFilter(std::string_view expression, const std::vector<TFieldDef>& defs,
                                        const RegionalSettings& rs) {
    // The parser lives only for this call. The nodes own their texts and patterns, so the
    // expression may be discarded afterwards.
    return Parser(expression, defs, rs).parse();
}

} // namespace sorvane::memtable

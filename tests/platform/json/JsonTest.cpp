// JSON reading (conformance, lookups, text forms) and the body-format writer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/json/Json.h"

using namespace sorvane;

namespace {

// Locates the JSON conformance files under a shared directory taken from the environment, or under
// "../shared", which resolves against the directory the tests are run from.
std::filesystem::path suiteDir() {
    const char* shared = std::getenv("SORVANE_SHARED_DIR");
    // An unset variable gives a null pointer and one set to nothing gives an empty string. Both
    // fall back to the default, and the null check has to come before the dereference.
    const std::filesystem::path base = shared && *shared ? shared : "../shared";
    return base / "testdata" / "JSONTestSuite" / "test_parsing";
}

// Returns the file's bytes unchanged. Binary mode matters because some suite files hold deliberate
// odd bytes and line ends, which text mode on Windows could alter before the parser sees them. A
// file that cannot be opened reads as an empty string.
std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Parses text that a test takes for granted as valid. Throwing makes a bad fixture fail with its
// own text in the message, instead of dereferencing an empty optional.
json::Value parsed(std::string_view text) {
    auto v = json::parse(text);
    if (!v) throw std::runtime_error("test fixture is not JSON: " + std::string(text));
    return *v;
}

} // namespace

// The first two characters of a file name decide the expectation: y_ must parse, n_ must be
// refused, and i_ may go either way. Files with other names are parsed but nothing is expected of
// them.
TEST(JsonConformance, AcceptsEveryValidRejectsEveryInvalidSurvivesTheRest) {
    const auto dir = suiteDir();
    // An assertion rather than an expectation, since the directory iterator below would throw on a
    // missing directory.
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    // Counts of the y_, n_ and i_ files met, in that order. They are checked after the loop.
    int seen[3] = {0, 0, 0};
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const auto name = entry.path().filename().string();
        const std::string text = readFile(entry.path());
        std::string error;
        const auto value = json::parse(text, &error);
        if (name.starts_with("y_")) {
            ++seen[0];
            EXPECT_TRUE(value.has_value()) << name << ": " << error;
            if (value) {
                // Accepting the text is not enough: writing the value back must work too, so a
                // reader that accepts something the writer cannot handle is caught here.
                EXPECT_NO_THROW((void)value->toJson()) << name;
            }
        } else if (name.starts_with("n_")) {
            ++seen[1];
            EXPECT_FALSE(value.has_value()) << name << " was accepted";
        } else if (name.starts_with("i_")) {
            ++seen[2];
            if (value) {
                // Whatever it made of the text must write back as JSON that reads again.
                EXPECT_TRUE(json::parse(value->toJson()).has_value()) << name;
            }
        }
    }
    // Without these three checks an empty or incomplete suite directory would pass, as the loop
    // would have had nothing to compare.
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
}

TEST(JsonReading, NotExactlyOneValueIsRefused) {
    // Covers no value at all, several values in one text, unclosed containers and strings, a cut
    // literal, and trailing content after a complete value.
    for (const char* text : {"", "   ", "{}{}", "{\"a\":1", "[1,2", "1 2", "{\"a\":1}x", "nul", "\"abc"}) {
        std::string error;
        EXPECT_FALSE(json::parse(text, &error).has_value()) << "'" << text << "'";
        EXPECT_FALSE(error.empty()) << "'" << text << "'";
    }
    // Whitespace on either side of the single value is not extra content, so it stays accepted.
    EXPECT_TRUE(json::parse(" \r\n\t{} \n").has_value());
}

// Both reader back ends draw the same lines: nesting up to the limit is read, deeper is
// refused (a recursive reader or writer would exhaust its stack), and a zero byte outside a
// string is content, never the end of the text.
TEST(JsonReading, NestingLimitAndZeroBytesAreTheSameOnEveryReader) {
    // Builds arrays nested to the given depth: nested(3) is "[[[]]]".
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    const auto deep = json::parse(nested(1000));
    ASSERT_TRUE(deep);
    EXPECT_EQ(deep->toJson(), nested(1000));
    std::string error;
    // With 1000 levels accepted above and 1025 refused here, the limit is held between those two
    // depths. Moving it outside that range breaks one of the two checks.
    EXPECT_FALSE(json::parse(nested(1025), &error));
    EXPECT_FALSE(error.empty());
    // This text is also unclosed, so refusal alone says little. What counts is that the call
    // returns instead of running out of stack.
    EXPECT_FALSE(json::parse(std::string(100000, '[')));

    using namespace std::string_literals;
    // The s suffix keeps the length of each literal. As plain C strings they would end at the
    // first zero byte, and "1\0" would become the valid text "1".
    for (const std::string& text : {"1\0"s, "[1]\0"s, "{}\0 "s, "\0[]"s, "[1,\0 2]"s})
        EXPECT_FALSE(json::parse(text)) << text.size() << " bytes";
    const auto inString = json::parse("[\"a\\u0000b\"]"s);
    ASSERT_TRUE(inString);
    // The escaped zero is legal inside a string and must survive as a real byte, so the expected
    // text is three bytes long and needs the s suffix as well.
    EXPECT_EQ(inString->element(0).getString(), "a\0b"s);
}

TEST(JsonReading, InvalidUtf8IsReplacedNotRefused) {
    // E9 announces a three-byte UTF-8 sequence, but the "l" after it cannot continue one. Only the
    // stray byte becomes U+FFFD (EF BF BD), and the "l" is kept. The second member shows that
    // valid sequences pass through untouched.
    const auto v = json::parse("{\"nome\":\"Corv\xE9lo\",\"ok\":\"S\xC3\xA3o\"}");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->find("nome")->getString(), "Corv\xEF\xBF\xBDlo");
    EXPECT_EQ(v->find("ok")->getString(), "S\xC3\xA3o");
}

TEST(JsonReading, MembersKeepTextOrderAndLookupsFollowPaths) {
    const auto v =
        parsed(R"({"z":1,"a":{"lista":[{"cd":"ALVEDO"},{"cd":"OLVIRA","n":[5,6]}]},"m":null,"z":2})");
    std::vector<std::string> names;
    for (const auto& m : v.members())
        names.emplace_back(m.name);
    // Both "z" members are listed, in text order. Repeated names are neither merged nor sorted.
    EXPECT_EQ(names, (std::vector<std::string>{"z", "a", "m", "z"}));
    EXPECT_EQ(v.find("z")->text(), "1"); // the first of a repeated name
    EXPECT_FALSE(v.find("Z"));
    EXPECT_TRUE(v.find("m")->isNull());

    // The missing cases cover an index past the end, an absent name, an index that is not a
    // number, an unclosed bracket and a step into null. All of them yield an empty result instead
    // of throwing, so callers need only test the optional.
    const struct {
        const char* path;
        const char* text; // nullptr: missing
    } cases[] = {
        {"a.lista[1].cd", "OLVIRA"},
        {"a.lista[0].cd", "ALVEDO"},
        {"a.lista[1].n[1]", "6"},
        {"z", "1"},
        {"a.lista[2].cd", nullptr},
        {"a.falta", nullptr},
        {"a.lista[x]", nullptr},
        {"a.lista[1", nullptr},
        {"m.x", nullptr},
    };
    for (const auto& c : cases) {
        const auto found = v.path(c.path);
        if (c.text) {
            ASSERT_TRUE(found) << c.path;
            EXPECT_EQ(found->text(), c.text) << c.path;
        } else {
            EXPECT_FALSE(found) << c.path;
        }
    }
    // A path may start with an index when the root is an array: [1] selects [8,9] and [0] then
    // selects 8.
    EXPECT_EQ(parsed("[7,[8,9]]").path("[1][0]")->text(), "8");
}

TEST(JsonReading, TextFormsAndTypedReads) {
    // Text is normalised, not copied from the source: 1234.50 loses its trailing zero and 1e3
    // becomes 1000. 9007199254740993 is 2^53 + 1, which a double would round to ...992, so it
    // shows that integers do not pass through one. Null gives empty text, and containers give
    // their JSON.
    const struct {
        const char* json;
        json::Type type;
        const char* text;
    } cases[] = {
        {"1234.5", json::Type::Number, "1234.5"},
        {"1234.50", json::Type::Number, "1234.5"},
        {"-0.1", json::Type::Number, "-0.1"},
        {"9007199254740993", json::Type::Number, "9007199254740993"}, // integers stay exact
        {"18446744073709551615", json::Type::Number, "18446744073709551615"},
        {"1e3", json::Type::Number, "1000"},
        {"true", json::Type::Boolean, "true"},
        {"false", json::Type::Boolean, "false"},
        {"null", json::Type::Null, ""},
        {R"("Sa\u00edda \/ x")", json::Type::String,
         "Sa\xC3\xAD"
         "da / x"},
        {R"({"a":[1,"b"]})", json::Type::Object, R"({"a":[1,"b"]})"},
    };
    for (const auto& c : cases) {
        const auto v = parsed(c.json);
        EXPECT_EQ(v.type(), c.type) << c.json;
        EXPECT_EQ(v.text(), c.text) << c.json;
    }
    const auto v = parsed(R"({"i":12,"f":1.5,"s":"x","b":true,"big":1e300})");
    EXPECT_EQ(v.find("i")->getInteger(), 12);
    // An empty optional means the value is a number but not a 64-bit integer, either because it
    // has a fraction or, like 1e300 below, because it is too large. Asking a value of another type
    // throws instead.
    EXPECT_EQ(v.find("f")->getInteger(), std::nullopt);
    EXPECT_DOUBLE_EQ(v.find("f")->getDouble(), 1.5);
    EXPECT_EQ(v.find("big")->getInteger(), std::nullopt);
    EXPECT_TRUE(v.find("b")->getBool());
    EXPECT_THROW((void)v.find("s")->getDouble(), json::TypeError);
    EXPECT_THROW((void)v.find("i")->getString(), json::TypeError);
    EXPECT_THROW((void)v.find("s")->element(0), json::TypeError);
    // Reading past the end of an array throws the same TypeError as reading an element of
    // something that is not an array.
    EXPECT_THROW((void)parsed("[1]").element(1), json::TypeError);
    EXPECT_TRUE(parsed("{}").isEmptyObject());
    EXPECT_FALSE(parsed("[]").isEmptyObject());
}

TEST(JsonReading, ValuesKeepTheirDocumentAlive) {
    // Declared outside the block so that it outlives doc. The read after the block works only if
    // the inner value itself holds on to the document.
    json::Value inner;
    {
        auto doc = json::parse(R"({"data":{"lista":[{"nome":"Tavessa"}]}})");
        inner = *doc->path("data.lista[0]");
    }
    EXPECT_EQ(inner.find("nome")->getString(), "Tavessa");
    std::string buffer = R"(["a","b"])";
    auto v = json::parseInPlace(buffer);
    // Overwrites the buffer with text of the same nine-byte length, so its storage can be reused
    // in place. A value still pointing into the caller's string would then read z's instead of
    // "b".
    buffer.assign("zzzzzzzzz");
    EXPECT_EQ(v->elements().at(1).getString(), "b");
}

TEST(JsonWriter, BodyFormatEscapes) {
    // Slashes are escaped, control characters and 7F use four uppercase hex digits rather than
    // short forms such as \n, and everything beyond ASCII is escaped too. Code points above FFFF
    // need a surrogate pair: U+1F6B2 less 10000 is F6B2, whose upper bits 3D give D83D and whose
    // low ten bits 2B2 give DEB2.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"plain", R"("plain")"},
        {"a/b", R"("a\/b")"},
        {"quote\" back\\", R"("quote\" back\\")"},
        {"tab\tnl\ncr\r", R"("tab\u0009nl\u000Acr\u000D")"},
        {"\x01\x1F\x7F", R"("\u0001\u001F\u007F")"},
        {"Corv\xC3\xA9lo", R"("Corv\u00E9lo")"},
        {"\xE2\x82\xAC", R"("\u20AC")"},
        {"\xF0\x9F\x9A\xB2", R"("\uD83D\uDEB2")"},
        {"bad\xFF", R"("bad\uFFFD")"},
    };
    for (const auto& c : cases) {
        std::string out;
        json::appendQuoted(out, c.in);
        EXPECT_EQ(out, c.out) << c.in;
        // What is written reads back to the same text (invalid bytes aside).
        if (std::string_view(c.in).find('\xFF') == std::string_view::npos) {
            EXPECT_EQ(parsed(out).getString(), c.in);
        }
    }
}

TEST(JsonWriter, StructureNumbersAndCopies) {
    json::Writer w;
    w.beginObject()
        .key("message")
        .value("")
        .key("n")
        .value(3)
        .key("f")
        .value(1234.5)
        .key("z")
        .value(-0.0)
        .key("ok")
        .value(true)
        .key("nada")
        .null()
        .key("data")
        .beginArray()
        .value(parsed(R"({"id":1,"nome":"S\u00e3o"})"))
        .beginArray()
        .endArray()
        .endArray()
        .endObject();
    // Closing the outermost object completes the document; this is checked before take() hands the
    // text over.
    EXPECT_TRUE(w.complete());
    EXPECT_EQ(
        w.take(),
        R"({"message":"","n":3,"f":1234.5,"z":0,"ok":true,"nada":null,"data":[{"id":1,"nome":"S\u00E3o"},[]]})");

    // The refused calls are a key outside an object, a value in an object with no key before it,
    // and an array end while an object is open. The same writer is used throughout, so a refused
    // call must leave it usable for the next.
    json::Writer bad;
    EXPECT_THROW(bad.key("x"), json::TypeError);
    bad.beginObject();
    EXPECT_THROW(bad.value(1), json::TypeError);
    EXPECT_THROW(bad.endArray(), json::TypeError);
    json::Writer twice;
    twice.value(1);
    // A document has one root value, so a second one is refused once the first is written.
    EXPECT_THROW(twice.value(2), json::TypeError);
}

TEST(JsonWriter, EveryNumberWrittenReadsBackAsTheSameValue) {
    // Values at the edges where a writer could wrongly go through an integer type:
    // 1.8446744073709552e19 is 2^64 and 9.223372036854775808e18 is 2^63, each one past its 64-bit
    // range, while 9.2233720368547748e18 is the largest double below 2^63. The largest and
    // smallest positive doubles are here too.
    const double cases[] = {1.8446744073709552e19,
                            -1.8446744073709552e19,
                            9.223372036854775808e18,
                            -9.223372036854775808e18,
                            9.2233720368547748e18,
                            1e19,
                            -1e19,
                            1e22,
                            1e300,
                            1.7976931348623157e308,
                            -1.7976931348623157e308,
                            5e-324,
                            0.1,
                            123456789012345678.0,
                            -4503599627370497.0};
    for (const double d : cases) {
        std::string text;
        json::appendNumber(text, d);
        const auto back = json::parse(text);
        ASSERT_TRUE(back.has_value()) << text;
        // Exact equality is intended: the written digits must identify the same double, so a
        // tolerance would hide lost precision.
        EXPECT_EQ(back->getDouble(), d) << text;
        // A parsed number written again keeps its value too.
        const auto again = json::parse(back->toJson());
        ASSERT_TRUE(again.has_value()) << back->toJson();
        EXPECT_EQ(again->getDouble(), d) << back->toJson();
    }
    std::string small;
    json::appendNumber(small, 4503599627370496.0);
    EXPECT_EQ(small, "4503599627370496"); // whole numbers within the integers stay digits
}

TEST(JsonReading, BorrowedValuesReadAsTheirOwningValues) {
    const auto v = parsed(R"({"id":7,"nome":"Ciclarte","preco":12.5,"ativo":false,"obs":null,)"
                          R"("big":18446744073709551615,"lista":[1,"b",{"c":2}]})");
    std::vector<json::MemberRef> members;
    // The leftover entry shows that members() replaces the vector's content. If it appended, there
    // would be eight entries against the seven of the owning list.
    members.push_back({"left over", {}});
    v.ref().members(members);
    const auto owning = v.members();
    ASSERT_EQ(members.size(), owning.size());
    for (std::size_t i = 0; i < members.size(); ++i) {
        EXPECT_EQ(members[i].name, owning[i].name);
        EXPECT_EQ(members[i].value.type(), owning[i].value.type()) << owning[i].name;
        EXPECT_EQ(members[i].value.text(), owning[i].value.text()) << owning[i].name;
        EXPECT_EQ(members[i].value.isInteger(), owning[i].value.isInteger()) << owning[i].name;
    }
    const json::ValueRef r = v.ref();
    EXPECT_EQ(r.find("id")->getInteger(), 7);
    EXPECT_EQ(r.find("big")->getInteger(), std::nullopt); // beyond 64-bit signed
    EXPECT_EQ(r.find("preco")->getInteger(), std::nullopt);
    EXPECT_DOUBLE_EQ(r.find("preco")->getDouble(), 12.5);
    EXPECT_EQ(r.find("nome")->getString(), "Ciclarte");
    EXPECT_FALSE(r.find("ativo")->getBool());
    EXPECT_TRUE(r.find("obs")->isNull());
    EXPECT_FALSE(r.find("missing"));
    // The wrong type throws, null included, whereas the number too large for the range above gave
    // an empty optional.
    EXPECT_THROW((void)r.find("nome")->getInteger(), json::TypeError);
    EXPECT_THROW((void)r.find("obs")->getInteger(), json::TypeError);
    EXPECT_THROW((void)r.find("id")->getString(), json::TypeError);

    std::vector<json::ValueRef> items;
    r.find("lista")->elements(items);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1].getString(), "b");
    EXPECT_EQ(items[2].toJson(), R"({"c":2})");
    r.find("nome")->elements(items); // not an array: emptied
    EXPECT_TRUE(items.empty());
    items[0].members(members);
    EXPECT_TRUE(members.empty());

    // A default-constructed reference belongs to no document, yet behaves as a null value: it can
    // be inspected and written, and typed reads throw.
    const json::ValueRef none;
    EXPECT_TRUE(none.isNull());
    EXPECT_EQ(none.text(), "");
    EXPECT_EQ(none.toJson(), "null");
    EXPECT_EQ(none.size(), 0u);
    EXPECT_THROW((void)none.getInteger(), json::TypeError);
}

// Every document keeps its own values: parsing more answers, small and large, one after
// another or while earlier ones are alive, leaves the earlier values as they were.
TEST(JsonReading, DocumentsStayIndependentAcrossParses) {
    // Builds an array of n records numbered from 0, with a comma before each but the first: n = 2
    // and "x" give [{"n":0,"w":"x"},{"n":1,"w":"x"}].
    auto bigArray = [](int n, const std::string& word) {
        std::string s = "[";
        for (int i = 0; i < n; ++i)
            s += (i ? ",{\"n\":" : "{\"n\":") + std::to_string(i) + ",\"w\":\"" + word + "\"}";
        return s + "]";
    };
    const auto small1 = parsed(R"({"a":"um"})");
    const auto large1 = parsed(bigArray(200000, "primeiro")); // several MB: parser not kept
    const auto small2 = parsed(R"({"a":"dois"})");
    const auto large2 = parsed(bigArray(1000, "segundo"));
    // The reads come only after all four parses, so storage reused by a later parse would show up
    // as changed values here.
    EXPECT_EQ(small1.find("a")->getString(), "um");
    EXPECT_EQ(small2.find("a")->getString(), "dois");
    ASSERT_EQ(large1.size(), 200000u);
    EXPECT_EQ(large1.element(199999).find("n")->getInteger(), 199999);
    EXPECT_EQ(large1.element(12345).find("w")->getString(), "primeiro");
    EXPECT_EQ(large2.element(999).find("w")->getString(), "segundo");
}

// Members read with their content for loaders, and arrays walked by a cursor, agree with the
// typed reads of the same values.
TEST(JsonReading, ScalarMembersAndElementCursorAgreeWithTypedReads) {
    // The four elements are an object with each kind of member, one holding an empty string, an
    // empty object, and a string that is no object at all. The steps below refer to them by
    // position, from walked[0] to walked[3].
    const auto v = parsed(R"([{"id":7,"nome":"Ciclarte","preco":12.5,"ativo":true,"obs":null,)"
                          R"("big":18446744073709551615,"neg":-9223372036854775808,"lista":[1],"o":{}},)"
                          R"({"nome":""},{},"texto"])");
    std::vector<json::ScalarMember> members(20); // left over content is replaced
    std::vector<json::ValueRef> walked;
    // current() is valid only while atEnd() is false, so the end is tested before each read,
    // including the first.
    for (json::ElementCursor c(v.ref()); !c.atEnd(); c.next())
        walked.push_back(c.current());
    std::vector<json::ValueRef> listed;
    v.ref().elements(listed);
    ASSERT_EQ(walked.size(), listed.size());
    for (std::size_t i = 0; i < walked.size(); ++i)
        EXPECT_EQ(walked[i].toJson(), listed[i].toJson());

    walked[0].scalarMembers(members);
    std::vector<json::MemberRef> refs;
    walked[0].members(refs);
    ASSERT_EQ(members.size(), refs.size());
    for (std::size_t i = 0; i < refs.size(); ++i) {
        const json::ScalarMember& m = members[i];
        const json::ValueRef& r = refs[i].value;
        EXPECT_EQ(m.name, refs[i].name);
        EXPECT_EQ(m.type, r.type()) << m.name;
        if (r.isString()) {
            EXPECT_EQ(m.string, r.getString());
        }
        if (r.isBool()) {
            EXPECT_EQ(m.boolean, r.getBool());
        }
        if (r.isNumber()) {
            // The double is filled in for every number, integer or not. The integer field is
            // compared only when isInteger is set: 18446744073709551615 is too large for it, while
            // -9223372036854775808 is the lowest value that still fits.
            EXPECT_EQ(m.number, r.getDouble()) << m.name;
            EXPECT_EQ(m.isInteger, r.getInteger().has_value()) << m.name;
            if (m.isInteger) {
                EXPECT_EQ(m.integer, *r.getInteger()) << m.name;
            }
        }
    }
    // The vector still holds the nine members of the first record, so a size of one shows that it
    // shrinks on reuse.
    walked[1].scalarMembers(members);
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0].type, json::Type::String);
    EXPECT_EQ(members[0].string, "");
    walked[2].scalarMembers(members);
    EXPECT_TRUE(members.empty());
    // Filled again because the previous step left it empty. Otherwise a call that did nothing for
    // a non-object would pass too.
    members.resize(3);
    walked[3].scalarMembers(members); // not an object
    EXPECT_TRUE(members.empty());

    json::ElementCursor none(walked[3]); // not an array: no elements
    EXPECT_TRUE(none.atEnd());
    // Reading a cursor at its end throws rather than returning a null value.
    EXPECT_THROW((void)none.current(), json::TypeError);
    json::ElementCursor empty(walked[2]);
    EXPECT_TRUE(empty.atEnd());
    // share() is called on the owning value, with a reference taken from that same document, and
    // gives back a handle with the usual lookups.
    const auto records = v.share(walked[0]);
    EXPECT_EQ(records.find("nome")->getString(), "Ciclarte") << "a shared handle reads as the borrowed value";
}

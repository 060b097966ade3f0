// Where records' strings stand in the answer text they were parsed from: a position is given
// only where the bytes are exactly the string's value, and a record that cannot be followed
// gives none from there on without losing the records after it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/json/StringPositions.h"

namespace sorvane::json {
namespace {

constexpr std::uint32_t kNone = StringPositions::kNone;

// The strings each record's members are found as, in member order: the text at the position
// (up to the next quote) or "-" for no position.
std::vector<std::vector<std::string>> foundStrings(const std::string& answer, const char* rowsPath) {
    auto text = std::make_shared<std::string>(answer);
    const std::optional<Value> root = parseKept(text);
    EXPECT_TRUE(root);
    if (!root) return {};
    EXPECT_EQ(root->keptText().get(), text.get()) << "the document keeps the very text";
    const std::optional<Value> rows = root->path(rowsPath);
    EXPECT_TRUE(rows);
    StringPositions positions(root->keptText());
    std::vector<ScalarMember> members;
    std::vector<std::vector<std::string>> out;
    for (ElementCursor c(rows->ref()); !c.atEnd(); c.next()) {
        c.current().scalarMembers(members);
        const std::vector<std::uint32_t>& at = positions.of(members);
        EXPECT_EQ(at.size(), members.size());
        std::vector<std::string> row;
        for (std::size_t i = 0; i < at.size(); ++i) {
            if (at[i] == kNone) {
                row.push_back("-");
                continue;
            }
            const std::size_t end = text->find('"', at[i]);
            row.push_back(text->substr(at[i], end - at[i]));
            EXPECT_EQ(row.back(), members[i].string) << "a position always holds the value itself";
        }
        out.push_back(row);
    }
    return out;
}

using Rows = std::vector<std::vector<std::string>>;

TEST(StringPositionsTest, FindsUnescapedStringsRecordAfterRecord) {
    // The envelope's strings come first; a value equal to a member name is no trap.
    const std::string answer =
        R"({"success":true,"message":"nome","data":{"itens":[)"
        R"({"id":1,"nome":"PNEU ARO 18","cor":"id","preco":"1,50","ok":true,"x":null},)"
        R"({"id":2,"nome":"","cor":"AZUL","preco":"12,00","ok":false,"x":null}]}})";
    EXPECT_EQ(foundStrings(answer, "data.itens"),
              (Rows{{"-", "PNEU ARO 18", "id", "1,50", "-", "-"}, {"-", "", "AZUL", "12,00", "-", "-"}}));
}

TEST(StringPositionsTest, EscapesAndLayoutsThatCannotBeFollowed) {
    struct Case {
        const char* what;
        std::string answer;
        Rows expected;
    } cases[] = {
        {"an escaped value has no position; the members after it still do",
         R"({"d":[{"a":"S\u00e3o Paulo","b":"x\"y","c":"ok"},{"a":"Rio","b":"z","c":"fim"}]})",
         {{"-", "-", "ok"}, {"Rio", "z", "fim"}}},
        {"blanks around names, colons and commas",
         "{\"d\":[ {\n  \"a\" : \"um\" ,\t\"n\" : 12.5e1 ,\r\n \"b\":\"dois\" } ,\n "
         "{\"a\":\"tres\",\"n\":-0,\"b\":\"\"}\n]}",
         {{"um", "-", "dois"}, {"tres", "-", ""}}},
        {"nested values are passed over, strings with brackets and quotes in them too",
         R"({"d":[{"a":"x","o":{"a":"y","b":["q}","\"]"]},"b":"after"},{"a":"z","o":[],"b":"w"},{"a":"k","b":"m"}]})",
         {{"x", "-", "after"}, {"z", "-", "w"}, {"k", "m"}}},
        {"an escaped name is passed over",
         R"({"d":[{"a":"x","n\u00e3o":"y","b":"z"},{"a":"p","n\u00e3o":"q","b":"r"}]})",
         {{"x", "y", "z"}, {"p", "q", "r"}}},
        {"a record whose first name is escaped gives nothing; the next is found again",
         R"({"d":[{"n\u00e3o":"a","b":"c"},{"x":"y"}]})",
         {{"-", "-"}, {"y"}}},
        {"numbers, true, false and null written in every form are passed over to the next member",
         R"({"d":[{"n":0,"a":"p","t":true,"b":"q","f":false,"c":"r","z":null,"e":"s"},)"
         R"({"n":-0,"a":"t","n2":1E2,"b":"u","n3":-12,"c":"v","n4":18446744073709551615,"e":"w"},)"
         R"({"n":-9223372036854775808,"a":"x","n2":10.0,"b":"y","n3":9999999999,"c":"z","n4":1e-7,"e":"k"}]})",
         {{"-", "p", "-", "q", "-", "r", "-", "s"},
          {"-", "t", "-", "u", "-", "v", "-", "w"},
          {"-", "x", "-", "y", "-", "z", "-", "k"}}},
        {"a repeated name: each member in its place", R"({"d":[{"a":"1","a":"2"}]})", {{"1", "2"}}},
        {"records with no members and records of other layouts",
         R"({"d":[{},{"a":"x"},{"b":"y","a":"w"},{}]})",
         {{}, {"x"}, {"y", "w"}, {}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(foundStrings(c.answer, "d"), c.expected) << c.what;
}

TEST(StringPositionsTest, InvalidBytesAndTextsNotKept) {
    // Invalid UTF-8 is read as U+FFFD, which the text does not hold: no position there.
    std::string answer = "{\"d\":[{\"a\":\"x\xff\",\"b\":\"ok\"}]}";
    EXPECT_EQ(foundStrings(answer, "d"), (Rows{{"-", "ok"}}));

    // Values parsed without keeping their text give no positions.
    const std::optional<Value> root = parse(R"([{"a":"x"}])");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->keptText(), nullptr);
    StringPositions none(root->keptText());
    std::vector<ScalarMember> members;
    root->element(0).ref().scalarMembers(members);
    EXPECT_EQ(none.of(members), std::vector<std::uint32_t>{kNone});
}

} // namespace
} // namespace sorvane::json

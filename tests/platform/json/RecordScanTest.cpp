// The one-pass scan of an answer's records: every record reaches the reader with the members a
// parse of the same text gives, strings where they stand in the text, and the rest of the
// answer parsed with the array emptied; anything outside the plain form is left to the whole
// parse (no result), never read differently.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/json/RecordScan.h"
#include "platform/json/StringPositions.h"

namespace sorvane::json {
namespace {

// A reader that keeps what it is given, as texts to compare.
class Recorder : public RecordReader {
public:
    void begin(const std::shared_ptr<const std::string>& text, std::size_t at,
               const std::vector<ScalarMember>& members) override {
        text_ = text;
        began = true;
        EXPECT_EQ((*text)[at], '[');
        for (const ScalarMember& m : members)
            before.push_back(describe(m));
    }
    bool take(const ScannedRecord& r) override {
        EXPECT_EQ(r.members.size(), r.positions.size());
        std::vector<std::string> row;
        for (std::size_t i = 0; i < r.members.size(); ++i) {
            row.push_back(describe(r.members[i]));
            if (r.positions[i] != StringPositions::kNone) {
                // A position holds the value itself, followed by its closing quote.
                EXPECT_EQ(text_->substr(r.positions[i], r.members[i].string.size()), r.members[i].string);
                EXPECT_EQ((*text_)[r.positions[i] + r.members[i].string.size()], '"');
                row.back() += " @";
            }
        }
        rows.push_back(row);
        sameNames.push_back(r.sameNames);
        EXPECT_LE(r.after, text_->size());
        return refuseAt < 0 || static_cast<int>(rows.size()) <= refuseAt;
    }

    static std::string describe(const ScalarMember& m) {
        std::string d = std::string(m.name) + "=";
        switch (m.type) {
        case Type::String:
            return d + "'" + std::string(m.string) + "'";
        case Type::Number:
            if (m.isInteger) return d + "int " + std::to_string(m.integer);
            appendNumber(d, m.number);
            return d;
        case Type::Boolean:
            return d + (m.boolean ? "true" : "false");
        case Type::Null:
            return d + "null";
        default:
            return d + std::string(typeName(m.type));
        }
    }

    bool began = false;
    std::vector<std::string> before; // the top members ahead of the records
    int refuseAt = -1;               // records taken before take says no
    std::vector<std::vector<std::string>> rows;
    std::vector<bool> sameNames;

private:
    std::shared_ptr<const std::string> text_;
};

// The records as a parse of the same text gives them, described as the recorder does (without
// positions).
std::vector<std::vector<std::string>> parsedRecords(const std::string& text, const std::string& rowsPath) {
    const std::optional<Value> root = parse(text);
    EXPECT_TRUE(root) << text;
    std::vector<std::vector<std::string>> rows;
    if (!root) return rows;
    std::vector<ScalarMember> members;
    for (ElementCursor c(root->path(rowsPath)->ref()); !c.atEnd(); c.next()) {
        c.current().scalarMembers(members);
        std::vector<std::string> row;
        for (const ScalarMember& m : members)
            row.push_back(Recorder::describe(m));
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::vector<std::string>> withoutPositions(std::vector<std::vector<std::string>> rows) {
    for (auto& row : rows)
        for (std::string& m : row)
            if (m.size() > 2 && m.compare(m.size() - 2, 2, " @") == 0) m.resize(m.size() - 2);
    return rows;
}

std::optional<Value> scan(const std::string& text, const std::vector<std::string>& path, Recorder& r) {
    return scanRecords(std::make_shared<const std::string>(text), path, r);
}

TEST(RecordScanTest, EveryRecordAsTheParseGivesItAndTheRestOfTheAnswerParsed) {
    // Blanks everywhere, escapes of every kind, UTF-8 written directly, every kind of scalar,
    // an empty record and a record laid out otherwise; envelope members before and after.
    const std::string text =
        "{ \"success\" : true, \"data\" : { \"outros\":[1,{\"a\":[]}], \"itens\" : [\n"
        R"( {"id":1, "nome":"PNEU ARO 18", "preco":"1,50", "ok":true, "x":null},)"
        R"( {"id":-2, "nome":"Pe\u00e7a \"A\" \\ \/ \t\n", "preco":"", "ok":false, "x":12.5},)"
        R"( {"id":3, "nome":"Peça 😀 \ud83d\ude00", "preco":"-7", "ok":true, "x":-1.5e-3},)"
        R"( {},)"
        R"( {"n\u00famero":4, "id":5, "x":1E2} )"
        "\n] } , \"count\" : 5 }";
    Recorder r;
    const std::optional<Value> rest = scan(text, {"data", "itens"}, r);
    ASSERT_TRUE(rest);
    EXPECT_TRUE(r.began);
    EXPECT_EQ(withoutPositions(r.rows), parsedRecords(text, "data.itens"));
    // Strings written without escapes stand in the text; the others are decoded elsewhere.
    EXPECT_EQ(r.rows[0][1], "nome='PNEU ARO 18' @");
    EXPECT_EQ(r.rows[1][1], "nome='Peça \"A\" \\ / \t\n'");
    EXPECT_EQ(r.rows[1][2], "preco='' @");
    EXPECT_EQ(r.rows[2][1], "nome='Peça 😀 😀'");
    EXPECT_EQ(r.rows[4][0], "número=int 4");
    EXPECT_EQ(r.sameNames, (std::vector<bool>{false, true, true, false, false}));
    EXPECT_EQ(rest->toJson(), R"({"success":true,"data":{"outros":[1,{"a":[]}],"itens":[]},"count":5})");
    EXPECT_EQ(r.before, std::vector<std::string>{"success=true"}) << "only top members ahead of the records";
}

TEST(RecordScanTest, TheMembersAheadOfTheRecordsAndTheRoomTheyGive) {
    Recorder r;
    ASSERT_TRUE(scan(R"({"success":true,"status":200,"count":3,"message":"ok","esc":"\u00e7","obj":{"a":1},)"
                     R"("x":-1.5,"n":null,"data":{"r":[]}})",
                     {"data", "r"}, r));
    EXPECT_EQ(r.before, (std::vector<std::string>{"success=true", "status=int 200", "count=int 3", "message='ok'",
                                                  "x=-1.5", "n=null"}));
    // 256 records of 10 bytes after the array's place at 100, in a text of 10 100 bytes: about 1 000.
    const auto room = [](std::vector<ScalarMember> before) {
        RecordRoom rr;
        rr.begin(10100, 100, before, "count");
        return std::pair(rr.roomAfter(RecordRoom::kSample - 1, 2650), rr.roomAfter(RecordRoom::kSample, 2660));
    };
    const auto count = [](std::int64_t n) {
        ScalarMember m;
        m.name = "count";
        m.type = Type::Number;
        m.isInteger = true;
        m.integer = n;
        return std::vector<ScalarMember>{m};
    };
    EXPECT_EQ(room({}), std::pair(0, 1051)) << "no count: the estimate and a little more";
    EXPECT_EQ(room(count(1200)), std::pair(0, 1200)) << "a plausible count is taken";
    EXPECT_EQ(room(count(2001)), std::pair(0, 1051)) << "a count beyond twice the estimate is not";
    EXPECT_EQ(room(count(100)), std::pair(0, 1051)) << "nor one below the records already read";
}

TEST(RecordScanTest, PathsAndArraysOfEveryLength) {
    Recorder first;
    // An empty name is the object's first member; the first of two equal names counts.
    const std::string text = R"({"data":{"vendas":[{"a":1}],"vendas":[{"a":2},{"a":3}]},"data":{"x":[]}})";
    ASSERT_TRUE(scan(text, {"data", ""}, first));
    EXPECT_EQ(first.rows, (std::vector<std::vector<std::string>>{{"a=int 1"}}));
    Recorder named;
    ASSERT_TRUE(scan(text, {"data", "vendas"}, named));
    EXPECT_EQ(named.rows, first.rows);

    Recorder empty;
    const std::optional<Value> rest = scan(R"({"data":{"r":[ ]}})", {"data", "r"}, empty);
    ASSERT_TRUE(rest);
    EXPECT_TRUE(empty.began);
    EXPECT_TRUE(empty.rows.empty());
    EXPECT_EQ(rest->toJson(), R"({"data":{"r":[]}})");
}

TEST(RecordScanTest, WhatIsNotThePlainFormIsLeftToTheWholeParse) {
    const auto wrap = [](const std::string& records) {
        return R"({"success":true,"data":{"r":[{"id":1,"t":"a"},)" + records + "]}}";
    };
    struct Case {
        const char* what;
        std::string text;
    };
    const std::vector<Case> cases{
        {"a nested object", wrap(R"({"id":2,"t":{}})")},
        {"a nested array", wrap(R"({"id":2,"t":[1]})")},
        {"a record that is no object", wrap("7")},
        {"invalid UTF-8 (the parse mends it)", wrap("{\"id\":2,\"t\":\"a\xC3(\"}")},
        {"an overlong UTF-8 form", wrap("{\"id\":2,\"t\":\"\xC0\xAF\"}")},
        {"a UTF-8 surrogate", wrap("{\"id\":2,\"t\":\"\xED\xA0\x80\"}")},
        {"a control byte in a string", wrap("{\"id\":2,\"t\":\"a\tb\"}")},
        {"a lone surrogate escape", wrap(R"({"id":2,"t":"\ud800"})")},
        {"an unknown escape", wrap(R"({"id":2,"t":"\x"})")},
        {"a short unicode escape", wrap(R"({"id":2,"t":"\u00e"})")},
        {"a leading zero", wrap(R"({"id":02,"t":"a"})")},
        {"minus zero", wrap(R"({"id":-0,"t":"a"})")},
        {"an integer of 19 digits", wrap(R"({"id":1234567890123456789,"t":"a"})")},
        {"a number beyond the doubles", wrap(R"({"id":1e400,"t":"a"})")},
        {"a number below the doubles", wrap(R"({"id":1e-400,"t":"a"})")},
        {"a fraction without digits", wrap(R"({"id":1.,"t":"a"})")},
        {"a word that is no literal", wrap(R"({"id":nul,"t":"a"})")},
        {"a missing comma", wrap(R"({"id":2 "t":"a"})")},
        {"a trailing comma", wrap(R"({"id":2,"t":"a"},)")},
        {"a truncated text", R"({"success":true,"data":{"r":[{"id":1,"t":"a"})"},
        {"no such member", R"({"success":true,"data":{"s":[]}})"},
        {"not an array", R"({"success":true,"data":{"r":{}}})"},
        {"no object on the way", R"({"success":true,"data":[]})"},
        {"bad JSON around the records", R"({"a":[1,2},"data":{"r":[{"id":1}]}})"},
        {"content after the answer", R"({"data":{"r":[{"id":1}]}} x)"},
        {"invalid UTF-8 around the records", "{\"m\":\"\xFF\",\"data\":{\"r\":[{\"id\":1}]}}"},
        {"not an object at the top", R"([{"data":{"r":[]}}])"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        Recorder r;
        EXPECT_FALSE(scan(c.text, {"data", "r"}, r)) << c.what;
    }
    // A reader that refuses a record ends the scan there.
    Recorder refusing;
    refusing.refuseAt = 1;
    EXPECT_FALSE(scan(wrap(R"({"id":2,"t":"b"},{"id":3,"t":"c"})"), {"data", "r"}, refusing));
    EXPECT_EQ(refusing.rows.size(), 2u);
}

} // namespace
} // namespace sorvane::json

/*
 * Checks that filling an in-memory table through its bulk loader gives the same stored values,
 * nulls and error messages as setting fields one at a time. Helper functions run one text through
 * either route into a fresh table and reduce the result to a comparable outcome. The later tests
 * cover the row cycle of begin, set and end or drop, replacing rows, taking rows from another
 * table, and texts that refer into a shared source string. Loaders mostly sit in their own block,
 * because the load is completed when the loader is destroyed and the table is read after that. The
 * conversions read installed regional settings, so tests that depend on them install the settings
 * first.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/format/RegionalSettings.h"
#include "platform/memtable/TMemTable.h"

using namespace sorvane;
using namespace std::chrono;

namespace {

// The order matters: the tests address these fields by bare index, so 0 is the float, 1 the date,
// 2 the integer, 3 the text cut at 5 characters, 4 the time and 5 the date-time. Moving or
// inserting a field silently changes what they test.
std::vector<TFieldDef> loaderFields() {
    return {{"Valor", TFieldType::Float},    {"Data", TFieldType::Date}, {"Qtd", TFieldType::Integer},
            {"Nome", TFieldType::String, 5}, {"Hora", TFieldType::Time}, {"Quando", TFieldType::DateTime}};
}

// What one value becomes in a field: null, the stored value in its text form (exact for
// floats), or the error message.
struct Outcome {
    bool isNull = false;
    std::string value;
    // When this is set, the other two members keep their defaults, so two refusals compare equal
    // only if their messages match word for word.
    std::string error;
    bool operator==(const Outcome&) const = default;
};

// Reads row 0, the single row the helpers store. A float is given as the decimal form of its 64
// bits, so a difference in the last bit shows, as does the sign of zero: 0 gives "0" while -0
// gives "9223372036854775808".
std::string exactText(const TMemTable& t, int field) {
    if (t.fieldDef(field).type == TFieldType::Float) {
        const double v = t.floatAt(0, field);
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return std::to_string(bits);
    }
    return t.stringAt(0, field);
}

// The reference side of the comparison. A refused text returns before post, leaving the appended
// row unposted in a table that is then thrown away.
Outcome throughSetter(int field, std::string_view text) {
    TMemTable t(loaderFields());
    Outcome o;
    t.append();
    try {
        t.setString(field, text);
    } catch (const EMemTableError& e) {
        o.error = e.what();
        return o;
    }
    t.post();
    o.isNull = t.isNullAt(0, field);
    o.value = exactText(t, field);
    return o;
}

// plainFirst: the text offered to setPlainText first, as loads with their own refusals do;
// setString takes what it declines.
Outcome throughLoader(int field, std::string_view text, bool plainFirst = false) {
    TMemTable t(loaderFields());
    Outcome o;
    {
        // The inner block destroys the loader before the table is read below; until then the load
        // is not complete.
        TMemTableLoader loader(t);
        loader.beginRow();
        try {
            // The short circuit keeps the two routes apart: without plainFirst, setPlainText is
            // not called at all, and with it setString runs only when setPlainText returns false.
            if (!plainFirst || !loader.setPlainText(field, text)) loader.setString(field, text);
        } catch (const EMemTableError& e) {
            o.error = e.what();
        }
        // A refused row is left open on purpose, so that the loader's destructor has to discard
        // it.
        if (o.error.empty()) loader.endRow();
    }
    if (!o.error.empty()) {
        EXPECT_EQ(t.storedRowCount(), 0) << "a row not ended is dropped";
        return o;
    }
    o.isNull = t.isNullAt(0, field);
    o.value = exactText(t, field);
    return o;
}

// Swaps the roles of comma and point and changes the date order, so a text such as "1234,56" or
// "19/09/2019" meets different rules than under the Brazilian settings.
RegionalSettings isoLike() {
    RegionalSettings rs;
    rs.decimalSeparator = ".";
    rs.thousandSeparator = ",";
    rs.dateSeparator = "-";
    rs.shortDateFormat = "yyyy-MM-dd";
    return rs;
}

// The loader's quick forms of common texts must give exactly what the setters give,
// including the refusals, under any regional settings.
TEST(MemTableLoader, ConvertsTextsExactlyAsTheSetters) {
    // Some entries sit on limits: 9007199254740993 is 2^53 + 1, which a double cannot hold
    // exactly; "ção" is 3 characters in 5 bytes, against a field size of 5; and the last text ends
    // in the first byte of an unfinished UTF-8 character.
    const std::vector<std::string> texts = {
        // decimals in the quick form and around it
        "1234,56", "-0,5", "+7", "-0", "0", "12,", "0,1", "0,3", "123456789012345", "1234567890123,45",
        "1234567890123456", "9007199254740993", "0,000000000000001", "1.234,56", " 12,5", "12,5 ", ",5", "-",
        "+", "1e3", "1,5e-2", "12.5", "1,2,3", "--1", "abc", "", "   ", "00012,50",
        // dates in the quick form and around it
        "19/09/2019", "01/01/0000", "29/02/2019", "29/02/2020", "31/04/2019", "00/01/2019", "01/13/2019",
        "1/9/2019", "19/09/19", "19-09-2019", "19/09/2019 ", "19/09/201x", "2019-09-19", "2019-02-30",
        "99/99/9999", "19/09/20190", "1/09/2019", "18/9/2019", " 1/09/2019", "1/09/2019 ", "1//2019", "1/09/",
        "/09/2019", "1/09/2019/", "1-09/2019", "123/09/2019", "1/09/12345",
        // times and date-times go through the general parsers
        "10:20:30", "23:59", "25:61", "19/09/2019 10:20",
        // texts for the sized text field
        "ABCDE", "ABCDEF", "ção", "çãoçãoção", "a", "ABCD\xC3"};
    for (const RegionalSettings& rs : {RegionalSettings::brazilian(), isoLike()}) {
        installRegionalSettings(rs);
        // Each text goes to each field, not just the one it was written for, so refusals such as
        // "abc" in a date or integer field are compared too.
        for (int field = 0; field < static_cast<int>(loaderFields().size()); ++field)
            for (const std::string& text : texts)
                for (const bool plainFirst : {false, true})
                    EXPECT_EQ(throughLoader(field, text, plainFirst), throughSetter(field, text))
                        << "field " << loaderFields()[static_cast<std::size_t>(field)].name << ", text '"
                        << text << "', decimal separator '" << rs.decimalSeparator << "'"
                        << (plainFirst ? ", plain form first" : "");
    }
    // The settings outlive the test, so the Brazilian ones are put back for whatever runs next.
    // The checks above use EXPECT, which lets a failed comparison still reach this line.
    installRegionalSettings(RegionalSettings::brazilian());
}

TEST(MemTableLoader, DecimalTextsRoundAsTheGeneralParse) {
    installRegionalSettings(RegionalSettings::brazilian());
    // The fixed seed repeats the same texts on each run with a given library, so a failure can be
    // reproduced.
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> digitCount(1, 17), digit(0, 9), fractionAt(0, 17), sign(0, 3);
    for (int i = 0; i < 3000; ++i) {
        std::string text = sign(rng) == 0 ? "-" : "";
        const int n = digitCount(rng), at = fractionAt(rng);
        for (int k = 0; k < n; ++k) {
            // The comma goes in before digit number at, counted from 0: digits 12345 with at = 2
            // give "12,345". With at = 0, or at not below n, the text stays a whole number, so no
            // text starts or ends with a comma.
            if (k == at && k > 0) text += ',';
            text += static_cast<char>('0' + digit(rng));
        }
        const Outcome expected = throughSetter(0, text);
        ASSERT_EQ(throughLoader(0, text), expected) << text;
        ASSERT_EQ(throughLoader(0, text, true), expected) << text << ", plain form first";
    }
}

struct ChangeCounter : TMemTableListener {
    int changes = 0;
    void tableChanged(TMemTable&) override { ++changes; }
};

TEST(MemTableLoader, RowsFieldsNotSetAndRowsNotEnded) {
    installRegionalSettings(RegionalSettings::brazilian());
    TMemTable t(loaderFields());
    ChangeCounter counter;
    t.addListener(&counter);
    {
        TMemTableLoader loader(t);
        loader.beginRow();
        loader.setString(3, "XY");
        loader.setInteger(2, 7);
        // Integer field 2 receives 7 and then 8, and text field 3 is also set twice; the last call
        // wins, and the final text is cut to "ABCDE".
        loader.setInteger(2, 8); // set again: replaces
        loader.setString(3, "ABCDEFGH");
        loader.endRow();
        loader.beginRow();
        loader.setFloat(0, 2.5);
        // Null is not final either: the integer set next replaces it, and the row ends with 3.0 in
        // field 0.
        loader.setNull(0);
        loader.setInteger(0, 3); // an integer into a float field
        loader.setFloat(2, 4.0); // a whole float into an integer field
        loader.endRow();
        loader.beginRow();
        loader.setString(3, "LOST");
        loader.beginRow(); // the row begun before is dropped
        loader.setString(1, "01/02/2019");
        loader.endRow();
        loader.beginRow();
        loader.setString(3, "LOST TOO");
        // A refused value throws but does not end the row, which is still open with its text set
        // when the block closes.
        EXPECT_THROW(loader.setString(2, "x"), EFieldConvertError);
        EXPECT_THROW(loader.setString(99, "x"), EMemTableError);
        EXPECT_EQ(counter.changes, 0) << "nothing is told before the load ends";
    } // the row being filled is dropped
    EXPECT_EQ(counter.changes, 1);
    ASSERT_EQ(t.storedRowCount(), 3);
    EXPECT_FALSE(t.inserting());
    // Row ids count from 0 and the dropped rows use none up: five rows were begun, three were
    // ended, and the last of those has id 2.
    EXPECT_EQ(t.currentRowId(), 2) << "the last row posted is current";
    EXPECT_EQ(t.integerAt(0, 2), 8);
    EXPECT_EQ(t.stringAt(0, 3), "ABCDE");
    EXPECT_TRUE(t.isNullAt(0, 0));
    EXPECT_TRUE(t.isNullAt(0, 1));
    EXPECT_EQ(t.floatAt(1, 0), 3.0);
    EXPECT_EQ(t.integerAt(1, 2), 4);
    EXPECT_TRUE(t.isNullAt(1, 3));
    EXPECT_EQ(t.stringAt(1, 3), "");
    EXPECT_EQ(t.dateAt(2, 1), 2019y / February / 1d);
    // The text "LOST" belonged to the dropped row begun just before this one, and must not show
    // through in a field this row did not set.
    EXPECT_TRUE(t.isNullAt(2, 3));
    // The table goes on as usual after a load.
    t.append();
    t.setString(3, "NEXT");
    t.post();
    EXPECT_EQ(t.stringAt(3, 3), "NEXT");
    EXPECT_EQ(t.stringAt(2, 3), "");
    // The counter is declared after the table and so is destroyed first; without this the table
    // would be left holding a pointer to a dead listener.
    t.removeListener(&counter);
}

TEST(MemTableLoader, ReplacingRowsReusesStorageWithoutOldValues) {
    installRegionalSettings(RegionalSettings::brazilian());
    TMemTable t({{"ID", TFieldType::Integer}, {"Texto", TFieldType::String}, {"Valor", TFieldType::Float}});
    const auto load = [&](int rows, const std::string& prefix) {
        t.reserveRows(rows);
        // The second argument makes the load replace the table's rows instead of adding to them.
        TMemTableLoader loader(t, true);
        for (int i = 0; i < rows; ++i) {
            loader.beginRow();
            loader.setInteger(0, i);
            loader.setString(1, prefix + std::to_string(i));
            if (i % 2) loader.setFloat(2, i * 0.5);
            loader.endRow();
            // Reserves again in the middle of a load, with eleven rows already ended. Only the
            // load of 5000 gets here, as the load of 3 stops at i = 2.
            if (i == 10) t.reserveRows(rows);
        }
    };
    load(5000, std::string(100, 'x'));
    ASSERT_EQ(t.storedRowCount(), 5000);
    t.setIndexFieldNames("ID:D");
    load(3, "novo ");
    ASSERT_EQ(t.recordCount(), 3) << "the old rows are gone";
    EXPECT_EQ(t.indexFieldNames(), "ID:D") << "the sort stays";
    t.first();
    // IDs 0 to 2 sorted descending put 2 first, while integerAt and stringAt below address rows in
    // the order they were loaded, whatever the sort.
    EXPECT_EQ(t.asInteger(0), 2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(t.integerAt(i, 0), i);
        EXPECT_EQ(t.stringAt(i, 1), "novo " + std::to_string(i));
        EXPECT_EQ(t.isNullAt(i, 2), i % 2 == 0);
    }
    TMemTableLoader again(t, true);
    // finish completes the load while the loader is still in scope. A replacing load with no rows
    // leaves the table empty.
    again.finish();
    EXPECT_EQ(t.storedRowCount(), 0);
    EXPECT_TRUE(t.eof());
}

// Texts a load takes from a kept answer text: referred to there only where the text really
// stands followed by its closing quote, otherwise copied; either way the table reads the value
// set, and the table keeps the text alive.
TEST(MemTableLoader, TextsReferToTheSourceOnlyWhereTheyStandThere) {
    installRegionalSettings(RegionalSettings::brazilian());
    auto source = std::make_shared<const std::string>(
        R"({"a":"PNEU ARO","b":"x\"y","c":"LONGO","d":"1,5","e":"a","f":"b","g":"ÇÃO","h":"AÇÃOS"})");
    // Gives the byte offset of the first occurrence, so a short text needs some of what follows it
    // to land on the right string: a","f finds the value of "e", not an earlier letter a.
    const auto at = [&](std::string_view bytes) { return static_cast<std::uint32_t>(source->find(bytes)); };
    struct Case {
        const char* what;
        int field; // 0 Nome (no size), 1 Curto (3 characters), 2 Valor (Float)
        std::string text;
        std::uint32_t position;
        std::string stored; // as stringAt reads it; "" for null
    } cases[] = {
        {"where it stands", 0, "PNEU ARO", at("PNEU ARO"), "PNEU ARO"},
        {"a prefix of the string there, no quote after it", 0, "PNEU", at("PNEU ARO"), "PNEU"},
        {"other bytes there", 0, "PNEU ARX", at("PNEU ARO"), "PNEU ARX"},
        {"a quote in the text, the bytes matching across two strings", 0, R"(a","f":"b)", at(R"(a","f)"),
         R"(a","f":"b)"},
        {"the same, shorter than a word", 0, R"(a","f)", at(R"(a","f)"), R"(a","f)"},
        {"no position", 0, "LONGO", 0xFFFF'FFFFu, "LONGO"},
        {"past the end", 0, "LONGO", static_cast<std::uint32_t>(source->size()), "LONGO"},
        {"cut to the field's size", 1, "LONGO", at("LONGO"), "LON"},
        {"fits the size", 1, "a", at("a\",\"f"), "a"},
        {"more bytes than the size, as many characters", 1, "ÇÃO", at("ÇÃO"), "ÇÃO"},
        {"cut between characters, not inside one", 1, "AÇÃOS", at("AÇÃOS"), "AÇÃ"},
        {"empty: null", 0, "", at("a\",\"f"), ""},
        {"a number field reads the text", 2, "1,5", at("1,5"), "1,5"},
    };
    TMemTable t(
        {{"Nome", TFieldType::String}, {"Curto", TFieldType::String, 3}, {"Valor", TFieldType::Float}});
    {
        TMemTableLoader loader(t, true);
        loader.referTo(source);
        for (const Case& c : cases) {
            // Each case has its own row, so the row number is also the index into cases when the
            // results are read back.
            loader.beginRow();
            loader.setSourceString(c.field, c.text, c.position);
            loader.endRow();
        }
    }
    // The loader is already gone and the weak pointer owns nothing, so once source is reset only
    // the table can be keeping the text alive.
    const std::weak_ptr<const std::string> kept = source;
    source.reset();
    ASSERT_FALSE(kept.expired()) << "the table keeps the text it refers to";
    ASSERT_EQ(t.storedRowCount(), static_cast<int>(std::size(cases)));
    for (int r = 0; r < t.storedRowCount(); ++r) {
        const Case& c = cases[r];
        EXPECT_EQ(t.stringAt(r, c.field), c.stored) << c.what;
        EXPECT_EQ(t.isNullAt(r, c.field), c.stored.empty()) << c.what;
        if (c.field == 2) {
            EXPECT_EQ(t.floatAt(r, 2), 1.5);
        }
    }
    // Sort and filter read referred texts as any other.
    t.setIndexFieldNames("Nome:D");
    t.first();
    // In raw bytes the texts starting with a lower-case a would come first in descending order,
    // since 'a' is 0x61 and 'P' is 0x50. The expected result relies on the sort not comparing raw
    // bytes.
    EXPECT_EQ(t.asString(0), "PNEU ARX");
    t.setFilter("Nome like 'PNEU%'");
    t.setFiltered(true);
    // The three matches are "PNEU ARO", "PNEU" and "PNEU ARX"; the % also matches nothing at all.
    EXPECT_EQ(t.recordCount(), 3);

    TMemTableLoader again(t, true); // new rows: the old text goes
    again.finish();
    EXPECT_TRUE(kept.expired());
}

TEST(MemTableLoader, ReferredAndCopiedTextsThroughRowChangesAndAnotherSource) {
    auto first = std::make_shared<const std::string>(R"(["um","dois","tres"])");
    auto second = std::make_shared<const std::string>(R"(["quatro","cinco"])");
    const auto in = [](const std::shared_ptr<const std::string>& s, std::string_view text) {
        return static_cast<std::uint32_t>(s->find(text));
    };
    TMemTable t({{"Texto", TFieldType::String}, {"Outro", TFieldType::String}});
    {
        TMemTableLoader loader(t, true);
        loader.referTo(first);
        loader.beginRow();
        loader.setSourceString(0, "um", in(first, "um"));
        loader.setString(1, "proprio");
        loader.endRow();
        loader.beginRow(); // dropped: its referred and its own text go
        loader.setSourceString(0, "dois", in(first, "dois"));
        loader.setString(1, "descartado");
        loader.dropRow();
        loader.beginRow();
        loader.setString(0, "copiado");
        loader.setSourceString(1, "tres", in(first, "tres"));
        loader.setSourceString(0, "dois", in(first, "dois")); // set again: replaces the copy
        loader.endRow();
    }
    {
        // Rows refer into the first text: texts of another are copied, not mixed up.
        TMemTableLoader more(t);
        more.referTo(second);
        more.beginRow();
        more.setSourceString(0, "quatro", in(second, "quatro"));
        more.setSourceString(1, "cinco", in(second, "cinco"));
        more.endRow();
    }
    t.append();
    t.setString(1, "pelo setter");
    t.post();
    const std::vector<std::pair<std::string, std::string>> expected{
        {"um", "proprio"}, {"dois", "tres"}, {"quatro", "cinco"}, {"", "pelo setter"}};
    ASSERT_EQ(t.storedRowCount(), 4);
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(t.stringAt(r, 0), expected[r].first) << r;
        EXPECT_EQ(t.stringAt(r, 1), expected[r].second) << r;
    }
    const std::weak_ptr<const std::string> secondKept = second;
    // This was the last owner of the second text. Had either of its strings been referred to
    // instead of copied, the table would hold it and the weak pointer would not expire.
    second.reset();
    EXPECT_TRUE(secondKept.expired()) << "nothing refers into the second text";
}

TEST(MemTableLoader, RowsLoadedApartReplaceATablesRowsAtOnce) {
    installRegionalSettings(RegionalSettings::brazilian());
    TMemTable shown(loaderFields()), apart(loaderFields());
    const auto fill = [](TMemTable& t, std::initializer_list<int> quantities) {
        TMemTableLoader loader(t, true);
        for (int q : quantities) {
            loader.beginRow();
            loader.setInteger(2, q);
            loader.setString(3, "x" + std::to_string(q));
            loader.endRow();
        }
    };
    fill(shown, {1, 2, 3});
    shown.setIndexFieldNames("Qtd:D");
    fill(apart, {7, 8});
    // The rows change tables and the receiving table keeps its own sort, so of 7 and 8 under
    // "Qtd:D" the row with 8 comes first.
    shown.takeRows(apart);
    EXPECT_EQ(shown.recordCount(), 2);
    EXPECT_EQ(apart.recordCount(), 0) << "the rows the table had are not kept";
    shown.first();
    EXPECT_EQ(shown.fieldByName("Qtd").asInteger(), 8) << "the table's order holds for the rows taken";
    EXPECT_EQ(shown.fieldByName("Nome").asString(), "x8");
    TMemTable other({{"Qtd", TFieldType::Integer}});
    // A table with a different field layout is refused before anything is moved, so the two rows
    // taken earlier are still there.
    EXPECT_THROW(shown.takeRows(other), EMemTableError);
    EXPECT_EQ(shown.recordCount(), 2);
}

TEST(MemTableLoader, ClosedTableIsRefused) {
    TMemTable t;
    // A table built without field definitions is refused in the loader's constructor, before a row
    // can be begun.
    EXPECT_THROW(TMemTableLoader loader(t), EMemTableError);
}

} // namespace

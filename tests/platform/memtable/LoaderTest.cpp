#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/format/RegionalSettings.h"
#include "platform/memtable/TMemTable.h"

using namespace sorvane;
using namespace std::chrono;

namespace {

std::vector<TFieldDef> loaderFields() {
    return {{"Valor", TFieldType::Float},    {"Data", TFieldType::Date}, {"Qtd", TFieldType::Integer},
            {"Nome", TFieldType::String, 5}, {"Hora", TFieldType::Time}, {"Quando", TFieldType::DateTime}};
}

// What one value becomes in a field: null, the stored value in its text form (exact for
// floats), or the error message.
struct Outcome {
    bool isNull = false;
    std::string value;
    std::string error;
    bool operator==(const Outcome&) const = default;
};

std::string exactText(const TMemTable& t, int field) {
    if (t.fieldDef(field).type == TFieldType::Float) {
        const double v = t.floatAt(0, field);
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return std::to_string(bits);
    }
    return t.stringAt(0, field);
}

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

Outcome throughLoader(int field, std::string_view text) {
    TMemTable t(loaderFields());
    Outcome o;
    {
        TMemTableLoader loader(t);
        loader.beginRow();
        try {
            loader.setString(field, text);
        } catch (const EMemTableError& e) {
            o.error = e.what();
        }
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
    const std::vector<std::string> texts = {
        // decimals in the quick form and around it
        "1234,56", "-0,5", "+7", "-0", "0", "12,", "0,1", "0,3", "123456789012345", "1234567890123,45",
        "1234567890123456", "9007199254740993", "0,000000000000001", "1.234,56", " 12,5", "12,5 ", ",5", "-",
        "+", "1e3", "1,5e-2", "12.5", "1,2,3", "--1", "abc", "", "   ", "00012,50",
        // dates in the quick form and around it
        "19/09/2019", "01/01/0000", "29/02/2019", "29/02/2020", "31/04/2019", "00/01/2019", "01/13/2019",
        "1/9/2019", "19/09/19", "19-09-2019", "19/09/2019 ", "19/09/201x", "2019-09-19", "2019-02-30",
        "99/99/9999", "19/09/20190",
        // times and date-times go through the general parsers
        "10:20:30", "23:59", "25:61", "19/09/2019 10:20",
        // texts for the sized text field
        "ABCDE", "ABCDEF", "ção", "çãoçãoção", "a", "ABCD\xC3"};
    for (const RegionalSettings& rs : {RegionalSettings::brazilian(), isoLike()}) {
        installRegionalSettings(rs);
        for (int field = 0; field < static_cast<int>(loaderFields().size()); ++field)
            for (const std::string& text : texts)
                EXPECT_EQ(throughLoader(field, text), throughSetter(field, text))
                    << "field " << loaderFields()[static_cast<std::size_t>(field)].name << ", text '" << text
                    << "', decimal separator '" << rs.decimalSeparator << "'";
    }
    installRegionalSettings(RegionalSettings::brazilian());
}

TEST(MemTableLoader, DecimalTextsRoundAsTheGeneralParse) {
    installRegionalSettings(RegionalSettings::brazilian());
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> digitCount(1, 17), digit(0, 9), fractionAt(0, 17), sign(0, 3);
    for (int i = 0; i < 3000; ++i) {
        std::string text = sign(rng) == 0 ? "-" : "";
        const int n = digitCount(rng), at = fractionAt(rng);
        for (int k = 0; k < n; ++k) {
            if (k == at && k > 0) text += ',';
            text += static_cast<char>('0' + digit(rng));
        }
        ASSERT_EQ(throughLoader(0, text), throughSetter(0, text)) << text;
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
        loader.setInteger(2, 8); // set again: replaces
        loader.setString(3, "ABCDEFGH");
        loader.endRow();
        loader.beginRow();
        loader.setFloat(0, 2.5);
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
        EXPECT_THROW(loader.setString(2, "x"), EFieldConvertError);
        EXPECT_THROW(loader.setString(99, "x"), EMemTableError);
        EXPECT_EQ(counter.changes, 0) << "nothing is told before the load ends";
    } // the row being filled is dropped
    EXPECT_EQ(counter.changes, 1);
    ASSERT_EQ(t.storedRowCount(), 3);
    EXPECT_FALSE(t.inserting());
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
    EXPECT_TRUE(t.isNullAt(2, 3));
    // The table goes on as usual after a load.
    t.append();
    t.setString(3, "NEXT");
    t.post();
    EXPECT_EQ(t.stringAt(3, 3), "NEXT");
    EXPECT_EQ(t.stringAt(2, 3), "");
    t.removeListener(&counter);
}

TEST(MemTableLoader, ReplacingRowsReusesStorageWithoutOldValues) {
    installRegionalSettings(RegionalSettings::brazilian());
    TMemTable t({{"ID", TFieldType::Integer}, {"Texto", TFieldType::String}, {"Valor", TFieldType::Float}});
    const auto load = [&](int rows, const std::string& prefix) {
        t.reserveRows(rows);
        TMemTableLoader loader(t, true);
        for (int i = 0; i < rows; ++i) {
            loader.beginRow();
            loader.setInteger(0, i);
            loader.setString(1, prefix + std::to_string(i));
            if (i % 2) loader.setFloat(2, i * 0.5);
            loader.endRow();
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
    EXPECT_EQ(t.asInteger(0), 2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(t.integerAt(i, 0), i);
        EXPECT_EQ(t.stringAt(i, 1), "novo " + std::to_string(i));
        EXPECT_EQ(t.isNullAt(i, 2), i % 2 == 0);
    }
    TMemTableLoader again(t, true);
    again.finish();
    EXPECT_EQ(t.storedRowCount(), 0);
    EXPECT_TRUE(t.eof());
}

TEST(MemTableLoader, ClosedTableIsRefused) {
    TMemTable t;
    EXPECT_THROW(TMemTableLoader loader(t), EMemTableError);
}

} // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/format/RegionalSettings.h"
#include "platform/memtable/NullFlags.h"
#include "platform/memtable/TMemTable.h"

using namespace sorvane;

namespace {

// The flags against a plain vector of every row's flag, through the table's own pattern of
// use: rows appended null or not, the last row written (null, then a value, or back),
// dropped, and the column emptied. Only a column that really holds a null keeps flags.
TEST(NullFlags, FollowEveryRowThroughAppendsWritesDropsAndClears) {
    std::mt19937 rng(16);
    memtable::NullFlags flags;
    std::vector<bool> expected;
    for (int step = 0; step < 20000; ++step) {
        const unsigned op = rng() % 100;
        if (op < 45) {
            const bool null = rng() % 50 == 0;
            flags.push_back(null);
            expected.push_back(null);
        } else if (op < 90 && !expected.empty()) {
            const bool null = rng() % 4 == 0;
            flags.set(expected.size() - 1, null);
            expected.back() = null;
        } else if (op < 99 && !expected.empty()) {
            flags.pop_back();
            expected.pop_back();
        } else if (op == 99 && rng() % 8 == 0) {
            flags.clear();
            expected.clear();
        }
        ASSERT_EQ(flags.size(), expected.size()) << "step " << step;
        const bool anyNull = std::find(expected.begin(), expected.end(), true) != expected.end();
        ASSERT_EQ(flags.none(), !anyNull) << "step " << step;
        if (!expected.empty()) {
            ASSERT_EQ(flags[expected.size() - 1], expected.back()) << "step " << step;
        }
        if (step % 97 == 0 || step > 19900) {
            const memtable::NullFlags::View view = flags.view();
            for (std::size_t r = 0; r < expected.size(); ++r) {
                ASSERT_EQ(flags[r], expected[r]) << "step " << step << " row " << r;
                ASSERT_EQ(view[r], expected[r]) << "step " << step << " row " << r;
            }
        }
    }
}

// A null written into a row before the first one held (not the table's pattern, but the
// flags must not lose it) and a value written over the first null.
TEST(NullFlags, WritesAnywhereKeepEveryRow) {
    memtable::NullFlags flags;
    for (int r = 0; r < 10; ++r)
        flags.push_back(r == 6);
    flags.set(2, true);
    flags.set(6, false);
    flags.set(8, true);
    for (std::size_t r = 0; r < 10; ++r)
        EXPECT_EQ(flags[r], r == 2 || r == 8) << r;
}

// Where a column's nulls are, as a table: row ids of null rows among kRows.
struct NullLayout {
    const char* name;
    std::vector<int> nullRows;
    friend std::ostream& operator<<(std::ostream& out, const NullLayout& l) { return out << l.name; }
};

constexpr int kRows = 2000;

class NullRows : public ::testing::TestWithParam<NullLayout> {
protected:
    static void SetUpTestSuite() { installRegionalSettings(RegionalSettings::brazilian()); }

    bool isNullRow(int r) const {
        const auto& n = GetParam().nullRows;
        return std::find(n.begin(), n.end(), r) != n.end();
    }
    // Values repeat so that a stable sort shows in the order of equal keys.
    static double value(int r) { return static_cast<double>((r * 7) % 13); }
    static std::vector<TFieldDef> fields() { return {{"V", TFieldType::Float}, {"T", TFieldType::String}}; }

    // The rows appended one by one (each null first, then given its value), with a null row
    // appended and cancelled among them.
    void appendRows(TMemTable& t) const {
        for (int r = 0; r < kRows; ++r) {
            if (r == kRows / 3) { // rows appended and cancelled, null and not
                t.append();
                t.cancel();
                t.append();
                t.setFloat(0, 1.0);
                t.cancel();
            }
            t.append();
            if (!isNullRow(r)) {
                t.setFloat(0, value(r));
                t.setString(1, "t" + std::to_string(r % 5));
            }
            t.post();
        }
    }

    // The rows through the loader, with a begun row dropped among them.
    void loadRows(TMemTable& t) const {
        TMemTableLoader loader(t, true);
        for (int r = 0; r < kRows; ++r) {
            if (r == kRows / 2) {
                loader.beginRow();
                loader.setNull(0);
                loader.setString(1, "");
            }
            loader.beginRow(); // drops the one begun above
            if (isNullRow(r)) {
                loader.setNull(0);
                loader.setString(1, "");
            } else {
                loader.setFloat(0, value(r));
                loader.setString(1, "t" + std::to_string(r % 5));
            }
            loader.endRow();
        }
        loader.finish();
    }

    void expectRows(TMemTable& t) const {
        ASSERT_EQ(t.storedRowCount(), kRows);
        for (int r = 0; r < kRows; ++r) {
            ASSERT_EQ(t.isNullAt(r, 0), isNullRow(r)) << r;
            ASSERT_EQ(t.isNullAt(r, 1), isNullRow(r)) << r;
            if (!isNullRow(r)) {
                ASSERT_EQ(t.floatAt(r, 0), value(r)) << r;
            }
        }
        const auto visible = [&t] {
            std::vector<int> rows;
            for (int p = 0; p < t.recordCount(); ++p)
                rows.push_back(t.visibleRowId(p));
            return rows;
        };
        std::vector<int> nulls, valued, big;
        for (int r = 0; r < kRows; ++r)
            (isNullRow(r) ? nulls : valued).push_back(r);
        for (const int r : valued)
            if (value(r) > 6) big.push_back(r);
        for (const char* field : {"V", "T"}) {
            t.setFilter(std::string(field) + " is null");
            t.setFiltered(true);
            EXPECT_EQ(visible(), nulls) << field;
            t.setFilter(std::string("not (") + field + " is null)");
            EXPECT_EQ(visible(), valued) << field;
        }
        t.setFilter("V > 6");
        EXPECT_EQ(visible(), big);
        t.setFilter("not (V <= 6)");
        EXPECT_EQ(visible(), big) << "a null meets no negated condition either";
        t.setFiltered(false);

        std::vector<int> ascending = valued;
        std::stable_sort(ascending.begin(), ascending.end(),
                         [](int a, int b) { return value(a) < value(b); });
        ascending.insert(ascending.begin(), nulls.begin(), nulls.end());
        std::vector<int> descending = valued;
        std::stable_sort(descending.begin(), descending.end(),
                         [](int a, int b) { return value(a) > value(b); });
        descending.insert(descending.end(), nulls.begin(), nulls.end());
        t.setIndexFieldNames("V");
        EXPECT_EQ(visible(), ascending);
        t.setIndexFieldNames("V:D");
        EXPECT_EQ(visible(), descending);
        t.setIndexFieldNames("");
    }
};

TEST_P(NullRows, AppendedRowsReadFilterAndSortWithTheirNulls) {
    TMemTable t(fields());
    appendRows(t);
    expectRows(t);
}

TEST_P(NullRows, LoadedRowsReadFilterAndSortWithTheirNullsLoadAfterLoad) {
    TMemTable t(fields());
    loadRows(t);
    expectRows(t);
    // The next load into the same storage, then one without any null.
    loadRows(t);
    expectRows(t);
    {
        TMemTableLoader loader(t, true);
        for (int r = 0; r < 10; ++r) {
            loader.beginRow();
            loader.setFloat(0, 1.0);
            loader.endRow();
        }
    }
    for (int r = 0; r < 10; ++r)
        EXPECT_FALSE(t.isNullAt(r, 0)) << r;
}

INSTANTIATE_TEST_SUITE_P(Layouts, NullRows,
                         ::testing::Values(NullLayout{"none", {}}, NullLayout{"first_row", {0}},
                                           NullLayout{"last_row", {kRows - 1}},
                                           NullLayout{"from_the_middle_on", {1000, 1001, 1500, 1998}},
                                           NullLayout{"scattered", {3, 666, 667, 1333, 1999}}),
                         [](const ::testing::TestParamInfo<NullLayout>& c) {
                             return std::string(c.param.name);
                         });

} // namespace

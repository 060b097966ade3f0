#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

#include "platform/format/DateTime.h"
#include "platform/format/RegionalSettings.h"
#include "platform/memtable/TMemTable.h"

using namespace sorvane;

namespace {

constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();

// A date for each value, from 1937 to 2101 (day numbers on both sides of 32767).
Date dateOf(int v) {
    return Date{std::chrono::sys_days{std::chrono::days{18000 + v % 30000}}};
}

// Values in the order they are loaded: each case crosses the limits of the narrower widths at
// a different point of the load (first row, later rows, back and forth).
struct WidthCase {
    const char* name;
    std::vector<int> values;
    friend std::ostream& operator<<(std::ostream& out, const WidthCase& c) { return out << c.name; }
};

class IntegerWidths : public ::testing::TestWithParam<WidthCase> {
protected:
    static void SetUpTestSuite() { installRegionalSettings(RegionalSettings::brazilian()); }

    // Each value twice over (so that equal keys show the sort's stability), with a row set
    // and cancelled in the middle and one dropped by the loader.
    std::vector<int> rows() const {
        std::vector<int> v = GetParam().values;
        v.insert(v.end(), GetParam().values.begin(), GetParam().values.end());
        return v;
    }

    static void expectRows(TMemTable& t, const std::vector<int>& values) {
        ASSERT_EQ(t.storedRowCount(), static_cast<int>(values.size()));
        for (int r = 0; r < t.storedRowCount(); ++r) {
            ASSERT_FALSE(t.isNullAt(r, 0)) << r;
            ASSERT_EQ(t.integerAt(r, 0), values[static_cast<std::size_t>(r)]) << r;
            ASSERT_EQ(t.dateAt(r, 1), dateOf(values[static_cast<std::size_t>(r)])) << r;
        }
        std::vector<int> order(values.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return values[static_cast<std::size_t>(a)] < values[static_cast<std::size_t>(b)];
        });
        t.setIndexFieldNames("I");
        std::vector<int> got;
        for (int p = 0; p < t.recordCount(); ++p)
            got.push_back(t.visibleRowId(p));
        EXPECT_EQ(got, order);
        t.setIndexFieldNames("");
        for (const int limit : {-32769, -129, -1, 0, 127, 128, 32767, 40000}) {
            t.setFilter("I > " + std::to_string(limit));
            t.setFiltered(true);
            const auto expected =
                std::count_if(values.begin(), values.end(), [&](int v) { return v > limit; });
            EXPECT_EQ(t.recordCount(), expected) << "I > " << limit;
        }
        t.setFiltered(false);
    }
};

TEST_P(IntegerWidths, AppendedValuesReadSortAndFilterAtEveryWidth) {
    TMemTable t({{"I", TFieldType::Integer}, {"D", TFieldType::Date}});
    const std::vector<int> values = rows();
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i == values.size() / 2) {
            t.append();
            t.setInteger(0, kMin);
            t.cancel();
        }
        t.append();
        t.setInteger(0, 0);
        t.setInteger(0, values[i]); // written over
        t.setDate(1, dateOf(values[i]));
        t.post();
    }
    expectRows(t, values);
}

TEST_P(IntegerWidths, LoadedValuesReadSortAndFilterAtEveryWidthLoadAfterLoad) {
    TMemTable t({{"I", TFieldType::Integer}, {"D", TFieldType::Date}});
    const std::vector<int> values = rows();
    const auto load = [&](const std::vector<int>& v) {
        TMemTableLoader loader(t, true);
        t.reserveRows(static_cast<int>(v.size()));
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (i == v.size() / 2) {
                loader.beginRow();
                loader.setInteger(0, kMax);
            }
            loader.beginRow(); // drops the one begun above
            loader.setInteger(0, v[i]);
            loader.setString(1, formatShortDate(dateOf(v[i])));
            loader.endRow();
        }
    };
    load(values);
    expectRows(t, values);
    // The next load keeps the storage; small values after wide ones read as they are.
    const std::vector<int> small{3, -3, 0, 100, -100};
    load(small);
    expectRows(t, small);
}

INSTANTIATE_TEST_SUITE_P(
    Loads, IntegerWidths,
    ::testing::Values(WidthCase{"bytes", {0, 1, -1, 127, -128, 5}},
                      WidthCase{"to_two_bytes_late", {1, 2, 3, 4, 128, -129, 32767, -32768, 7}},
                      WidthCase{"to_four_bytes_late", {1, -128, 300, -300, 32768, 9}},
                      WidthCase{"to_four_bytes_at_once", {-32769, 0, 1}},
                      WidthCase{"extremes", {kMax, kMin, 0, -1, 127, 128, kMin + 1}}),
    [](const ::testing::TestParamInfo<WidthCase>& c) { return std::string(c.param.name); });

} // namespace

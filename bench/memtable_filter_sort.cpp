// bench-deps: platform_memtable SQLite::SQLite3
// Filter "(Valor>100) and (Nome like '%AB%')" and a sort by a float field over 1 000 000
// rows of an in-memory table, next to a hand-written loop over the same columns, a
// std::stable_sort of an index vector, and the same query in an in-memory SQLite database.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/format/RegionalSettings.h"
#include "platform/memtable/TMemTable.h"

using namespace sorvane;

namespace {

// Used as the bound for int and std::uint32_t loops alike, and row numbers are kept as 32-bit
// values, so a larger count still has to fit in an int.
constexpr int kRows = 1'000'000;
// The same condition is written out again in BM_Filter_HandLoop and in the SQL of
// BM_Filter_SQLite. Change all three together, or their "rows" counters stop agreeing and the
// times no longer compare equal work.
constexpr const char* kFilter = "(Valor>100) and (Nome like '%AB%')";

// The same generated rows in three forms: plain columns, the in-memory table and an SQLite
// database. Row i of the vectors is the i-th row appended to the table and has rowid i + 1 in
// SQLite. The database handle is owned here and closed by the destructor.
struct Data {
    std::vector<double> valor;
    std::vector<std::string> nome;
    std::unique_ptr<TMemTable> table;
    sqlite3* db = nullptr;

    Data() {
        installRegionalSettings(RegionalSettings::brazilian());
        // A fixed seed gives the same rows on each run with the same standard library, so times
        // from different runs compare.
        std::mt19937 rng(20190919);
        // After rounding to cents there are 100 001 possible prices, so a million rows hold about
        // ten of each.
        std::uniform_real_distribution<double> value(0.0, 1000.0);
        // Letters run from A to L, so a given adjacent pair is "AB" once in 144. A name of average
        // length 15 has 14 pairs, which lets roughly one name in ten match the filter.
        std::uniform_int_distribution<int> length(6, 24), letter(0, 11);
        valor.reserve(kRows);
        nome.reserve(kRows);
        for (int i = 0; i < kRows; ++i) {
            // Prices in cents, so that equal keys occur and stability matters.
            valor.push_back(std::round(value(rng) * 100) / 100);
            std::string s(static_cast<std::size_t>(length(rng)), ' ');
            for (char& c : s)
                c = static_cast<char>('A' + letter(rng));
            nome.push_back(std::move(s));
        }
        table = std::make_unique<TMemTable>(std::vector<TFieldDef>{
            {"Valor", TFieldType::Float, 0, "##,##0.00"}, {"Nome", TFieldType::String, 60}});
        table->disableControls();
        for (int i = 0; i < kRows; ++i) {
            table->append();
            table->setFloat(0, valor[static_cast<std::size_t>(i)]);
            table->setString(1, nome[static_cast<std::size_t>(i)]);
            table->post();
        }
        table->enableControls();

        sqlite3_open(":memory:", &db);
        // SQLite's LIKE ignores ASCII case by default; switched on, this makes it compare exactly,
        // as the hand loop's find("AB") does.
        exec("PRAGMA case_sensitive_like = ON");
        exec("CREATE TABLE t (valor REAL, nome TEXT)");
        // One transaction around all the inserts; without it each of the million rows would be a
        // commit of its own.
        exec("BEGIN");
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?, ?)", -1, &insert, nullptr);
        for (int i = 0; i < kRows; ++i) {
            sqlite3_bind_double(insert, 1, valor[static_cast<std::size_t>(i)]);
            const std::string& n = nome[static_cast<std::size_t>(i)];
            // SQLITE_STATIC makes SQLite read the text in place instead of copying it, so nome
            // must not change or reallocate while the statement uses it.
            sqlite3_bind_text(insert, 2, n.data(), static_cast<int>(n.size()), SQLITE_STATIC);
            sqlite3_step(insert);
            // A stepped statement has to be reset before new values can be bound for the next row.
            sqlite3_reset(insert);
        }
        // sqlite3_close in the destructor refuses to close a connection that still has unfinalized
        // statements.
        sqlite3_finalize(insert);
        exec("COMMIT");
    }
    ~Data() { sqlite3_close(db); }

    void exec(const char* sql) {
        char* error = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            // The message is copied before sqlite3_free releases SQLite's buffer, since the
            // exception outlives it.
            const std::string message = error ? error : "?";
            sqlite3_free(error);
            throw std::runtime_error(message);
        }
    }

    // Row ids of a query, in its order.
    std::vector<std::int64_t> query(const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        std::vector<std::int64_t> ids;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            ids.push_back(sqlite3_column_int64(stmt, 0));
        sqlite3_finalize(stmt);
        return ids;
    }
};

// Built on the first call and shared by all the benchmarks, which ask for it before their timed
// loops. Each one that changes the table therefore clears its filter and order when it ends.
Data& data() {
    static Data d;
    return d;
}

void BM_Filter_MemTable(benchmark::State& state) {
    TMemTable& t = *data().table;
    t.setIndexFieldNames("");
    t.setFilter(kFilter);
    for (auto _ : state) {
        // Switching the filter off and on again makes each iteration evaluate it anew rather than
        // count rows already selected.
        t.setFiltered(false);
        t.setFiltered(true);
        benchmark::DoNotOptimize(t.recordCount()); // evaluates the filter
    }
    // Read while the filter is still on; after the next line it would count all the rows.
    state.counters["rows"] = t.recordCount();
    t.setFiltered(false);
}

void BM_Filter_HandLoop(benchmark::State& state) {
    const Data& d = data();
    std::size_t n = 0;
    for (auto _ : state) {
        std::vector<std::uint32_t> rows;
        for (std::uint32_t i = 0; i < kRows; ++i)
            if (d.valor[i] > 100 && d.nome[i].find("AB") != std::string::npos) rows.push_back(i);
        benchmark::DoNotOptimize(rows.data());
        n = rows.size();
    }
    state.counters["rows"] = static_cast<double>(n);
}

void BM_Filter_SQLite(benchmark::State& state) {
    Data& d = data();
    std::size_t n = 0;
    for (auto _ : state)
        n = d.query("SELECT rowid FROM t WHERE valor > 100 AND nome LIKE '%AB%'").size();
    state.counters["rows"] = static_cast<double>(n);
}

void BM_Sort_MemTable(benchmark::State& state) {
    TMemTable& t = *data().table;
    t.setFiltered(false);
    bool descending = false;
    for (auto _ : state) {
        // Ascending and descending alternate, so each iteration asks for an order other than the
        // one in force and has to sort again.
        t.setIndexFieldNames(descending ? "Valor:D" : "Valor");
        descending = !descending;
        benchmark::DoNotOptimize(t.recordCount()); // sorts
    }
    t.setIndexFieldNames("");
}

void BM_Sort_StableSortIndex(benchmark::State& state) {
    const std::vector<double>& v = data().valor;
    for (auto _ : state) {
        // The index vector starts in row order on each iteration; sorting one that is already
        // sorted would be cheaper. Filling it is part of the measured time.
        std::vector<std::uint32_t> idx(kRows);
        std::iota(idx.begin(), idx.end(), 0u);
        std::stable_sort(idx.begin(), idx.end(),
                         [&v](std::uint32_t a, std::uint32_t b) { return v[a] < v[b]; });
        benchmark::DoNotOptimize(idx.data());
    }
}

void BM_Sort_SQLite(benchmark::State& state) {
    Data& d = data();
    // The table has no index on valor, so each query sorts all the rows.
    for (auto _ : state)
        benchmark::DoNotOptimize(d.query("SELECT rowid FROM t ORDER BY valor").size());
}

// The sort with the filter in force: the visible rows only are sorted.
void BM_FilterAndSort_MemTable(benchmark::State& state) {
    TMemTable& t = *data().table;
    // The filter is set once, outside the timed loop; inside it only the order changes.
    t.setFilter(kFilter);
    t.setFiltered(true);
    bool descending = false;
    for (auto _ : state) {
        t.setIndexFieldNames(descending ? "Valor:D" : "Valor");
        descending = !descending;
        benchmark::DoNotOptimize(t.recordCount());
    }
    t.setFiltered(false);
    t.setIndexFieldNames("");
}

} // namespace

BENCHMARK(BM_Filter_MemTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Filter_HandLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Filter_SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sort_MemTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sort_StableSortIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sort_SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterAndSort_MemTable)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

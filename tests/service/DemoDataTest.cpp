// The demo database: extended on start to cover the current day, and the same rows for a
// month whenever and in whatever order it was generated.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/crypto/Crypto.h"
#include "service/Balance.h"
#include "service/Calendar.h"
#include "service/Database.h"
#include "service/DemoData.h"
#include "tests/support/ServiceProcess.h"

namespace sorvane::test {
namespace {

using namespace sorvane::service;

// A digest of every row of one store and month, in id order, over the tables that hold rows.
std::string monthDigest(Connection& db, int store, YearMonth ym) {
    // BETWEEN takes in both ends, so the last day is the first plus the length less one: for
    // September 2019, the 1st plus 29 gives the 30th.
    const Day first = firstDayOf(ym), last = first + daysInMonth(ym) - 1;
    // Each query fixes its row order, because the digest depends on the order of the text. The ids
    // are selected too, so a row with equal figures but another id changes the result. contas_dia
    // is ordered by account and day instead.
    const std::vector<std::string> queries = {
        "SELECT id, tipo, data, pedido, codigo, quantidade, preco, total, aux1, aux2, destino, recebido, "
        "categoria, "
        "usuario, obs FROM itens WHERE loja=?1 AND data BETWEEN ?2 AND ?3 ORDER BY id",
        "SELECT id, data, pedido, cliente, total, dif, categoria, envio FROM pedidos WHERE loja=?1 AND data "
        "BETWEEN ?2 "
        "AND ?3 ORDER BY id",
        "SELECT id, natureza, tipo, emissao, vencimento, pagamento, perda, valor, parceiro, documento FROM "
        "titulos "
        "WHERE loja=?1 AND emissao BETWEEN ?2 AND ?3 ORDER BY id",
        "SELECT id, data, descricao, valor, conta FROM movimento WHERE loja=?1 AND data BETWEEN ?2 AND ?3 "
        "ORDER BY id",
        "SELECT id, datahora, valor, descricao FROM despesas WHERE loja=?1 AND data BETWEEN ?2 AND ?3 ORDER "
        "BY id",
        "SELECT conta, data, valor FROM contas_dia WHERE loja=?1 AND data BETWEEN ?2 AND ?3 ORDER BY conta, "
        "data",
    };
    std::string all;
    std::size_t rows = 0;
    for (const auto& q : queries) {
        auto& st = db.prepared(q);
        st.bind(1, std::int64_t(store)).bind(2, std::int64_t(first)).bind(3, std::int64_t(last));
        while (st.step()) {
            ++rows;
            for (int c = 0; c < st.columnCount(); ++c) {
                all += st.text(c);
                // The separator keeps column borders in the digest: without it "12" and "3" would
                // read the same as "1" and "23".
                all += '|';
            }
            all += '\n';
        }
        st.reset();
    }
    // The row count goes in front because an empty month also has an MD5; the caller can tell "no
    // rows" from the prefix alone.
    return std::to_string(rows) + ":" + md5Hex(all);
}

TEST(DemoData, ExtendsToTodayAndGeneratesTheSameRowsInAnyOrder) {
    char dirTemplate[] = "/tmp/sorvane-demodata-XXXXXX";
    // mkdtemp writes the final name over the X's, which is why the template is a writable array
    // and not a pointer to a literal.
    ASSERT_NE(::mkdtemp(dirTemplate), nullptr);
    const std::filesystem::path dir = dirTemplate, file = dir / "demo.sqlite";

    // A database made on an earlier day, then started today.
    const Day earlier = dayFromCivil(2019, 12, 15);
    EXPECT_EQ(ensureDemoData(file, earlier), int(demoMonths(earlier).size()));
    // Read once, so that midnight passing during the test cannot shift the expected months between
    // the steps below.
    const Day today = todayLocal();
    const auto wanted = demoMonths(today);
    int missing = 0;
    const auto before = demoMonths(earlier);
    for (const auto& ym : wanted)
        if (std::find(before.begin(), before.end(), ym) == before.end()) ++missing;
    // Without this the next check could pass with nothing to add, and the extension would go
    // untested.
    EXPECT_GT(missing, 0);
    EXPECT_EQ(ensureDemoData(file, today), missing);
    // A second start on the same day finds every month present and generates none.
    EXPECT_EQ(ensureDemoData(file, today), 0);

    Connection extended(file, Connection::Mode::ReadOnly);
    Connection cached(ServiceProcess::cachedDemoDatabase(), Connection::Mode::ReadOnly);
    // The current month comes after the earlier start day, so its rows can only stem from the
    // extending call.
    for (const YearMonth ym : {YearMonth{2019, 9}, YearMonth{2018, 1}, yearMonthOf(today)}) {
        for (int store : {0, 3, 7}) {
            SCOPED_TRACE(std::to_string(ym.year) + "-" + std::to_string(ym.month) + " store " +
                         std::to_string(store));
            const auto a = monthDigest(extended, store, ym);
            EXPECT_EQ(a, monthDigest(cached, store, ym));
            // Equal digests would also result from two empty months. Only a count of zero starts
            // with "0:"; ten rows give "10:", whose first two characters are "10".
            EXPECT_NE(a.substr(0, 2), "0:");
        }
    }

    // Today's balance has figures in every store.
    for (int store = 0; store < 8; ++store) {
        const auto r = computeBalance(extended, store, today);
        EXPECT_GT(r.value("estoqueTotal"), 0) << store;
        EXPECT_GT(r.value("pagarTotalGeral"), 0) << store;
        EXPECT_GT(r.value("receberTotal"), 0) << store;
    }
    std::filesystem::remove_all(dir);
}

TEST(DemoData, ADatabaseOfAnotherVersionIsRefused) {
    char dirTemplate[] = "/tmp/sorvane-demodata-XXXXXX";
    ASSERT_NE(::mkdtemp(dirTemplate), nullptr);
    const std::filesystem::path dir = dirTemplate, file = dir / "other.sqlite";
    {
        // The inner block closes this connection before ensureDemoData opens the same file.
        Connection db(file, Connection::Mode::ReadWrite);
        db.exec("CREATE TABLE info(chave TEXT PRIMARY KEY, valor TEXT NOT NULL); INSERT INTO info "
                "VALUES('versao','99')");
    }
    // The file exists and holds nothing but its version entry, so the call has to throw rather
    // than fill in the months.
    EXPECT_THROW(ensureDemoData(file, todayLocal()), DatabaseError);
    std::filesystem::remove_all(dir);
}

TEST(RouteDates, WithOrWithoutLeadingZerosAndOnlyRealDays) {
    const std::vector<std::pair<const char*, std::optional<Day>>> cases = {
        {"2019-9-01", dayFromCivil(2019, 9, 1)},
        {"2019-9-1", dayFromCivil(2019, 9, 1)},
        {"2019-09-18", dayFromCivil(2019, 9, 18)},
        {"2020-2-29", dayFromCivil(2020, 2, 29)},
        {"2019-2-29", std::nullopt},
        {"2019-0-10", std::nullopt},
        {"2019-12-32", std::nullopt},
        {"2019-9-001", std::nullopt},
        {"19-9-1", std::nullopt},
        {"2019/9/1", std::nullopt},
        {"2019-9-", std::nullopt},
        {"", std::nullopt},
        {"2019-+9-1", std::nullopt},
        {"2019-9-1 ", std::nullopt},
    };
    // The year needs four digits, month and day one or two, and the whole text must match: a third
    // digit, a sign or a trailing space gives no date. 29 February passes for 2020 but not for
    // 2019.
    for (const auto& [text, day] : cases)
        EXPECT_EQ(parseRouteDate(text), day) << text;
    // Fields zero-padded to their width, wider values kept whole, times before 1970 too.
    const std::vector<std::pair<long long, std::string>> moments = {
        {(long long)dayFromCivil(2019, 9, 5) * 86400 + 3600 * 13 + 61, "05/09/2019 13:01:01"},
        {0, "01/01/1970 00:00:00"},
        {-1, "31/12/1969 23:59:59"},
        {(long long)dayFromCivil(1900, 1, 1) * 86400 + 86399, "01/01/1900 23:59:59"},
        {(long long)dayFromCivil(10000, 12, 31) * 86400 + 600, "31/12/10000 00:10:00"},
        {(long long)dayFromCivil(987, 2, 3) * 86400 + 7, "03/02/0987 00:00:07"},
    };
    // Times before 1970 need the day rounded down: -1 is day -1 with 86399 seconds left, hence
    // 23:59:59 on 31 December. Division towards zero would give day 0 and a negative time.
    for (const auto& [seconds, text] : moments)
        EXPECT_EQ(formatDateTime(seconds), text) << seconds;
    EXPECT_EQ(formatDate(dayFromCivil(2019, 9, 5)), "05/09/2019");
    // The argument is seconds since midnight: 32405 is nine hours and five seconds, with the empty
    // minutes still written as "00".
    EXPECT_EQ(formatTime(9 * 3600 + 5), "09:00:05");
}

} // namespace
} // namespace sorvane::test

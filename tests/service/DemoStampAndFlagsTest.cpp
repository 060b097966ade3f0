// What the demo service tells about its figures besides their values: each past day's
// calculation time is stored with its data (the same on every start, whatever the clock says),
// and the 40 000 flag of a sale means what "Total 40 000" counts.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>
#include <thread>

#include "protocol/Routes.h"
#include "service/Balance.h"
#include "service/Calendar.h"
#include "service/Database.h"
#include "service/DemoData.h"
#include "tests/service/ServiceTestSupport.h"

namespace sorvane::test {
namespace {

using namespace sorvane::service;

// "hora" of every store's record of a date, by store code.
std::map<std::string, std::string> stamps(TVelmoraConnection& connection, Day day) {
    int y = 0, m = 0, d = 0;
    civilFromDay(day, y, m, d);
    const auto answer = connection.FDB()->Get(
        "balancete/" + std::to_string(y) + "-" + std::to_string(m) + "-" + std::to_string(d), true);
    std::map<std::string, std::string> out;
    EXPECT_TRUE(answer.has_value());
    if (!answer) return out;
    for (const auto& rec : answer->path("data.balancete")->elements())
        out[std::string(rec.find("cd")->getString())] = std::string(rec.find("hora")->getString());
    return out;
}

int secondsOf(const std::string& hhmmss) {
    return std::stoi(hhmmss.substr(0, 2)) * 3600 + std::stoi(hhmmss.substr(3, 2)) * 60 +
           std::stoi(hhmmss.substr(6));
}

TEST(DemoStamps, EveryPastDayKeepsItsCalculationTimeAcrossStarts) {
    const Day today = todayLocal();
    const std::vector<Day> days = {dayFromCivil(2019, 9, 19), dayFromCivil(2018, 1, 1), today - 1,
                                   today - 200};
    std::map<Day, std::map<std::string, std::string>> first;
    {
        ServiceProcess svc;
        auto connection = connectTo(svc);
        for (Day d : days)
            first[d] = stamps(*connection, d);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1100)); // a clock time would have moved on
    ServiceProcess again;
    auto connection = connectTo(again);
    std::set<std::string> distinct;
    for (Day d : days) {
        SCOPED_TRACE(formatDate(d));
        const auto second = stamps(*connection, d);
        ASSERT_EQ(second.size(), 8u);
        EXPECT_EQ(second, first[d]);
        const std::string& time = second.begin()->second;
        for (const auto& [store, t] : second)
            EXPECT_EQ(t, time) << store << ": one calculation for the day";
        EXPECT_GE(secondsOf(time), 18 * 3600) << time;
        distinct.insert(time);
    }
    EXPECT_GT(distinct.size(), 1u) << "each day has its own time";

    // Today's figures are calculated as they are asked for: the clock.
    const auto now = stamps(*connection, today);
    ASSERT_FALSE(now.empty());
    const auto clock = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&clock, &local);
    const int nowSeconds = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    EXPECT_LE(std::abs(secondsOf(now.begin()->second) - nowSeconds), 30) << now.begin()->second;
}

// The sales of one store from the first of the month to `day` whose product is flagged 40 000,
// and the billing detail's rows so flagged.
TEST(DemoFlags, SalesFlagged40AreWhatTotal40000CountsAndTheStoresBillingHasNone) {
    Connection db(ServiceProcess::cachedDemoDatabase(), Connection::Mode::ReadOnly);
    const Day today = todayLocal();
    for (const Day day : {dayFromCivil(2019, 9, 18), today, today - 300}) {
        for (int store : {0, 3, 7}) {
            SCOPED_TRACE(formatDate(day) + " store " + std::to_string(store));
            const Day first = firstDayOf(yearMonthOf(day));
            auto& st = db.prepared("SELECT COALESCE(SUM(CASE WHEN p.produto40='SIM' THEN i.total END),0), "
                                   "COUNT(CASE WHEN p.produto40='SIM' AND i.categoria<>'40' THEN 1 END) "
                                   "FROM itens i JOIN produtos p ON p.codigo=i.codigo "
                                   "WHERE i.tipo=?1 AND i.loja=?2 AND i.data BETWEEN ?3 AND ?4");
            st.bind(1, std::int64_t(kVenda))
                .bind(2, std::int64_t(store))
                .bind(3, std::int64_t(first))
                .bind(4, std::int64_t(day));
            ASSERT_TRUE(st.step());
            const long long flagged = st.integer(0), flaggedStoreSales = st.integer(1);
            st.reset();
            const BalanceRecord r = computeBalance(db, store, day);
            EXPECT_EQ(flagged, r.cents.at("faturamento40"));
            EXPECT_GT(flagged, 0);
            EXPECT_EQ(flaggedStoreSales, 0);
        }
    }

    // The same seen through the service: the billing detail ("Total Loja") has no row so flagged.
    ServiceProcess svc;
    auto connection = connectTo(svc);
    const auto answer = connection->FDB()->Get(
        protocol::detailRoute("balfaturamento", "corvelo", "2019-9-01", "2019-9-18"), true);
    ASSERT_TRUE(answer.has_value());
    const auto rows = answer->path("data.balfaturamento")->elements();
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows)
        EXPECT_EQ(row.find("produto40")->getString(), "NÃO");
}

// A database made before the calculation times and the flag's meaning: it opens, keeps its
// months and ends up with the rows and times of a new one.
TEST(DemoUpgrade, ADatabaseOfTheEarlierRevisionIsBroughtUpToDateInPlace) {
    char dirTemplate[] = "/tmp/sorvane-demoupgrade-XXXXXX";
    ASSERT_NE(::mkdtemp(dirTemplate), nullptr);
    const std::filesystem::path dir = dirTemplate, file = dir / "old.sqlite";
    std::filesystem::copy_file(ServiceProcess::cachedDemoDatabase(), file);
    const auto flaggedElsewhere = [&](Connection& c) {
        auto& st = c.prepared("SELECT COUNT(*) FROM itens i JOIN produtos p ON p.codigo=i.codigo "
                              "WHERE i.tipo=?1 AND p.produto40='SIM' AND i.categoria<>'40'");
        st.bind(1, std::int64_t(kVenda));
        st.step();
        const auto n = st.integer(0);
        st.reset();
        return n;
    };
    {
        // As the earlier generator left it: about half the flagged products' sales in other
        // categories, no calculation times, no revision.
        Connection old(file, Connection::Mode::ReadWrite);
        old.exec("DROP TABLE calculos; DELETE FROM info WHERE chave='revisao'");
        old.prepared("UPDATE itens SET categoria='NO' WHERE tipo=?1 AND id % 2 = 0 AND codigo IN "
                     "(SELECT codigo FROM produtos WHERE produto40='SIM')")
            .bind(1, std::int64_t(kVenda))
            .run();
        ASSERT_GT(flaggedElsewhere(old), 0);
    }
    EXPECT_EQ(ensureDemoData(file, todayLocal()), 0) << "no month is generated again";
    Connection upgraded(file, Connection::Mode::ReadOnly);
    Connection fresh(ServiceProcess::cachedDemoDatabase(), Connection::Mode::ReadOnly);
    EXPECT_EQ(flaggedElsewhere(upgraded), 0);
    const auto digest = [](Connection& c, const char* sql) {
        auto& st = c.prepared(sql);
        std::string all;
        while (st.step())
            all += std::string(st.text(0)) + "|" + std::string(st.text(1)) + "\n";
        st.reset();
        return all;
    };
    const char* sales = "SELECT id, categoria FROM itens WHERE tipo=7 ORDER BY id";
    const char* times = "SELECT data, hora FROM calculos ORDER BY data";
    EXPECT_EQ(digest(upgraded, sales), digest(fresh, sales));
    const std::string upgradedTimes = digest(upgraded, times);
    EXPECT_FALSE(upgradedTimes.empty());
    EXPECT_EQ(upgradedTimes, digest(fresh, times));
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace sorvane::test

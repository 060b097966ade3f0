// The balance and detail routes answer from kept answers while the stored data stay the same:
// repeated answers are the same, and an extension of the stored data shows at once.
#include <gtest/gtest.h>

#include <httplib.h>

#include <regex>
#include <vector>

#include "protocol/Stores.h"
#include "service/Database.h"
#include "service/MonthGenerator.h"
#include "tests/service/ServiceTestSupport.h"

namespace sorvane::test {
namespace {

// The body of an answer with the clock time of each balance record blanked.
std::string withoutTime(const ServiceProcess& s, const std::string& route) {
    httplib::SSLClient c(s.host(), s.port());
    c.set_ca_cert_path(s.caFile().c_str());
    c.enable_server_certificate_verification(true);
    c.set_read_timeout(60, 0);
    const auto res = c.Get(("/velmora/v2/ovedra/" + route).c_str(),
                           {{"Authorization", clientDigest(s.user(), s.password(), route)}});
    if (!res || res->status != 200) {
        ADD_FAILURE() << route << ": "
                      << (res ? std::to_string(res->status) : httplib::to_string(res.error()));
        return {};
    }
    static const std::regex time(R"("hora":"\d\d:\d\d:\d\d")");
    return std::regex_replace(res->body, time, R"("hora":"")");
}

// A month outside the demo's range, stored the way the service extends its data.
void storeMonth(const std::filesystem::path& db, service::YearMonth ym) {
    service::Connection c(db, service::Connection::Mode::ReadWrite);
    c.exec("BEGIN IMMEDIATE");
    for (int store = 0; store < protocol::kStoreCount; ++store)
        service::demo::generateMonth(c, store, ym);
    c.prepared("INSERT INTO meses VALUES(?1)").bind(1, std::int64_t(ym.index())).run();
    c.exec("COMMIT");
}

TEST(KeptAnswers, RepeatedAnswersAgreeAndAnExtensionOfTheDataShowsAtOnce) {
    ServiceProcess s;
    // Routes into the month to be stored (nothing there yet), and one outside it.
    const std::vector<std::string> routes = {"balancete/2017-6-15",
                                             "balancete/detalhamento/balvendas/alvedo/2017-6-1/2017-6-30",
                                             "balancete/detalhamento/BALVENDAS/Alvedo/2017-06-01/2017-6-30"};
    const std::string other = "balancete/2019-9-18";
    std::vector<std::string> before;
    for (const auto& route : routes)
        before.push_back(withoutTime(s, route));
    const std::string kept = withoutTime(s, other);
    for (std::size_t i = 0; i < routes.size(); ++i)
        EXPECT_EQ(withoutTime(s, routes[i]), before[i]) << routes[i];
    EXPECT_EQ(withoutTime(s, other), kept);
    EXPECT_NE(before[0].find("\"estoqueVendas\":\"0,00\""), std::string::npos);
    EXPECT_NE(before[1].find("\"count\":0,"), std::string::npos);

    storeMonth(s.databaseFile(), {2017, 6});
    std::vector<std::string> after;
    for (const auto& route : routes)
        after.push_back(withoutTime(s, route));
    // The same answers as a service started on the extended data.
    ServiceProcess fresh;
    storeMonth(fresh.databaseFile(), {2017, 6});
    for (std::size_t i = 0; i < routes.size(); ++i) {
        EXPECT_NE(after[i], before[i]) << routes[i];
        EXPECT_EQ(after[i], withoutTime(fresh, routes[i])) << routes[i];
    }
    EXPECT_EQ(withoutTime(s, other), withoutTime(fresh, other));
}

} // namespace
} // namespace sorvane::test

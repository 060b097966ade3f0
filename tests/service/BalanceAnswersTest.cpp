// The balance route answers from kept answers while the stored data stay the same: repeated
// answers are the same, and an extension of the stored data shows at once.
#include <gtest/gtest.h>

#include <httplib.h>

#include <regex>

#include "protocol/Stores.h"
#include "service/Database.h"
#include "service/MonthGenerator.h"
#include "tests/service/ServiceTestSupport.h"

namespace sorvane::test {
namespace {

// The body of a balance answer with the clock time of each record blanked.
std::string balanceWithoutTime(const ServiceProcess& s, const std::string& route) {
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

TEST(BalanceAnswers, RepeatedAnswersAgreeAndAnExtensionOfTheDataShowsAtOnce) {
    ServiceProcess s;
    const std::string route = "balancete/2017-6-15", other = "balancete/2019-9-18";
    const std::string before = balanceWithoutTime(s, route);
    const std::string kept = balanceWithoutTime(s, other);
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(balanceWithoutTime(s, route), before);
    EXPECT_EQ(balanceWithoutTime(s, other), kept);
    // Nothing is stored for that month yet.
    EXPECT_NE(before.find("\"estoqueVendas\":\"0,00\""), std::string::npos);

    storeMonth(s.databaseFile(), {2017, 6});
    const std::string after = balanceWithoutTime(s, route);
    EXPECT_NE(after, before);
    // The same answers as a service started on the extended data.
    ServiceProcess fresh;
    storeMonth(fresh.databaseFile(), {2017, 6});
    EXPECT_EQ(after, balanceWithoutTime(fresh, route));
    EXPECT_EQ(balanceWithoutTime(s, other), balanceWithoutTime(fresh, other));
}

} // namespace
} // namespace sorvane::test

// The client of each build (libcurl and simdjson on Linux; WinHTTP and RapidJSON on Windows,
// under Wine) against velmora-service on loopback, run by the loopback-servers program.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/Velmora.Connection.h"
#include "protocol/BalanceMembers.h"
#include "protocol/Stores.h"
#include "tests/support/LoopbackServers.h"

namespace sorvane {
namespace {

using test::loopbackServer;

// Returns the connection whether or not the connect succeeded, so each test has to check
// Connected() itself. The password and the CA file are parameters because each refusal test
// changes one of them.
std::unique_ptr<TVelmoraConnection> connectToService(std::string password, std::string caFile) {
    auto c = std::make_unique<TVelmoraConnection>();
    c->setURL(loopbackServer("SERVICE"));
    c->setAuthUser(loopbackServer("SERVICE_USER"));
    c->setAuthPassword(std::move(password));
    c->setCAFile(std::move(caFile));
    // Connecting comes last, so that the address, credentials and CA file set above are already in
    // place when the service is contacted.
    c->setConnected(true);
    return c;
}

std::string servicePassword() {
    return test::firstLineOf(loopbackServer("SERVICE_PASSWORD_FILE"));
}

TEST(ClientOverLoopback, ConnectsAndReadsTheBalanceOfTheEightStoresInOrder) {
    auto c = connectToService(servicePassword(), loopbackServer("SERVICE_CA_FILE"));
    ASSERT_TRUE(c->Connected()) << c->FDB()->LastError();
    EXPECT_FALSE(c->Message().empty());

    const auto answer = c->FDB()->Get("balancete/2019-9-19", true);
    ASSERT_TRUE(answer.has_value()) << c->FDB()->LastError();
    EXPECT_EQ(answer->find("success")->text(), "true");
    EXPECT_EQ(answer->find("count")->getInteger(), 8);
    const auto data = answer->find("data");
    // The result is tested before it is dereferenced, and the size is checked because front()
    // below needs at least one member.
    ASSERT_TRUE(data && data->isObject() && data->size() >= 1);
    const auto records = data->members().front().value.elements();
    // A fatal check, because the loop uses the same index on the records and on kStores.
    ASSERT_EQ(records.size(), protocol::kStores.size());
    const auto& members = protocol::balanceMembers();
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(protocol::kStores[i].code);
        EXPECT_EQ(records[i].find("cd")->getString(), protocol::kStores[i].code);
        // The route's 2019-9-19 comes back day first, with the month padded to two digits.
        EXPECT_EQ(records[i].find("data")->getString(), "19/09/2019");
        const auto fields = records[i].members();
        ASSERT_EQ(fields.size(), members.size());
        for (std::size_t m = 0; m < members.size(); ++m)
            EXPECT_EQ(fields[m].name, members[m].name);
    }
}

TEST(ClientOverLoopback, AWrongPasswordGetsTheServicesRefusal) {
    // The added letter makes the password wrong whatever the file holds.
    auto c = connectToService(servicePassword() + "x", loopbackServer("SERVICE_CA_FILE"));
    EXPECT_FALSE(c->Connected());
    // FDB() can still be used after a refused connect, and Get hands back the service's own error
    // body, so the 401 is read from its JSON.
    const auto answer = c->FDB()->Get("balancete/2019-9-19", true);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->find("success")->text(), "false");
    EXPECT_EQ(answer->find("status")->getInteger(), 401);
}

TEST(ClientOverLoopback, AServiceWhoseCertificateIsNotTrustedIsNotReached) {
    // The authority of the other test servers does not vouch for the service.
    auto c = connectToService(servicePassword(), loopbackServer("CA_FILE"));
    EXPECT_FALSE(c->Connected());
    const auto answer = c->FDB()->Get("balancete/2019-9-19", true); // the failure result: an empty object
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->isEmptyObject());
    EXPECT_NE(c->FDB()->LastError().find("Certificado do serviço não confiável"), std::string::npos)
        << c->FDB()->LastError();
}

} // namespace
} // namespace sorvane

// A detail window whose request failed: it opens with no rows and says why where its total
// line stands, until a load that has its answer.
#include <gtest/gtest.h>

#include <QLabel>

#include <cstdlib>

#include "client/Velmora.Connection.h"
#include "client/Velmora.DB.h"
#include "tests/detail/qt/DetailWindowFixture.h"
#include "tests/support/TestServer.h"

namespace sorvane {
namespace {

using test::answer;
using test::fivePayables;

// Each test starts with a connection that has already connected, so a failure set up afterwards
// meets the window's own request and not the connect.
class DetailLoadFailure : public ::testing::Test {
protected:
    void SetUp() override {
        installRegionalSettings(RegionalSettings::brazilian());
        // The path is the URL set below plus two slashes. Its answer must be in place before
        // setConnected(true), so that connecting can succeed.
        server.answer("/velmora/v2/ovedra//",
                      {200, R"({"success":true,"status":200,"count":0,"message":"ok"})"});
        connection.setURL(server.origin() + "/velmora/v2/ovedra");
        connection.setCAFile(server.caFile().string());
        connection.setAuthUser("u");
        connection.setAuthPassword("p");
        connection.setConnected(true);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // dead connection.
        ASSERT_TRUE(connection.Connected());
    }
    std::unique_ptr<TfrmLocalizarPedido> open() {
        auto form = std::make_unique<TfrmLocalizarPedido>();
        form->setWindowTitle(QStringLiteral("BalContasPagar"));
        form->GetData("BalContasPagar", "corvelo", "01/09/2019", "30/09/2019", connection);
        return form;
    }
    // The window must have a label named Label2, as the pointer found is used at once.
    static QColor totalColour(const TfrmLocalizarPedido& form) {
        return form.findChild<QLabel*>(QStringLiteral("Label2"))->palette().color(QPalette::WindowText);
    }

    // Declared before the connection, so it is destroyed after it and the server outlives its
    // client.
    test::TestServer server;
    TVelmoraConnection connection;
};

TEST_F(DetailLoadFailure, TheWindowOpensAndSaysWhyUntilALoadHasItsAnswer) {
    const struct {
        const char* what;
        int status;
        std::string body;
        const char* reasonPart;
    } cases[] = {
        {"error status", 500, R"({"success":false,"status":500,"count":0,"message":"erro"})", "500"},
        {"not JSON", 200, "<html>", "Resposta inválida"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaced for each case, and open() then builds a new window, so no text or colour is
        // left from the case before.
        server.answerOthers({c.status, c.body});
        const auto form = open();
        EXPECT_EQ(form->windowTitle(), "BalContasPagar");
        EXPECT_EQ(form->boundTable(), nullptr);
        EXPECT_TRUE(form->totalLine().contains(QString::fromUtf8(c.reasonPart)))
            << form->totalLine().toStdString();
        // The window shows the request layer's own error text unchanged, so both must match to the
        // letter.
        EXPECT_EQ(form->totalLine().toStdString(), connection.FDB()->LastError());
        EXPECT_EQ(totalColour(*form), QColor(Qt::red));

        // The next load that has its answer shows the total again, in the window's colour.
        form->loadResponse("BalContasPagar", test::parsed(answer("balcontaspagar", fivePayables())));
        EXPECT_EQ(form->totalLine(), "Total: 800,00");
        // Only the red has to go; the window's normal colour depends on the palette and is not
        // fixed here.
        EXPECT_NE(totalColour(*form), QColor(Qt::red));
    }
}

TEST_F(DetailLoadFailure, AStoppedServiceIsNamedAsTheCause) {
    // Stopped only after SetUp has connected, so the request made by open() is the one left
    // without a server.
    server.stop();
    const auto form = open();
    EXPECT_EQ(form->boundTable(), nullptr);
    EXPECT_FALSE(form->totalLine().isEmpty());
    EXPECT_EQ(form->totalLine().toStdString(), connection.FDB()->LastError());
    // A service that was not reached must not be reported as one that sent a bad answer.
    EXPECT_NE(form->totalLine(), "Resposta inválida do serviço");
    EXPECT_EQ(totalColour(*form), QColor(Qt::red));
    // The picture is saved only when the variable is set, and no check depends on it.
    if (const char* dir = std::getenv("SORVANE_GRAB_DIR")) {
        form->resize(900, 400);
        form->show();
        form->grab().save(QString::fromUtf8(dir) + "/detail-stopped.png");
    }
}

TEST_F(DetailLoadFailure, WithoutARequestLayerTheWindowSaysSo) {
    // A connection of its own that was given no URL and never connected, in place of the
    // fixture's.
    TVelmoraConnection never;
    TfrmLocalizarPedido form;
    form.GetData("BalContasPagar", "corvelo", "01/09/2019", "30/09/2019", never);
    EXPECT_EQ(form.totalLine(), "Sem conexão com o serviço");
}

} // namespace
} // namespace sorvane

// The drill-down openers: which figure opens which kind, the period and store handed to the
// detail window, its size, and a load error that keeps the window from showing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <map>
#include <memory>
#include <optional>

#include "detail/model/DetailTables.h"
#include "detail/qt/UClique.h"
#include "platform/format/RegionalSettings.h"
#include "platform/ui/Dialogs.h"
#include "protocol/Routes.h"
#include "shell/PluginState.h"
#include "tests/dashboard/qt/DashboardParts.h"
#include "tests/support/TestServer.h"

namespace sorvane {
namespace {

using namespace std::chrono;

// A string_view need not end in a null character, so its length is passed along.
QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// A click on a figure sends its request to the local test server, and the detail window that
// follows goes to the recorder, which notes its state and closes it. The tests then compare the
// noted windows with the requests the server received.
class Openers : public ::testing::Test {
protected:
    void SetUp() override {
        installRegionalSettings(RegionalSettings::brazilian());
        server.answer("/velmora/v2/ovedra//",
                      {200, R"({"success":true,"status":200,"count":0,"message":"ok"})"});
        host.resize(1195, 690);
        host.show();
        form = new TFormPrincipal(&host);
        // Optional because the parts can be looked up only once the form exists. They point into
        // the form and must not be used after TearDown deletes it.
        parts.emplace(*form);
        TVelmoraConnection& connection = form->model().Connection();
        connection.setURL(server.origin() + "/velmora/v2/ovedra");
        connection.setCAFile(server.caFile().string());
        connection.setConnected(true);
        pluginState().currentStoreKey = "corvelo";
        // Store index 3 is Corvélo, in line with the key set above. The third value leaves the
        // comparison off, so its date, 31 August, plays no part until a test checks the box.
        form->showInputs({year(2019) / 9 / 18, year(2019) / 8 / 31, false, 3});
        recorder.onModal = [this](QDialog& d) {
            // Everything is copied before close(), because the tests look at it when the dialog
            // may be gone.
            opened.push_back({d.metaObject()->className(), d.size(), parts->lblAguarde->isVisible(),
                              QGuiApplication::overrideCursor() != nullptr});
            d.close();
            return int(QDialog::Rejected);
        };
    }
    void TearDown() override {
        // The form goes first, while the recorder, the host and the server it may still use are
        // alive; the members are destroyed only after TearDown.
        delete form;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void click(std::string_view label) {
        QTest::mouseClick(form->findChild<QLabel*>(qs(label)), Qt::LeftButton);
    }
    std::string lastTarget() const { return server.lastRequest().target; }

    struct Opened {
        std::string className;
        QSize size;
        bool waitVisible;
        bool busy;
    };
    test::TestServer server;
    QWidget host;
    TFormPrincipal* form = nullptr;
    std::optional<test::DashboardParts> parts;
    ui::DialogRecorder recorder;
    std::vector<Opened> opened;
};

TEST_F(Openers, EveryLinkedFigureOpensItsKind) {
    ASSERT_EQ(form->size(), QSize(1195, 690));
    for (const PanelRow& r : panelRows()) {
        if (!r.linked()) continue;
        // Cleared for each figure, so that the count and the last target below belong to this
        // click alone.
        server.clearRequests();
        const std::size_t before = opened.size();
        click(r.label);
        ASSERT_EQ(opened.size(), before + 1) << r.label;
        const Opened& o = opened.back();
        EXPECT_EQ(o.className, "sorvane::TfrmLocalizarPedido");
        // 95 % gives 1135.25 x 655.5, rounded to the nearest pixel with the half going up: 1135 x
        // 656.
        EXPECT_EQ(o.size, QSize(1135, 656)) << "95 % of 1195 x 690";
        EXPECT_FALSE(o.waitVisible) << "wait label hidden before the window shows";
        EXPECT_FALSE(o.busy);
        ASSERT_EQ(server.requestCount(), 1u) << r.label;
        // Without a comparison the period starts on the first of the calculation date's month,
        // with the day written "01", and ends on 2019-9-18.
        EXPECT_EQ(lastTarget(), "/velmora/v2/ovedra/" +
                                    protocol::detailRoute(r.detailKind, "corvelo", "2019-9-01", "2019-9-18"))
            << r.label;
        const DetailKind* kind = findDetailKind(r.detailKind);
        ASSERT_NE(kind, nullptr) << r.detailKind;
        // The expected target above comes from detailRoute itself. This check spells out the order
        // of kind, store and dates, so a mistake inside that helper shows as well.
        EXPECT_NE(lastTarget().find("/" + std::string(kind->routeName) + "/corvelo/2019-9-01/2019-9-18"),
                  std::string::npos)
            << lastTarget();
    }
    // The fixed count keeps the loop from passing when rows lose their link and are skipped.
    EXPECT_EQ(opened.size(), 26u);
    // Plain figures open nothing.
    click("Label11");
    click("Label21");
    EXPECT_EQ(opened.size(), 26u);
}

TEST_F(Openers, ComparisonPeriodAndWindowSizeFollowTheDashboard) {
    // With its signals blocked the box changes without running the handlers connected to it, so
    // the click below must read the box's state by itself.
    parts->Dt2Check->blockSignals(true);
    parts->Dt2Check->setChecked(true);
    parts->Dt2Check->blockSignals(false);
    host.resize(1000, 601);
    QCoreApplication::processEvents();
    ASSERT_EQ(form->size(), QSize(1000, 601));
    click("Label5");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].size, QSize(950, 571)); // 950 and 570.95
    // The period now starts on 2019-9-1, the day after the comparison date 31 August. The day has
    // no leading zero, which tells this start from the "2019-9-01" used without a comparison.
    EXPECT_NE(lastTarget().find("/corvelo/2019-9-1/2019-9-18"), std::string::npos) << lastTarget();

    // No store selected: the configured key goes as it was read.
    parts->eLojas->setItemIndex(-1);
    // Differs from the "corvelo" of SetUp, so the target shows that the key is read at the click.
    pluginState().currentStoreKey = "olvira";
    click("Label149");
    EXPECT_NE(lastTarget().find("/olvira/2019-9-1/2019-9-18"), std::string::npos) << lastTarget();
}

TEST_F(Openers, AClickOnAFigureAfterEditingTheCalculationDateSendsOnlyTheDetailRequest) {
    // Focus moves only inside an active window.
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    parts->Dt1->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(parts->Dt1->hasFocus());
    server.clearRequests();
    parts->Dt1->setDate(QDate(2019, 9, 17)); // the edit refreshes once, when typing pauses
    // The wait runs the event loop, without which the pause after the edit would never end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount() > 0; }));
    ASSERT_EQ(server.requestCount(), 1u);

    // Presses on the panel's background, a plain figure, the scroll box and its bar leave Dt1
    // focused.
    auto* scroll = form->findChild<QScrollArea*>(QStringLiteral("SC"));
    ASSERT_NE(scroll, nullptr);
    for (QWidget* w :
         std::initializer_list<QWidget*>{parts->SCContent, form->findChild<QLabel*>("Label11"),
                                         scroll->viewport(), scroll->horizontalScrollBar(), parts->Panel2}) {
        QTest::mouseClick(w, Qt::LeftButton);
        EXPECT_TRUE(parts->Dt1->hasFocus()) << w->objectName().toStdString();
    }
    // The count was not cleared after the edit, so it is still that one request: five clicks that
    // leave the focus alone add nothing.
    EXPECT_EQ(server.requestCount(), 1u) << "no refresh";

    server.clearRequests();
    click("Label5");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(server.requestCount(), 1u) << "one request per click: the detail's";
    // The end date is the edited 17 and no longer the 18 of SetUp, although no further refresh
    // came before the detail request.
    EXPECT_EQ(lastTarget(), "/velmora/v2/ovedra/" +
                                protocol::detailRoute("BalAjustes", "corvelo", "2019-9-01", "2019-9-17"));

    // Back in the dashboard, Dt1 has focus again; a control that takes focus still counts as
    // leaving it: an edit made meanwhile is fetched then, in one refresh.
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    ASSERT_TRUE(parts->Dt1->hasFocus());
    server.clearRequests();
    parts->Dt1->setDate(QDate(2019, 9, 16));
    // No events run between the edit and this line, so the refresh on a typing pause has had no
    // chance to start; the one request counted below comes from leaving the picker.
    parts->Dt2Check->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents(); // the leaving is handled once the picker took in its text
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_NE(lastTarget().find("/balancete/2019-9-16"), std::string::npos) << lastTarget();
}

TEST_F(Openers, LoadErrorShowsAMessageAndNoWindow) {
    const DetailKind* kind = findDetailKind("BalAjustes");
    ASSERT_NE(kind, nullptr);
    const std::string route =
        "/velmora/v2/ovedra/" + protocol::detailRoute("BalAjustes", "corvelo", "2019-9-01", "2019-9-18");
    // The answer is well-formed and reports success, but its single record holds only the field
    // "semSentido". The load must therefore fail on the record's content and not on the
    // connection.
    server.answer(route, {200, R"({"success":true,"status":200,"count":1,"message":"","data":{")" +
                                   std::string(kind->routeName) + R"(":[{"semSentido":1}]}})"});
    click("Label5");
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(recorder.texts(ui::DialogKind::Error).size(), 1u);
    // The wait label and the busy cursor must be taken back on the failing path too, or the
    // dashboard would go on looking busy.
    EXPECT_FALSE(parts->lblAguarde->isVisible());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // Besides not being shown, the detail window must not stay behind as a child of the form,
    // where each failed click would add another.
    EXPECT_TRUE(form->findChildren<TfrmLocalizarPedido*>().isEmpty());
}

} // namespace
} // namespace sorvane

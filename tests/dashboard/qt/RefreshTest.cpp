// The refresh cycle end to end: the dashboard against velmora-service on loopback (figures
// compared with the service's own record, formatted here), store changes without requests,
// and the failure paths against canned answers, a stopped service and a stalled one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QCursor>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>

#include "client/Velmora.DB.h"
#include "dashboard/model/DateEntryPolicy.h"
#include "platform/format/DateTime.h"
#include "platform/format/RegionalSettings.h"
#include "platform/http/Http.h"
#include "platform/json/Json.h"
#include "platform/ui/Dialogs.h"
#include "shell/StoreTable.h"
#include "tests/dashboard/BalanceFixture.h"
#include "tests/dashboard/qt/DashboardParts.h"
#include "tests/support/ServiceProcess.h"
#include "tests/support/TestServer.h"

namespace sorvane {
namespace {

using namespace std::chrono;

constexpr Date kSep18{year(2019), month(9), day(18)};
constexpr Date kAug31{year(2019), month(8), day(31)};

QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// A dashboard window in a host widget, connected to a service.
struct Dashboard {
    QWidget host;
    TFormPrincipal* form;
    test::DashboardParts parts;

    Dashboard(const std::string& url, const std::string& ca, const std::string& user,
              const std::string& password)
        : form(open(host)), parts(*form) {
        TVelmoraConnection& connection = form->model().Connection();
        connection.setURL(url);
        connection.setCAFile(ca);
        connection.setAuthUser(user);
        connection.setAuthPassword(password);
        connection.setConnected(true);
    }
    ~Dashboard() { delete form; }

    static TFormPrincipal* open(QWidget& host) {
        installRegionalSettings(RegionalSettings::brazilian());
        host.resize(1195, 690);
        host.show();
        return new TFormPrincipal(&host);
    }
    // The side bar as the window shows the inputs: no refresh.
    void setDates(Date calculation, Date comparison, bool comparing, int store) {
        form->showInputs({calculation, comparison, comparing, store});
    }
    QString text(std::string_view label) const { return form->findChild<QLabel*>(qs(label))->text(); }
    QColor colour(std::string_view label) const {
        return form->findChild<QLabel*>(qs(label))->palette().color(QPalette::WindowText);
    }
    // Whether the stamp's place is painted in the failure's red (the stamp itself is white).
    bool stampPaintedRed() const {
        const QImage shot = parts.Label141->grab().toImage();
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                if (c.red() > 180 && c.green() < 130 && c.blue() < 130) return true;
            }
        return false;
    }
    // A failed refresh: the request layer's reason where the stamp stands, in red, no box.
    void expectFailureShown(std::string_view reason) const {
        const std::string shown = parts.Label141->text().toStdString();
        EXPECT_EQ(shown, form->model().refreshError());
        EXPECT_NE(shown.find(reason), std::string::npos) << shown;
        EXPECT_TRUE(stampPaintedRed()) << shown;
    }
};

// A value of a record as the service wrote it: a decimal text with a comma, or a number.
double recordNumber(const json::Value& record, std::string_view field) {
    const auto v = record.find(field);
    if (!v || v->isNull()) return 0;
    if (v->isNumber()) return v->getDouble();
    std::string t(v->getString());
    for (char& c : t)
        if (c == ',') c = '.';
    return std::strtod(t.c_str(), nullptr);
}

// The records of a date straight from the service, by store code.
std::map<std::string, json::Value> serviceRecords(const test::ServiceProcess& svc, Date d) {
    TDB db(svc.baseUrl(), svc.user(), svc.password(), "Velmora");
    db.setCAFile(svc.caFile().string());
    const TJSONValue answer = db.Get("balancete/" + formatRouteDate(d), true);
    std::map<std::string, json::Value> out;
    if (!answer) return out;
    const auto data = answer->find("data");
    if (!data) return out;
    const auto members = data->members();
    if (members.empty()) return out;
    for (const json::Value& r : members.front().value.elements())
        out.emplace(std::string(r.find("cd")->getString()), r);
    return out;
}

class ServiceRefresh : public ::testing::Test {
protected:
    static void SetUpTestSuite() { svc = new test::ServiceProcess(); }
    static void TearDownTestSuite() {
        delete svc;
        svc = nullptr;
    }
    void SetUp() override {
        board =
            std::make_unique<Dashboard>(svc->baseUrl(), svc->caFile().string(), svc->user(), svc->password());
        ASSERT_TRUE(board->form->model().Connection().Connected()) << "probe of the test service";
    }
    void TearDown() override { board.reset(); }

    // Checks every figure and percentage against the service's records.
    void expectPanel(const json::Value& calc, const json::Value* before) {
        for (const PanelRow& r : panelRows()) {
            double v = recordNumber(calc, r.field);
            if (before) v -= recordNumber(*before, r.field);
            const std::string expected = test::brazilianFigure(v);
            EXPECT_EQ(board->text(r.label).toStdString(), expected) << r.label << " " << r.field;
            if (r.tag == kTagFigure) {
                EXPECT_EQ(board->colour(r.label), expected[0] == '-' ? QColor(Qt::red) : QColor(Qt::black))
                    << r.label;
            } else {
                EXPECT_EQ(board->colour(r.label), toQColor(r.colour)) << r.label;
            }
            if (r.hasPercentage()) {
                const std::string p = before ? "" : test::brazilianFigure(recordNumber(calc, r.percentField));
                EXPECT_EQ(board->text(r.percentLabel).toStdString(), p) << r.percentLabel;
            }
        }
        // The service stamps each answer with its own clock: the time may be a moment later
        // than in the reference fetched before.
        const QString stamp = board->parts.Label141->text();
        const QString prefix = "Calculado em: " + qs(calc.find("data")->getString()) + " ";
        ASSERT_TRUE(stamp.startsWith(prefix)) << stamp.toStdString();
        const auto shown = parseTime(stamp.mid(prefix.size()).toStdString());
        const auto reference = parseTime(calc.find("hora")->getString());
        ASSERT_TRUE(shown && reference) << stamp.toStdString();
        EXPECT_LE(std::chrono::abs(*shown - *reference), std::chrono::seconds(30)) << stamp.toStdString();
    }

    static test::ServiceProcess* svc;
    std::unique_ptr<Dashboard> board;
};
test::ServiceProcess* ServiceRefresh::svc = nullptr;

TEST_F(ServiceRefresh, SimpleModeShowsTheStoresRecordOfTheDate) {
    const auto records = serviceRecords(*svc, kSep18);
    ASSERT_EQ(records.size(), 8u);
    board->setDates(kSep18, kAug31, false, 3);
    const std::size_t before = svc->settledRequestCount();
    board->form->dataUpdate();
    ASSERT_EQ(svc->settledRequestCount(), before + 1);
    EXPECT_EQ(svc->requests().back().target, "/velmora/v2/ovedra/balancete/2019-9-18");
    expectPanel(records.at("CORVELO"), nullptr);
    EXPECT_FALSE(board->parts.lblAguarde->isVisible());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(ServiceRefresh, ComparisonModeShowsDifferencesAndStoreChangesSendNothing) {
    const auto calc = serviceRecords(*svc, kSep18);
    const auto before = serviceRecords(*svc, kAug31);
    board->setDates(kSep18, kAug31, false, 0);
    board->form->dataUpdate();

    // Ticking the box refreshes with two requests, the calculation date first.
    std::size_t count = svc->settledRequestCount();
    board->parts.Dt2Check->click();
    ASSERT_EQ(svc->settledRequestCount(), count + 2);
    const auto log = svc->requests();
    EXPECT_EQ(log[log.size() - 2].target, "/velmora/v2/ovedra/balancete/2019-9-18");
    EXPECT_EQ(log[log.size() - 1].target, "/velmora/v2/ovedra/balancete/2019-8-31");
    expectPanel(calc.at("ALVEDO"), &before.at("ALVEDO"));

    // Another store: both views refiltered, no request.
    count = svc->settledRequestCount();
    board->parts.eLojas->item(4)->click();
    EXPECT_EQ(board->form->model().rvBalancete().filter(), "cd = 'NARDELI'");
    EXPECT_EQ(board->form->model().rvBalancete2().filter(), "cd = 'NARDELI'");
    expectPanel(calc.at("NARDELI"), &before.at("NARDELI"));

    // Back to simple mode: one request, percentages back.
    board->parts.Dt2Check->click();
    EXPECT_EQ(svc->settledRequestCount(), count + 1);
    board->parts.eLojas->item(2)->click();
    EXPECT_EQ(board->form->model().rvBalancete2().filter(), "cd = 'NARDELI'")
        << "simple mode leaves it alone";
    expectPanel(calc.at("VELOCASA"), nullptr);
    EXPECT_EQ(svc->settledRequestCount(), count + 1);
}

TEST_F(ServiceRefresh, EqualDatesGiveZerosEverywhere) {
    board->setDates(kSep18, kSep18, true, 5);
    board->form->dataUpdate();
    for (const PanelRow& r : panelRows()) {
        EXPECT_EQ(board->text(r.label), QStringLiteral("0,00")) << r.label;
        if (r.tag == kTagFigure) {
            EXPECT_EQ(board->colour(r.label), QColor(Qt::black)) << r.label;
        }
    }
}

// Focus leaving a date field for `reason`, and what the window does about it.
void leaveDateField(QDateEdit* field, Qt::FocusReason reason) {
    QFocusEvent event(QEvent::FocusOut, reason);
    QCoreApplication::sendEvent(field, &event);
    QCoreApplication::processEvents(); // the leaving is handled once the picker took in its text
}

// Runs the event loop until `done` or a few seconds have passed.
bool eventually(const std::function<bool()>& done) {
    for (int waited = 0; !done() && waited < 5000; waited += 20)
        QTest::qWait(20);
    return done();
}

TEST_F(ServiceRefresh, DateHandlersRefresh) {
    board->setDates(kSep18, kAug31, false, 1);
    std::size_t count = svc->settledRequestCount();
    emit board->parts.Dt1->calendarWidget()->clicked(QDate(2020, 1, 1)); // a calendar pick: at once
    ASSERT_EQ(svc->settledRequestCount(), count + 1);
    EXPECT_EQ(svc->requests().back().target, "/velmora/v2/ovedra/balancete/2020-1-1");
    emit board->parts.Dt2->calendarWidget()->clicked(
        QDate(2019, 12, 31)); // Dt2Change, simple mode: one request
    EXPECT_EQ(svc->settledRequestCount(), count + 2);
    EXPECT_EQ(board->parts.Dt2->date(), QDate(2019, 12, 31));
    board->parts.SpeedButton2->click();
    EXPECT_EQ(svc->settledRequestCount(), count + 3);
    leaveDateField(board->parts.Dt1, Qt::TabFocusReason); // Dt1Exit: the field's pick was fetched
    EXPECT_EQ(svc->settledRequestCount(), count + 3);
    // F5 is Atualizar from anywhere in the dashboard: one request, whatever has the focus.
    board->host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&board->host));
    board->parts.Dt2->setFocus();
    QTest::keyClick(board->parts.Dt2, Qt::Key_F5);
    EXPECT_EQ(svc->settledRequestCount(), count + 4);
    count += 1;
    QFocusEvent enter(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(board->parts.Dt1, &enter);
    leaveDateField(board->parts.Dt1, Qt::TabFocusReason); // a visit without an edit refreshes
    EXPECT_EQ(svc->settledRequestCount(), count + 4);
}

// The two date fields share one typing rule; they differ in what a refresh asks for and in what
// leaving the field without an edit does.
struct DateFieldCase {
    const char* name;
    QDateEdit* test::DashboardParts::*field;
    bool comparing;               // the mode the field's date is fetched in
    std::size_t perRefresh;       // requests of one refresh in that mode
    std::size_t leavingUntouched; // refreshes when focus moves on from the field without an edit
};
constexpr DateFieldCase kDateFields[] = {
    {"Dt1", &test::DashboardParts::Dt1, false, 1, 1},
    {"Dt2", &test::DashboardParts::Dt2, true, 2, 0},
};

// The dates shown before a test types 19/09/2019 over `c`'s field.
void showDatesToTypeOver(Dashboard& board, const DateFieldCase& c) {
    constexpr Date typedOver{year(2020), month(12), day(24)};
    const bool calculation = c.field == &test::DashboardParts::Dt1;
    board.setDates(calculation ? typedOver : kSep18, calculation ? kAug31 : typedOver, c.comparing, 1);
}

// A date typed over the one shown, after a click at the end of the field (past the year, where
// digits would be ignored): one refresh, for the typed date, once typing pauses.
TEST_F(ServiceRefresh, TypingADateSendsOneRequestWhenTypingPauses) {
    for (const DateFieldCase& c : kDateFields) {
        SCOPED_TRACE(c.name);
        showDatesToTypeOver(*board, c);
        QDateEdit* field = board->parts.*c.field;
        auto* text = field->findChild<QLineEdit*>();
        ASSERT_NE(text, nullptr);
        QApplication::setActiveWindow(&board->host);
        field->setFocus(Qt::MouseFocusReason);
        QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(text->width() - 3, text->height() / 2));
        QCoreApplication::processEvents();
        EXPECT_EQ(text->selectedText(), QStringLiteral("24")) << "the click selects the day";
        const std::size_t count = svc->settledRequestCount();
        QTest::keyClicks(field, QStringLiteral("19092019"));
        EXPECT_EQ(field->date(), QDate(2019, 9, 19));
        EXPECT_EQ(svc->settledRequestCount(), count) << "no request while typing";
        ASSERT_TRUE(eventually([&] { return svc->settledRequestCount() > count; }));
        QTest::qWait(2 * int(DateEntryPolicy::kTypingPause.count()));
        EXPECT_EQ(svc->settledRequestCount(), count + c.perRefresh);
        EXPECT_EQ(svc->requests().back().target, "/velmora/v2/ovedra/balancete/2019-9-19");
        leaveDateField(field, Qt::TabFocusReason);
        EXPECT_EQ(svc->settledRequestCount(), count + c.perRefresh)
            << "leaving after the fetch sends nothing more";
    }
}

TEST_F(ServiceRefresh, EnterOrLeavingFetchesATypedDateAtOnceAndOnlyOnce) {
    for (const DateFieldCase& c : kDateFields) {
        QDateEdit* field = board->parts.*c.field;
        for (const bool enter : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (enter ? ", Enter" : ", leaving"));
            showDatesToTypeOver(*board, c);
            QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
            QCoreApplication::sendEvent(field, &in);
            field->setSelectedSection(QDateTimeEdit::DaySection);
            const std::size_t count = svc->settledRequestCount();
            QTest::keyClicks(field, QStringLiteral("19092019"));
            if (enter) {
                QTest::keyClick(field, Qt::Key_Return);
                QCoreApplication::processEvents();
            } else {
                leaveDateField(field, Qt::TabFocusReason);
            }
            EXPECT_EQ(svc->settledRequestCount(), count + c.perRefresh);
            QTest::qWait(2 * int(DateEntryPolicy::kTypingPause.count()));
            EXPECT_EQ(svc->settledRequestCount(), count + c.perRefresh) << "the pause sends it no more";
            EXPECT_EQ(svc->requests().back().target, "/velmora/v2/ovedra/balancete/2019-9-19");
        }
    }
}

// Without an edit, focus moving to another control refreshes for Dt1 only; the calendar popup
// and another window coming up never count as leaving.
TEST_F(ServiceRefresh, FocusLeavingADateFieldWithoutAnEdit) {
    for (const DateFieldCase& c : kDateFields) {
        SCOPED_TRACE(c.name);
        board->setDates(kSep18, kAug31, c.comparing, 1);
        QDateEdit* field = board->parts.*c.field;
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(field, &in);
        const std::size_t count = svc->settledRequestCount();
        leaveDateField(field, Qt::ActiveWindowFocusReason); // a detail window, the preview or a box came up
        leaveDateField(field, Qt::PopupFocusReason);        // the picker's own calendar
        EXPECT_EQ(svc->settledRequestCount(), count);
        leaveDateField(field, Qt::TabFocusReason); // the user moved on to another control
        EXPECT_EQ(svc->settledRequestCount(), count + c.leavingUntouched * c.perRefresh);
    }
}

// ---- failure paths --------------------------------------------------------------------------

class CannedRefresh : public ::testing::Test {
protected:
    void SetUp() override {
        server.answer("/velmora/v2/ovedra//",
                      {200, R"({"success":true,"status":200,"count":0,"message":"ok"})"});
        board = std::make_unique<Dashboard>(server.origin() + "/velmora/v2/ovedra", server.caFile().string(),
                                            "u", "p");
        board->setDates(kSep18, kAug31, false, 1);
    }
    void answerBalance(const std::string& body) {
        server.answer("/velmora/v2/ovedra/balancete/2019-9-18", {200, body});
    }
    // Zeros everywhere; where the stamp stands, the failure's reason or, when the answer was a
    // success without the store's record, the empty stamp.
    void expectZeros(bool comparing, std::string_view reason) {
        for (const PanelRow& r : panelRows()) {
            EXPECT_EQ(board->text(r.label), QStringLiteral("0,00")) << r.label;
            if (r.hasPercentage()) {
                EXPECT_EQ(board->text(r.percentLabel), comparing ? QString() : QStringLiteral("0,00"));
            }
        }
        if (reason.empty()) {
            EXPECT_EQ(board->parts.Label141->text(), QStringLiteral("Calculado em:  "));
            EXPECT_FALSE(board->stampPaintedRed());
        } else {
            board->expectFailureShown(reason);
        }
    }

    test::TestServer server;
    std::unique_ptr<Dashboard> board;
};

TEST_F(CannedRefresh, FailedAnswersLeaveZeros) {
    const struct {
        const char* what;
        int status;
        std::string body;
        const char* reason; // shown where the stamp stands; "" = no failure
    } cases[] = {
        {"success false", 200, test::balanceAnswer({test::balanceRecordJson("CICLARTE", 1)}, false),
         "O serviço recusou o pedido"},
        {"error status", 500, R"({"success":false,"status":500,"count":0,"message":"erro"})",
         "O serviço respondeu com erro (status 500): erro"},
        {"not JSON", 200, "<html>", "Resposta inválida"},
        {"no record of the store", 200, test::balanceAnswer({test::balanceRecordJson("ALVEDO", 0)}), ""},
    };
    for (const auto& c : cases) {
        for (bool comparing : {false, true}) {
            answerBalance(test::allStoresAnswer()); // a good fill first
            server.answer("/velmora/v2/ovedra/balancete/2019-8-31", {200, test::allStoresAnswer(2)});
            board->setDates(kSep18, kAug31, comparing, 1);
            board->form->dataUpdate();
            ASSERT_NE(board->text("Label3"), QStringLiteral("0,00")) << c.what;
            // The good refresh after a failure shows its stamp again, in white.
            EXPECT_TRUE(board->parts.Label141->text().startsWith("Calculado em: 10/09/2019 "))
                << board->parts.Label141->text().toStdString();
            EXPECT_FALSE(board->stampPaintedRed()) << c.what;
            // Both dates fail (the comparison date's own failure, with a good calculation date,
            // would show the differences from nothing).
            server.answer("/velmora/v2/ovedra/balancete/2019-9-18", {c.status, c.body});
            server.answer("/velmora/v2/ovedra/balancete/2019-8-31", {c.status, c.body});
            ui::DialogRecorder recorder;
            board->parts.SpeedButton2->click();
            EXPECT_TRUE(recorder.calls().empty()) << c.what << ": nothing is reported";
            SCOPED_TRACE(c.what);
            expectZeros(comparing, c.reason);

            // A store change refills the panel from the same failed loads: the reason stays.
            board->parts.eLojas->item(2)->click();
            expectZeros(comparing, c.reason);
        }
    }
}

TEST_F(CannedRefresh, MalformedRecordsReportTheMemberAndKeepThePanel) {
    const struct {
        const char* what;
        std::string record;
        const char* named;
    } cases[] = {
        {"unknown member", test::balanceRecordJson("CICLARTE", 1, 0, "campoNovo"), "campoNovo"},
        {"value that does not convert", test::balanceRecordJson("CICLARTE", 1, 0, {}, "estoqueTrocas"),
         "estoqueTrocas"},
    };
    for (const auto& c : cases) {
        answerBalance(test::allStoresAnswer());
        board->form->dataUpdate();
        const QString good = board->text("Label3");
        const QString stamp = board->parts.Label141->text();

        // The members of the first record decide which fields are read.
        answerBalance(test::balanceAnswer({c.record, test::balanceRecordJson("ALVEDO", 0)}));
        ui::DialogRecorder recorder;
        board->parts.SpeedButton2->click();
        const auto errors = recorder.texts(ui::DialogKind::Error);
        ASSERT_EQ(errors.size(), 1u) << c.what;
        EXPECT_TRUE(errors[0].contains(QString::fromLatin1(c.named))) << errors[0].toStdString();
        EXPECT_EQ(board->text("Label3"), good) << c.what << ": the panel is left as it was";
        EXPECT_EQ(board->parts.Label141->text(), stamp);
        EXPECT_FALSE(board->parts.lblAguarde->isVisible());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

        // Still usable: the next good answer fills the panel.
        answerBalance(test::allStoresAnswer(4));
        board->parts.SpeedButton2->click();
        EXPECT_EQ(board->text("Label3").toStdString(), test::brazilianFigure(test::fixtureValue(1, 4, 4)));
    }
}

TEST_F(CannedRefresh, NumbersOnTheWireAreTakenAsNumbers) {
    std::string record = test::balanceRecordJson("CICLARTE", 1);
    const std::string member = "\"estoqueEntradas\":\"";
    const auto at = record.find(member);
    const auto end = record.find('"', at + member.size());
    record.replace(at, end + 1 - at, "\"estoqueEntradas\":1234.5");
    answerBalance(test::balanceAnswer({record}));
    board->form->dataUpdate();
    EXPECT_EQ(board->text("Label3"), QStringLiteral("1.234,50"));
}

TEST(StoppedService, RefreshGivesZerosAndNoMessage) {
    auto svc = std::make_unique<test::ServiceProcess>();
    Dashboard board(svc->baseUrl(), svc->caFile().string(), svc->user(), svc->password());
    board.setDates(kSep18, kAug31, false, 2);
    board.form->dataUpdate();
    ASSERT_NE(board.text("Label3"), QStringLiteral("0,00"));
    svc->stop();
    ui::DialogRecorder recorder;
    board.parts.SpeedButton2->click();
    EXPECT_TRUE(recorder.calls().empty());
    for (const PanelRow& r : panelRows())
        EXPECT_EQ(board.text(r.label), QStringLiteral("0,00")) << r.label;
    board.expectFailureShown("Conexão recusada em 127.0.0.1:");
    EXPECT_FALSE(board.parts.lblAguarde->isVisible());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A peer that takes the connection and never answers; closing it cuts the waiting request.
class SilentPeer {
public:
    SilentPeer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 8);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~SilentPeer() { close(); }
    int port() const { return port_; }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

TEST(StalledService, WaitLabelAndBusyCursorShowWhileTheRequestHangs) {
    SilentPeer peer;
    QWidget host;
    auto* form = Dashboard::open(host);
    const test::DashboardParts parts(*form);
    form->model().Connection().setURL("https://127.0.0.1:" + std::to_string(peer.port()) +
                                      "/velmora/v2/ovedra");
    form->showInputs({kSep18, kSep18, false, 1});

    bool sawWait = false, sawBusy = false;
    const auto started = steady_clock::now();
    http::setProgressHook([&] {
        sawWait |=
            parts.lblAguarde->isVisible() && parts.lblAguarde->text() == "Aguarde... Atualizando Dados...";
        sawBusy |=
            QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::BusyCursor;
        if (steady_clock::now() - started > milliseconds(400)) peer.close(); // the service gives up
    });
    ui::DialogRecorder recorder;
    parts.SpeedButton2->click();
    http::setProgressHook({});

    EXPECT_TRUE(sawWait);
    EXPECT_TRUE(sawBusy);
    EXPECT_LT(steady_clock::now() - started, seconds(10));
    EXPECT_TRUE(recorder.calls().empty());
    EXPECT_EQ(form->findChild<QLabel*>("Label3")->text(), QStringLiteral("0,00"));
    EXPECT_FALSE(parts.lblAguarde->isVisible());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    delete form;
}

// The opening as the host runs it: the window created and opened in one call, without the
// event loop. When the connection's first request starts, the frame and the wait label are
// already on the host's screen.
TEST(Opening, FrameAndWaitLabelArePaintedBeforeTheFirstRequest) {
    SilentPeer peer;
    const std::string ini = ::testing::TempDir() + "opening-KVX.ini";
    std::ofstream(ini) << "[General]\nURLBase=https://127.0.0.1/kvx\nStoreDefault=corvelo\n";
    ::setenv("SORVANE_KVX_INI", ini.c_str(), 1);
    ::setenv("SORVANE_SERVICE_PORT", std::to_string(peer.port()).c_str(), 1);
    installRegionalSettings(RegionalSettings::brazilian());
    QWidget host;
    host.resize(1195, 690);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));

    QImage onScreen;
    const auto started = steady_clock::now();
    http::setProgressHook([&] {
        if (onScreen.isNull()) onScreen = host.screen()->grabWindow(host.winId()).toImage();
        if (steady_clock::now() - started > milliseconds(300)) peer.close(); // the service gives up
    });
    ui::DialogRecorder recorder; // a failed connection may be reported; it does not matter here
    auto* form = new TFormPrincipal(&host);
    const test::DashboardParts parts(*form);
    try {
        form->open(today());
    } catch (const std::exception&) {
    }
    http::setProgressHook({});
    ASSERT_FALSE(onScreen.isNull()) << "no request was made";
    const QRect wait(parts.lblAguarde->mapTo(&host, QPoint(0, 0)), parts.lblAguarde->size());
    int yellow = 0;
    for (int y = wait.top(); y <= wait.bottom(); ++y)
        for (int x = wait.left(); x <= wait.right(); ++x) {
            const QColor c = onScreen.pixelColor(x, y);
            if (c.red() > 200 && c.green() > 200 && c.blue() < 80) ++yellow;
        }
    EXPECT_GT(yellow, 20) << "the wait label was not on screen";
    // The white figure panel was painted too.
    const QPoint panel = parts.Panel2->mapTo(&host, QPoint(parts.Panel2->width() / 2, 40));
    EXPECT_EQ(onScreen.pixelColor(panel), QColor(Qt::white));
    EXPECT_FALSE(parts.lblAguarde->isVisible());
    delete form;
    ::unsetenv("SORVANE_KVX_INI");
    ::unsetenv("SORVANE_SERVICE_PORT");
}

} // namespace
} // namespace sorvane

// The six exports of the real Sorvane_Win.so, loaded with dlopen by this program, which plays
// the host and exports SetLibOpen / ResetLibOpen itself.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWidget>

#include <QGuiApplication>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/ui/Dialogs.h"
#include "platform/win/HostString.h"
#include "platform/win/SysString.h"
#include "tests/plugin/PluginLoader.h"
#include "tests/support/TestServer.h"

namespace {
// Loads the real plug-in into a Qt program and checks what it does to a container widget and to
// the host's two callbacks. The fixture points the plug-in's environment variables at a temporary
// INI file and a loopback port before a test runs; the test may rewrite the INI, then calls open
// and inspects the dashboard found in the container. The callbacks exported here append the host
// values they receive to two global vectors, so order is checked as well as content. Closing goes
// through closeAndDelete, because a closed form is freed only once its deferred delete is
// delivered.
std::vector<std::int32_t> gSetLibOpen;
std::vector<std::int32_t> gResetLibOpen;

// The plug-in reads its deployment settings once, at its first window: the authority that a
// test server's certificate comes from is named before any test runs, and the file is put
// there by the test that needs it (without it, a secure connection is simply refused).
const std::filesystem::path& trustedAuthorityFile() {
    static const std::filesystem::path path = [] {
        // The process id keeps test programs that run at the same time from sharing one file.
        auto p = std::filesystem::temp_directory_path() /
                 ("sorvane-plugin-ca-" + std::to_string(::getpid()) + ".pem");
        setenv("SORVANE_CA_FILE", p.c_str(), 1);
        return p;
    }();
    return path;
}
// Its initialiser runs during start-up and makes the call that sets SORVANE_CA_FILE. Without it
// the variable would first be set by the test that copies the certificate, after earlier tests had
// opened windows.
[[maybe_unused]] const bool gAuthorityNamed = !trustedAuthorityFile().empty();
} // namespace

extern "C" {
// The C name and default visibility let a lookup in the running program find this function by its
// plain name, even where symbols are hidden by default.
__attribute__((visibility("default"))) void SetLibOpen(std::int32_t hostValue) {
    gSetLibOpen.push_back(hostValue);
}
__attribute__((visibility("default"))) void ResetLibOpen(std::int32_t hostValue) {
    gResetLibOpen.push_back(hostValue);
}
}

namespace sorvane {
namespace {

using testing::Plugin;

// GoogleTest builds a new fixture for each test, so the directory and the container list start
// fresh. The callback vectors and the environment belong to the process and are reset by hand in
// SetUp and TearDown.
class PluginExports : public ::testing::Test {
protected:
    void SetUp() override {
        plugin = testing::loadPlugin();
        // A failed assertion here skips the test body, but TearDown still runs; it copes with an
        // empty container list.
        ASSERT_TRUE(plugin.complete()) << plugin.error;
        gSetLibOpen.clear();
        gResetLibOpen.clear();
        ASSERT_TRUE(dir.isValid());
        iniPath = dir.filePath(QStringLiteral("KVX.ini")).toStdString();
        setenv("SORVANE_KVX_INI", iniPath.c_str(), 1);
        // Wherever the configuration points, the connection attempt fails at once on loopback.
        setenv("SORVANE_DEFAULT_SERVICE", "127.0.0.1", 1);
        setenv("SORVANE_SERVICE_PORT", "1", 1);
        // Gives tests that write no configuration an empty file; iniPath must be set first.
        writeIni("");
    }
    void TearDown() override {
        // The container owns the dashboard inside it as a Qt child, so this also frees forms that
        // a test left open.
        for (QWidget* c : containers)
            delete c;
        containers.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        unsetenv("SORVANE_KVX_INI");
        unsetenv("SORVANE_DEFAULT_SERVICE");
        unsetenv("SORVANE_SERVICE_PORT");
    }

    // Binary mode keeps the line ends and the non-UTF-8 bytes of the test data as given. The
    // temporary stream is closed at the end of the statement, so the file is complete before the
    // plug-in reads it.
    void writeIni(const std::string& content) { std::ofstream(iniPath, std::ios::binary) << content; }

    // The fixture keeps ownership and deletes the container in TearDown. It is shown because a
    // child widget counts as visible only when its ancestors are.
    QWidget* newContainer(QSize size = QSize(900, 600)) {
        auto* c = new QWidget;
        c->resize(size);
        c->show();
        containers.push_back(c);
        return c;
    }

    // Opens the plug-in in a new container; returns its dashboard window.
    QWidget* open(std::int32_t hostValue, const char16_t* caption = u"Balancete",
                  QWidget* container = nullptr) {
        if (!container) container = newContainer();
        // A null caption and an empty one both become an empty HostString, whose pointer is null.
        // The two texts are locals, so their pointers hold only for the duration of the call.
        const win::HostString title(caption ? std::u16string_view(caption) : std::u16string_view());
        const win::HostString other(u"ignorado");
        plugin.CallProc(title.get(), container->winId(), hostValue, 12345, other.get(), nullptr, other.get(),
                        nullptr);
        // Gives null when no dashboard was opened directly inside the container, so callers check
        // the result before using it.
        return container->findChild<QWidget*>(QStringLiteral("FormPrincipal"), Qt::FindDirectChildrenOnly);
    }

    // close only queues the deletion, and the tests do not return to an event loop that would
    // deliver it, so it is sent here. The form pointer must not be used afterwards.
    static void closeAndDelete(QWidget* form) {
        form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Calls f the way the host does, with the address of a text variable that f overwrites. An
    // empty previous starts from a null variable, otherwise from an allocated text.
    QString text(win::TextResultFunction f, std::u16string_view previous) {
        win::SysString v =
            previous.empty() ? nullptr : win::SysAllocStringLen(previous.data(), previous.size());
        f(&v); // replaces (and frees) what the variable held
        const auto view = win::sysStringView(v);
        // The view points into v, so the text is copied out before v is freed.
        QString s = QString::fromUtf16(view.data(), view.size());
        win::SysFreeString(v);
        return s;
    }

    // Each text is asked for with a null variable and with one already filled, once by a longer
    // text and once by a shorter one, so a result that reused the old length would show.
    void expectListingTexts() {
        EXPECT_EQ(text(plugin.Description, {}), QStringLiteral("Clientes"));
        EXPECT_EQ(text(plugin.Description, u"um texto anterior bem mais longo"), QStringLiteral("Clientes"));
        EXPECT_EQ(text(plugin.Category, {}), QStringLiteral("Cadastros"));
        EXPECT_EQ(text(plugin.Category, u"x"), QStringLiteral("Cadastros"));
        EXPECT_EQ(plugin.SelectIcon(), 18);
        EXPECT_EQ(plugin.CategoryIcon(), 0);
    }

    Plugin plugin;
    QTemporaryDir dir;
    std::string iniPath;
    std::vector<QWidget*> containers;
};

TEST_F(PluginExports, ListingTextsAndIconsAreTheSameBeforeAndAfterAWindow) {
    expectListingTexts();
    QWidget* form = open(1);
    ASSERT_NE(form, nullptr);
    expectListingTexts();
    closeAndDelete(form);
    expectListingTexts();
}

TEST_F(PluginExports, NewPositionBeforeAnyWindowChangesNothing) {
    QWidget* container = newContainer();
    plugin.NewPosition();
    plugin.NewPosition();
    EXPECT_TRUE(container->findChildren<QWidget*>().isEmpty());
    EXPECT_TRUE(gSetLibOpen.empty());
    EXPECT_TRUE(gResetLibOpen.empty());
}

TEST_F(PluginExports, OpeningSequenceBuildsTheWindowInsideTheHost) {
    writeIni("[General]\r\nURLBase=http://127.0.0.1:8000/api\r\nStoreDefault=NARDELI\r\n");
    QWidget* container = newContainer(QSize(1000, 700));
    QWidget* form = open(77, u"Balancete Gerencial", container);
    ASSERT_NE(form, nullptr);
    // Opening reports its host value exactly once, and nothing is reset until a window closes.
    EXPECT_EQ(gSetLibOpen, std::vector<std::int32_t>{77});
    EXPECT_TRUE(gResetLibOpen.empty());
    EXPECT_EQ(form->parentWidget(), container);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->geometry(), container->contentsRect());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Balancete Gerencial"));

    auto* dt1 = form->findChild<QDateEdit*>(QStringLiteral("Dt1"));
    auto* dt2 = form->findChild<QDateEdit*>(QStringLiteral("Dt2"));
    auto* dt2Check = form->findChild<QCheckBox*>(QStringLiteral("Dt2Check"));
    ASSERT_TRUE(dt1 && dt2 && dt2Check);
    EXPECT_EQ(dt1->date(), QDate::currentDate());
    EXPECT_EQ(dt2->date(), QDate::currentDate().addDays(-1));
    EXPECT_FALSE(dt2Check->isChecked());
    auto* item4 = form->findChild<QRadioButton*>(QStringLiteral("eLojasItem4"));
    ASSERT_NE(item4, nullptr);
    // Item 4 is the position that StoreDefault=NARDELI selects.
    EXPECT_TRUE(item4->isChecked());

    // The window follows its parent's size.
    container->resize(700, 400);
    EXPECT_EQ(form->geometry(), container->contentsRect());
}

// Gives the index of the checked store item, -1 when none is checked and -2 when several are. With
// items 2 and 5 both checked, count reaches 2 and the result is -2, which matches no expected
// position. An item that does not exist counts as unchecked.
int checkedStore(QWidget* form) {
    int checked = -1;
    int count = 0;
    for (int i = 0; i < 8; ++i) {
        auto* b = form->findChild<QRadioButton*>(QStringLiteral("eLojasItem%1").arg(i));
        if (b && b->isChecked()) {
            checked = i;
            ++count;
        }
    }
    return count > 1 ? -2 : checked;
}

TEST_F(PluginExports, ConfiguredStoreSelectsItsRadioItem) {
    // A position of -1 expects no item to be checked. The table expects unaccented letters to
    // match in either case, as in OVEDRA and Tavessag, but an accented letter only in its own
    // case: CORVÉLO selects 3 while Corvélo selects nothing.
    const struct {
        const char* ini;
        int position;
    } cases[] = {
        {"[General]\nStoreDefault=OVEDRA\n", 2},
        {"[General]\nStoreDefault=Tavessag\n", 5},
        {"[General]\nStoreDefault=CORV\xC3\x89LO\n", 3},
        {"[General]\nStoreDefault=CORV\xC9LO\n", 3}, // the same, written in Windows-1252
        {"[General]\nStoreDefault=Corv\xC3\xA9lo\n", -1},
        {"[General]\nStoreDefault=ca-TAVESSA\n", 7},
        {"[General]\nStoreDefault=loja-nova\n", -1},
        {"[General]\nStoreDefault=\n", -1},
        {"[General]\nURLBase=http://127.0.0.1/x\n", -1},
        {"", -1},
    };
    std::int32_t hostValue = 100;
    for (const auto& c : cases) {
        // The file changes between windows of one process, so the plug-in has to read the store
        // again at each opening.
        writeIni(c.ini);
        QWidget* form = open(++hostValue);
        ASSERT_NE(form, nullptr) << c.ini;
        EXPECT_EQ(checkedStore(form), c.position) << c.ini;
        // Closed before the next case, so that no two of these windows are open together.
        closeAndDelete(form);
    }
    remove(iniPath.c_str()); // no file at all
    QWidget* form = open(++hostValue);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(checkedStore(form), -1);
}

TEST_F(PluginExports, ClosingTheFirstOfTwoWindowsReportsTheSecondHostValue) {
    // QPointer becomes null when its widget is destroyed, which lets the test see the deletion
    // without touching freed memory.
    QPointer<QWidget> first = open(11);
    QPointer<QWidget> second = open(22);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.data(), second.data());
    EXPECT_EQ(gSetLibOpen, (std::vector<std::int32_t>{11, 22}));
    closeAndDelete(first);
    EXPECT_TRUE(first.isNull()); // freed once closed
    // The value reported on closing is that of the latest opening, not that of the window being
    // closed: after opening 11 and then 22, closing the first reports 22, and closing the second
    // reports 22 again.
    EXPECT_EQ(gResetLibOpen, std::vector<std::int32_t>{22});
    ASSERT_FALSE(second.isNull());
    closeAndDelete(second);
    EXPECT_EQ(gResetLibOpen, (std::vector<std::int32_t>{22, 22}));
}

TEST_F(PluginExports, NewPositionRefitsTheLatestWindowAndIgnoresAClosedOne) {
    QPointer<QWidget> first = open(1);
    QPointer<QWidget> second = open(2);
    ASSERT_TRUE(first && second);
    first->setGeometry(5, 5, 20, 20);
    second->setGeometry(5, 5, 20, 20);
    // Hidden as well as moved, so NewPosition has to show the window again besides fitting it.
    second->hide();
    plugin.NewPosition();
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->geometry(), second->parentWidget()->contentsRect());
    EXPECT_EQ(first->geometry(), QRect(5, 5, 20, 20)); // only the remembered (latest) window

    // Once the latest window is gone, the earlier one does not take its place: the next call
    // leaves it at 20x20.
    closeAndDelete(second);
    plugin.NewPosition(); // its window is gone: nothing happens
    EXPECT_EQ(first->geometry(), QRect(5, 5, 20, 20));
}

TEST_F(PluginExports, EmptyCaptionGivesAnEmptyCaption) {
    QWidget* form = open(3, nullptr);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->windowTitle().isEmpty());
    QWidget* other = open(4, u"");
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(other->windowTitle().isEmpty());
}

TEST_F(PluginExports, SideBarToggleOfTheOpenedWindow) {
    QWidget* form = open(9);
    ASSERT_NE(form, nullptr);
    auto* btn = form->findChild<QToolButton*>(QStringLiteral("btn"));
    auto* sideBar = form->findChild<QWidget*>(QStringLiteral("Panel1"));
    ASSERT_TRUE(btn && sideBar);
    EXPECT_EQ(btn->text(), QStringLiteral("<<"));
    // The button shows << while the side bar is open and >> while it is hidden; the second click
    // must restore both the text and the bar.
    btn->click();
    EXPECT_EQ(btn->text(), QStringLiteral(">>"));
    EXPECT_FALSE(sideBar->isVisible());
    btn->click();
    EXPECT_EQ(btn->text(), QStringLiteral("<<"));
    EXPECT_TRUE(sideBar->isVisible());
}

// A route date as the dashboard writes it: year, month and day without leading zeros.
std::string routeDate(QDate d) {
    // to_string adds no padding, so the fifth of March ends in -3-5 and not in -03-05.
    return std::to_string(d.year()) + "-" + std::to_string(d.month()) + "-" + std::to_string(d.day());
}

TEST_F(PluginExports, ErrorInTheOpeningSequenceIsShownAndTheWindowStaysOpen) {
    // The first refresh gets balance records with a member that is no field of the record:
    // malformed data, raised from inside the opening sequence.
    test::TestServer server;
    // The plug-in already has the path, so only the file's content is supplied here. It must be in
    // place before open, which makes its first requests during the opening sequence.
    std::filesystem::copy_file(server.caFile(), trustedAuthorityFile(),
                               std::filesystem::copy_options::overwrite_existing);
    // A destructor does the removal so that it also happens when an assertion returns early, and
    // later tests find no authority file. The error_code overload reports failure without
    // throwing, as a destructor must not throw.
    struct RemoveAuthority {
        ~RemoveAuthority() {
            std::error_code ec;
            std::filesystem::remove(trustedAuthorityFile(), ec);
        }
    } removeAuthority;
    // The probe's route gets a valid empty answer, so the sequence goes on to the refresh, which
    // receives the malformed record from answerOthers.
    server.answer("/velmora/v2/ovedra//", {200, R"({"success":true,"status":200,"count":0,"message":"ok"})"});
    server.answerOthers({200, R"({"success":true,"status":200,"count":1,"data":{"balancete":[)"
                              R"({"id":1,"cd":"NARDELI","campoDesconhecido":5}]}})"});
    writeIni("[General]\r\nURLBase=http://localhost:8000/kvx\r\nStoreDefault=nardeli\r\n");
    // Replaces the port 1 from SetUp. The requests arrive at this port and not at the 8000 written
    // in the INI file.
    setenv("SORVANE_SERVICE_PORT", std::to_string(server.port()).c_str(), 1);

    // Must exist before open: it records message boxes that would otherwise wait for a click.
    ui::DialogRecorder recorder;
    QWidget* container = newContainer();
    QWidget* form = open(55, u"Balancete", container); // returns normally
    ASSERT_NE(form, nullptr);

    // The probe and the first refresh reached the service.
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "/velmora/v2/ovedra//");
    EXPECT_EQ(requests[1].target, "/velmora/v2/ovedra/balancete/" + routeDate(QDate::currentDate()));

    // One information box (the facade's box has the information icon and only OK) with the
    // error's message, and nothing else shown.
    ASSERT_EQ(recorder.calls().size(), 1u);
    EXPECT_EQ(recorder.calls()[0].kind, ui::DialogKind::Information);
    EXPECT_EQ(recorder.calls()[0].text, QStringLiteral("Campo 'campoDesconhecido' não encontrado."));

    // The window stays open in the state it reached: the steps before the failure are done,
    // the wait label and the busy cursor are gone.
    EXPECT_EQ(gSetLibOpen, std::vector<std::int32_t>{55});
    EXPECT_TRUE(gResetLibOpen.empty());
    EXPECT_EQ(form->parentWidget(), container);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Balancete"));
    auto* dt1 = form->findChild<QDateEdit*>(QStringLiteral("Dt1"));
    ASSERT_NE(dt1, nullptr);
    EXPECT_EQ(dt1->date(), QDate::currentDate());
    // The store was selected before the refresh failed; nardeli in lower case gives the same item
    // 4.
    EXPECT_EQ(checkedStore(form), 4);
    auto* wait = form->findChild<QLabel*>(QStringLiteral("lblAguarde"));
    ASSERT_NE(wait, nullptr);
    EXPECT_FALSE(wait->isVisible());
    // A null override cursor means that each busy cursor that was set has been restored, also on
    // the error path.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // It is a working window: it closes and reports that to the host.
    closeAndDelete(form);
    EXPECT_EQ(gResetLibOpen, std::vector<std::int32_t>{55});
}

TEST_F(PluginExports, HostWithoutCallbacksStillOpensAndClosesTheWindow) {
    const char* bin = std::getenv("SORVANE_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    QProcess helper;
    // This program exports both callbacks itself, so a host without them has to be a separate
    // process.
    helper.start(QString::fromLocal8Bit(bin) + QStringLiteral("/plugin_nohost"), {});
    ASSERT_TRUE(helper.waitForFinished(60000));
    // Tells a crash of the helper apart from an orderly exit with an error code, which the next
    // check covers.
    EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(helper.exitCode(), 0) << helper.readAllStandardError().toStdString();
    EXPECT_EQ(helper.readAllStandardOutput().trimmed(), QByteArray("opened and closed"));
}

} // namespace
} // namespace sorvane

// sorvane-report against the real velmora-service on loopback: files written for a store
// and date, and clear refusals (wrong options, unreachable or failing service) with no file.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "ReportTestSupport.h"
#include "tests/support/ServiceProcess.h"
#include "tests/support/TestServer.h"

using namespace sorvane::report::testing;

namespace {

// A loopback port nobody listens on: bound by the system, then released.
int freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero here, which asks bind for any free one; getsockname then overwrites this
    // same struct with the port the system chose.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // getsockname reads this as the room it may fill, so it has to be set before the call.
    socklen_t len = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    // The port is kept in network byte order. Without the conversion, port 8080 (0x1F90) would
    // read as 36895 (0x901F) on a little-endian machine.
    return ntohs(a.sin_port);
}

// The environment variable wins over the directory compiled in; one that is set but empty counts
// as not set.
QString toolPath() {
    const QByteArray env = qgetenv("SORVANE_BIN_DIR");
    const QString dir = env.isEmpty() ? QStringLiteral(SORVANE_BIN_DIR_DEFAULT) : QString::fromLocal8Bit(env);
    return dir + QStringLiteral("/sorvane-report");
}

// What the tests judge a run by: the exit code, and the standard error decoded with the local
// 8-bit encoding.
struct ToolRun {
    int status = -1;
    QString err;
};

// Runs the tool under Brazilian settings, or with no locale at all as under cron.
ToolRun runTool(const QStringList& args, bool withLocale = true,
                const QList<std::pair<QString, QString>>& settings = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // These go in before the locale names are stripped, so a LANG or LC_ name passed in settings
    // would not reach the tool.
    for (const auto& [name, value] : settings)
        env.insert(name, value);
    // The offscreen platform lets the tool start on a machine without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Whatever locale the test machine has is removed first, so that a run sees either exactly the
    // two names set below or none. keys() returns a list of its own, which leaves the environment
    // free to change inside the loop.
    for (const QString& name : env.keys())
        if (name == QLatin1String("LANG") || name == QLatin1String("LANGUAGE") || name.startsWith("LC_"))
            env.remove(name);
    if (withLocale) {
        // LC_ALL overrides LANG and the other LC_ names, so both are set to the same locale.
        env.insert(QStringLiteral("LANG"), QStringLiteral("pt_BR.UTF-8"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("pt_BR.UTF-8"));
    }
    p.setProcessEnvironment(env);
    p.start(toolPath(), args);
    EXPECT_TRUE(p.waitForStarted(10000)) << toolPath().toStdString();
    // The limit is longer than the 60 seconds for which the stalling servers below hold an answer.
    EXPECT_TRUE(p.waitForFinished(90000));
    // An exit code has meaning only after a normal exit. A crash becomes -1, which differs from
    // the 0, 1 and 2 the tests expect.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardError())};
}

// Each option is followed directly by its value. The failure test relies on this when it finds an
// option by its index, then replaces the next element or removes the pair.
QStringList connectionArgs(const sorvane::test::ServiceProcess& s) {
    return {QStringLiteral("--url"),           QString::fromStdString(s.baseUrl()),
            QStringLiteral("--user"),          QString::fromStdString(s.user()),
            QStringLiteral("--password-file"), QString::fromStdString(s.passwordFile().string()),
            QStringLiteral("--ca-file"),       QString::fromStdString(s.caFile().string())};
}

} // namespace

// The store is given in lower case and expected in capitals on the page. One service serves both
// runs: a PDF for a single date, then a workbook comparing two dates.
TEST(SorvaneReportTool, WritesTheReportOfAStoreAndDate) {
    sorvane::test::ServiceProcess service;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("corvelo.pdf"));
    const ToolRun run = runTool(
        QStringList{"--store", "corvelo", "--date", "2019-09-19", "--format", "pdf", "--output", pdf} +
        connectionArgs(service));
    // What follows reads the file, so a failed run ends the test here with the tool's own message.
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Pages")), "1");
    const QString text = pdfText(pdf);
    // With one date the period starts on the first of its month: 2019-09-19 gives 01/9/2019 to
    // 19/09/2019. The month of the first date is expected without a leading zero.
    for (const char* s : {"BALANCETE EMPRESARIAL", "CORVELO", "Setembro/2019", "DE 01/9/2019 ATÉ 19/09/2019",
                          "Calculado em:", "Impresso em:"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();

    const QString xlsx = dir.filePath(QStringLiteral("cmp.xlsx"));
    // With --compare the period runs from the compared date to the report's date, so 2019-08-31
    // and 2019-09-19 give the range checked below, here with both months in two digits.
    const ToolRun cmp =
        runTool(QStringList{"--store", "NARDELI", "--date", "2019-09-19", "--compare", "2019-08-31",
                            "--format", "xlsx", "--output", xlsx, "--timeout", "20000"} +
                connectionArgs(service));
    ASSERT_EQ(cmp.status, 0) << cmp.err.toStdString();
    QProcess unzip;
    // A workbook is a zip archive that keeps its cell texts in the shared strings part; -p prints
    // that member to standard output instead of extracting it to disk.
    unzip.start(QStringLiteral("unzip"),
                {QStringLiteral("-p"), xlsx, QStringLiteral("xl/sharedStrings.xml")});
    unzip.waitForFinished();
    const QString strings = QString::fromUtf8(unzip.readAllStandardOutput());
    EXPECT_TRUE(strings.contains(QStringLiteral("COMPARATIVO")));
    EXPECT_TRUE(strings.contains(QStringLiteral("DE 31/08/2019 ATÉ 19/09/2019")));
    EXPECT_TRUE(strings.contains(QStringLiteral("NARDELI")));
}

TEST(SorvaneReportTool, AScheduledRunWithoutALocaleUsesTheBrazilianFormats) {
    sorvane::test::ServiceProcess service;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("cron.pdf"));
    // The same options as the first test's PDF, but with withLocale false, so neither LANG nor any
    // LC_ name is set. The period must still come out in the same form.
    const ToolRun run = runTool(
        QStringList{"--store", "corvelo", "--date", "2019-09-19", "--format", "pdf", "--output", pdf} +
            connectionArgs(service),
        false);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(pdfText(pdf).contains(QString::fromUtf8("DE 01/9/2019 ATÉ 19/09/2019")));
}

TEST(SorvaneReportTool, WrongOptionsAreRefusedWithAMessage) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("x.pdf"));
    // A complete set of report options; each case but the empty one spoils it in a single place.
    const QStringList base{"--store", "corvelo", "--date", "2019-09-19", "--format", "pdf", "--output", out};
    const auto with = [&](const QString& option, const QString& value) {
        // Works on a copy, so the cases don't affect each other. A null value drops the option
        // with its value: for --output, elements 6 and 7 go. Any other value replaces the element
        // after the option. The option must be one that base holds, as its index is used
        // unchecked.
        QStringList a = base;
        const int i = int(a.indexOf(option));
        if (value.isNull())
            a.remove(i, 2);
        else
            a[i + 1] = value;
        return a;
    };
    // No service is started in this test, so each refusal has to come from the options alone. The
    // texts are parts of the messages, compared as UTF-8.
    const std::pair<QStringList, const char*> cases[] = {
        {{}, "Falta a opção --store"},
        {with("--store", "lojinha"), "Loja desconhecida"},
        {with("--date", "2019-13-01"), "Data inválida"},
        {with("--date", "19/09/2019"), "Data inválida"},
        {with("--format", "doc"), "Formato desconhecido"},
        {with("--output", QString()), "Falta a opção --output"},
        {base + QStringList{"--timeout", "zero"}, "Tempo limite inválido"},
        {base + QStringList{"--bogus"}, "Opção desconhecida: --bogus."},
        {base + QStringList{"--password-file", dir.filePath("none")}, "arquivo de senha"},
        {base + QStringList{"--url", "http://127.0.0.1:1/velmora/v2/ovedra"}, "precisa começar com https://"},
        {base + QStringList{"--store"}, "Falta o valor de --store."},
    };
    for (const auto& [args, says] : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const ToolRun run = runTool(args);
        // Wrong options end with 2, while the failures in the next test end with 1, so a caller
        // can tell them apart.
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(says))) << run.err.toStdString();
    }
    // The cases that name an output share this path, so one look after the loop covers them.
    EXPECT_FALSE(QFileInfo::exists(out));
}

TEST(SorvaneReportTool, EachFailureSaysItsCauseAndWritesNothing) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("x.pdf"));
    const QStringList report{"--store",  "corvelo", "--date",   "2019-09-19",
                             "--format", "pdf",     "--output", out};

    sorvane::test::ServiceOptions faults;
    // The fault is tied to the balance of one day, written without a leading zero in the month
    // although the tool is given 2019-09-19.
    faults.extraArgs = {"--fault-status", "balancete/2019-9-19=500"};
    sorvane::test::ServiceProcess failing(faults);
    faults.extraArgs = {"--fault-status", "balancete/2019-9-19=401"};
    sorvane::test::ServiceProcess refusing(faults);
    sorvane::test::ServiceProcess service;
    const QString wrongPassword = dir.filePath(QStringLiteral("senha-errada"));
    {
        // The inner block closes the file, and so flushes it, before the tool reads it.
        QFile f(wrongPassword);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("nao-e-esta\n");
    }
    // The healthy service with one thing changed: here the password file, below the CA file left
    // out together with its option.
    QStringList wrongCredentials = connectionArgs(service);
    wrongCredentials[wrongCredentials.indexOf("--password-file") + 1] = wrongPassword;
    QStringList untrusted = connectionArgs(service);
    untrusted.remove(untrusted.indexOf("--ca-file"), 2);

    // A server that answers the probe at once and stalls on the balance, or on everything.
    sorvane::test::TestServer stalling;
    stalling.answer("/velmora/v2/ovedra//",
                    {200, R"({"success":true,"status":200,"count":0,"message":"ok"})"});
    // The delay is far beyond the 1500 ms given to the tool, so only its own time-out can end the
    // run with the expected message.
    stalling.answerOthers({200, "{}", "application/json", {}, std::chrono::seconds(60)});
    sorvane::test::TestServer stalled;
    stalled.answerOthers({200, "{}", "application/json", {}, std::chrono::seconds(60)});
    const auto via = [](const sorvane::test::TestServer& s) {
        return QStringList{"--url",     QString::fromStdString(s.origin()) + "/velmora/v2/ovedra",
                           "--ca-file", QString::fromStdString(s.caFile().string()),
                           "--user",    "x",
                           "--timeout", "1500"};
    };

    // Kept in a variable because the port appears both in the address passed to the tool and in
    // the message expected back.
    const int closedPort = freePort();
    const QString closedUrl = QStringLiteral("https://127.0.0.1:%1/velmora/v2/ovedra").arg(closedPort);
    const struct {
        const char* name;
        QStringList connection;
        // A std::string that owns its text, because the first case builds its message at run time.
        std::string says;
    } cases[] = {
        {"nobody listens",
         {"--url", closedUrl, "--user", "x"},
         "Não foi possível conectar ao serviço de dados em " + closedUrl.toStdString() +
             ": Conexão recusada em 127.0.0.1:" + std::to_string(closedPort)},
        {"service error", connectionArgs(failing),
         "O serviço respondeu com erro (status 500): Falha simulada"},
        {"wrong password", wrongCredentials, "O serviço recusou as credenciais (status 401)"},
        {"balance refused", connectionArgs(refusing),
         "O serviço recusou as credenciais (status 401): Falha simulada"},
        {"untrusted certificate", untrusted, "Certificado do serviço não confiável"},
        // The time-out given holds for the probe and for the balance load alike.
        {"balance stalls", via(stalling), "1500 ms"},
        {"probe stalls", via(stalled), "1500 ms"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = runTool(report + c.connection);
        EXPECT_EQ(run.status, 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromStdString(c.says))) << run.err.toStdString();
        // No message may show the password, whichever way the run failed.
        EXPECT_FALSE(run.err.contains(QString::fromStdString(service.password())));
        // Checked after each run, as the cases share one output path: the trace then names the
        // case that wrote the file.
        EXPECT_FALSE(QFileInfo::exists(out));
    }

    // An export that cannot be written also fails.
    const ToolRun badPath = runTool(QStringList{"--store", "corvelo", "--date", "2019-09-19", "--format",
                                                "html", "--output", dir.filePath("missing/x.html")} +
                                    connectionArgs(service));
    // The connection is a working one and the folder "missing" is never created, so the failure
    // comes from the output path. It ends with 1, like a service failure, not with 2.
    EXPECT_EQ(badPath.status, 1);
    EXPECT_TRUE(badPath.err.contains(QStringLiteral("não existe"))) << badPath.err.toStdString();
}

TEST(SorvaneReportTool, WithoutUrlItUsesTheAddressThePluginComposes) {
    sorvane::test::ServiceProcess service;
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("KVX.ini"));
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The address here has no port; the service's port reaches the tool through
        // SORVANE_SERVICE_PORT.
        f.write("[General]\nURLBase=https://127.0.0.1/kvx\nStoreDefault=corvelo\n");
    }
    const QString pdf = dir.filePath(QStringLiteral("kvx.pdf"));
    // No connection option is given: the user, the password file and the CA file come from the
    // environment too.
    const ToolRun run =
        runTool({"--store", "corvelo", "--date", "2019-09-19", "--format", "pdf", "--output", pdf}, true,
                {{"SORVANE_KVX_INI", ini},
                 {"SORVANE_SERVICE_PORT", QString::number(service.port())},
                 {"SORVANE_CA_FILE", QString::fromStdString(service.caFile().string())},
                 {"SORVANE_AUTH_USER", QString::fromStdString(service.user())},
                 {"SORVANE_AUTH_PASSWORD_FILE", QString::fromStdString(service.passwordFile().string())}});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(pdf));
}

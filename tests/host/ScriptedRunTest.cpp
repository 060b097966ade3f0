// kvx-host's scripted runs as the demo and the tests use them (offscreen, --open, --screenshot,
// --quit-after): the run ends at --quit-after also when the plug-in shows a message box while
// opening or its first load is slow, and the plug-in's window is closed on the way out.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

#include "tests/support/ServiceProcess.h"

namespace sorvane {
namespace {

struct HostRun {
    bool finished = false;
    int exitCode = -1;
    double seconds = 0;
    QString output; // standard output and error
};

// Runs kvx-host with the plug-in of this build, headless, and `environment` added.
HostRun runHost(const QStringList& arguments, const QStringList& environment, int limitMs = 30000) {
    const std::filesystem::path bin = test::ServiceProcess::executable().parent_path();
    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const QString& pair : environment)
        env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    host.setProcessEnvironment(env);
    host.setProcessChannelMode(QProcess::MergedChannels);
    QStringList args{QStringLiteral("--plugin"), QString::fromStdString((bin / "Sorvane_Win.so").string())};
    args << arguments;
    QElapsedTimer clock;
    clock.start();
    host.start(QString::fromStdString((bin / "kvx-host").string()), args);
    HostRun run;
    run.finished = host.waitForFinished(limitMs);
    run.seconds = double(clock.elapsed()) / 1000;
    if (!run.finished) {
        host.kill();
        host.waitForFinished();
    }
    run.exitCode = host.exitCode();
    run.output = QString::fromLocal8Bit(host.readAll());
    return run;
}

QString writeIni(const QTemporaryDir& dir, const std::string& urlBase) {
    const QString path = dir.filePath(QStringLiteral("KVX.ini"));
    std::ofstream(path.toStdString()) << "[General]\nURLBase=" << urlBase << "\nStoreDefault=corvelo\n";
    return path;
}

// A setting the opening refuses: the plug-in says why in an information box while opening.
TEST(ScriptedRun, EndsAtQuitAfterWithTheOpeningsMessageBoxOpen) {
    QTemporaryDir dir;
    const HostRun run =
        runHost({"--open", "--quit-after", "1.5"},
                {"SORVANE_KVX_INI=" + writeIni(dir, "https://127.0.0.1/kvx"), "SORVANE_SERVICE_PORT=porta"});
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_GE(run.seconds, 1.4);
    EXPECT_LT(run.seconds, 1.5 + 3) << "ends at --quit-after";
    EXPECT_TRUE(run.output.contains(QStringLiteral("SetLibOpen(101)"))) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("ResetLibOpen(101)"))) << run.output.toStdString();
}

// A service that takes a second for each answer: the opening's connection and first refresh
// take about two, and the run still ends at --quit-after, with the picture saved.
TEST(ScriptedRun, ASlowFirstLoadDoesNotMoveTheQuitOrThePicture) {
    test::ServiceOptions options;
    options.delayMs = 1000;
    test::ServiceProcess svc(options);
    QTemporaryDir dir;
    const QString shot = dir.filePath(QStringLiteral("host.png"));
    const HostRun run =
        runHost({"--open", "--screenshot", shot, "--quit-after", "3.5"},
                {"SORVANE_KVX_INI=" + writeIni(dir, "https://127.0.0.1/kvx"),
                 "SORVANE_SERVICE_PORT=" + QString::number(svc.port()),
                 "SORVANE_CA_FILE=" + QString::fromStdString(svc.caFile().string()),
                 "SORVANE_AUTH_USER=" + QString::fromStdString(svc.user()),
                 "SORVANE_AUTH_PASSWORD_FILE=" + QString::fromStdString(svc.passwordFile().string())});
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_GE(svc.requestCount(), 2u) << "the opening connected and refreshed";
    EXPECT_LT(run.seconds, 3.5 + 1.5) << "ends at --quit-after";
    EXPECT_TRUE(run.output.contains(QStringLiteral("imagem da janela gravada"))) << run.output.toStdString();
    EXPECT_GT(QFileInfo(shot).size(), 0);
    EXPECT_TRUE(run.output.contains(QStringLiteral("ResetLibOpen(101)"))) << run.output.toStdString();
}

} // namespace
} // namespace sorvane

// A figure's evolution through the real Sorvane_Win.so, loaded by this program as the host
// loads it, against velmora-service: a right click on a figure of the opened dashboard, the
// evolution window's 13 months from the service, and its CSV export, whose last month is the
// figure the panel shows (the calculation date itself).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/ui/Dialogs.h"
#include "platform/win/HostString.h"
#include "tests/plugin/PluginLoader.h"
#include "tests/support/ServiceProcess.h"

namespace sorvane {
namespace {

using namespace std::chrono;

std::vector<std::string> csvLines(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line.ends_with('\r') ? line.substr(0, line.size() - 1) : line);
    return lines;
}

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream s(line);
    for (std::string f; std::getline(s, f, ';');)
        out.push_back(f);
    if (line.ends_with(';')) out.emplace_back();
    return out;
}

// The plug-in takes the regional settings of the process it is loaded into, once; the service
// writes its figures in Brazilian form. The test runs itself again in a process started with
// Brazilian settings, as a host started by the stores' users is.
constexpr const char* kBrazilianRun = "SORVANE_PLUGIN_CHARTS_BRAZILIAN_RUN";

TEST(PluginCharts, TheEvolutionOfAFigureComesFromTheServiceAndEndsWithThePanelsFigure) {
    if (!std::getenv(kBrazilianRun)) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kBrazilianRun), QStringLiteral("1"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("pt_BR.UTF-8"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=PluginCharts.*")});
        ASSERT_TRUE(child.waitForFinished(60000));
        const std::string output = QString::fromLocal8Bit(child.readAll()).toStdString();
        EXPECT_EQ(child.exitCode(), 0) << output;
        EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
        return;
    }
    test::ServiceProcess svc;
    // The plug-in reads its deployment settings at its first window of the process.
    const char* caFile = std::getenv("SORVANE_CA_FILE");
    ASSERT_NE(caFile, nullptr) << "named before the tests run";
    std::filesystem::copy_file(svc.caFile(), caFile, std::filesystem::copy_options::overwrite_existing);
    setenv("SORVANE_AUTH_USER", svc.user().c_str(), 1);
    setenv("SORVANE_AUTH_PASSWORD_FILE", svc.passwordFile().c_str(), 1);
    setenv("SORVANE_SERVICE_PORT", std::to_string(svc.port()).c_str(), 1);
    QTemporaryDir dir;
    const std::string ini = dir.filePath(QStringLiteral("KVX.ini")).toStdString();
    std::ofstream(ini) << "[General]\nURLBase=https://127.0.0.1/kvx\nStoreDefault=corvelo\n";
    setenv("SORVANE_KVX_INI", ini.c_str(), 1);

    ui::DialogRecorder recorder; // a message box would otherwise wait for a click
    const testing::Plugin plugin = testing::loadPlugin();
    ASSERT_TRUE(plugin.complete()) << plugin.error;
    QWidget container;
    container.resize(1195, 690);
    container.show();
    const win::HostString title(u"Balancete"), other(u"ignorado");
    plugin.CallProc(title.get(), container.winId(), 7, 12345, other.get(), nullptr, other.get(), nullptr);
    QWidget* form = container.findChild<QWidget*>(QStringLiteral("FormPrincipal"));
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(recorder.calls().empty()) << recorder.calls().front().text.toStdString();
    const QString stamp = form->findChild<QLabel*>(QStringLiteral("Label141"))->text();
    if (!stamp.startsWith(QStringLiteral("Calculado em:")))
        FAIL() << "the dashboard did not load: " << stamp.toStdString();

    QLabel* figure = form->findChild<QLabel*>(QStringLiteral("Label6")); // Estoque: Vendas
    ASSERT_NE(figure, nullptr);
    const QPoint at = figure->rect().center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, figure->mapToGlobal(at));
    QApplication::sendEvent(figure, &click);
    auto* menu = form->findChild<QMenu*>(QStringLiteral("FigureMenu"));
    ASSERT_NE(menu, nullptr);
    QAction* evolution = nullptr;
    for (QAction* a : menu->actions())
        if (a->objectName() == QLatin1String("actionEvolucao")) evolution = a;
    ASSERT_NE(evolution, nullptr);
    const std::size_t before = svc.settledRequestCount();
    evolution->trigger();
    menu->close();

    QWidget* window = form->findChild<QWidget*>(QStringLiteral("EvolucaoWindow"));
    ASSERT_NE(window, nullptr);
    auto* progress = window->findChild<QProgressBar*>(QStringLiteral("progressBar"));
    const auto end = steady_clock::now() + seconds(30);
    while (!progress->isHidden() && steady_clock::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(progress->isHidden()) << "the 13 months loaded";
    EXPECT_EQ(svc.settledRequestCount(), before + 13);

    const std::filesystem::path csv = std::filesystem::path(dir.path().toStdString()) / "evolucao.csv";
    recorder.saveFileAnswer = QString::fromStdString(csv.string());
    window->findChild<QPushButton*>(QStringLiteral("btnExportarCsv"))->click();
    const std::vector<std::string> lines = csvLines(csv);
    ASSERT_EQ(lines.size(), 14u) << "the titles and 13 months";
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto f = fields(lines[i]);
        ASSERT_EQ(f.size(), 4u) << lines[i];
        EXPECT_FALSE(f[2].empty()) << "a value for every month: " << lines[i];
        EXPECT_TRUE(f[3].empty()) << lines[i];
    }
    EXPECT_EQ(fields(lines.back())[2], figure->text().toStdString()) << "the calculation date's figure";

    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
} // namespace sorvane

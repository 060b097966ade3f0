// kvx-host: plays the host application. Loads Sorvane_Win.so, lists it, opens it, and exports
// SetLibOpen / ResetLibOpen for the plug-in to call.
//
//   kvx-host [--plugin PATH] [--open] [--screenshot FILE.png] [--quit-after SECONDS]
#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QTimer>
#include <QWindow>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>

#include "host/HostWindow.h"

extern "C" {
// Exported from the executable (ENABLE_EXPORTS): the plug-in reports its window opening/closing.
__attribute__((visibility("default"))) void SetLibOpen(std::int32_t hostValue) {
    if (HostWindow* w = HostWindow::instance()) w->libOpened(hostValue);
    std::printf("SetLibOpen(%d)\n", int(hostValue));
    std::fflush(stdout);
}
__attribute__((visibility("default"))) void ResetLibOpen(std::int32_t hostValue) {
    if (HostWindow* w = HostWindow::instance()) w->libClosed(hostValue);
    std::printf("ResetLibOpen(%d)\n", int(hostValue));
    std::fflush(stdout);
}
}

namespace {

bool noDisplay() {
    return qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
           qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

void say(const QString& text) {
    std::fprintf(stderr, "kvx-host: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

// Qt's own "-plugin" option would take --plugin away from us: take it out of argv first.
QString takePluginOption(int& argc, char** argv) {
    QString value;
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if ((arg == "--plugin" || arg == "-plugin") && i + 1 < argc) {
            value = QString::fromLocal8Bit(argv[++i]);
        } else if (arg.startsWith("--plugin=")) {
            value = QString::fromLocal8Bit(arg.mid(9));
        } else {
            argv[out++] = argv[i];
        }
    }
    argc = out;
    argv[argc] = nullptr;
    return value;
}

// Ends a scripted run with `status`: a modal box still open (one the plug-in showed while
// opening, say) is closed, so that its own event loop gives way.
void endScriptedRun(int status) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible()) dialog->reject();
    QCoreApplication::exit(status);
}

// Runs `action` from the event loop once `window` is exposed and painted (at the latest after
// two seconds, for a platform that never reports it).
void whenShown(QWidget& window, std::function<void()> action) {
    auto* poll = new QTimer(&window);
    auto waited = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, &window, [&window, poll, waited, action = std::move(action)] {
        const QWindow* handle = window.windowHandle();
        if (!(handle && handle->isExposed()) && (*waited += poll->interval()) < 2000) return;
        poll->stop();
        poll->deleteLater();
        window.repaint();
        action();
    });
    poll->start(10);
}

} // namespace

int main(int argc, char** argv) {
    const bool headless = noDisplay();
    if (headless) qputenv("QT_QPA_PLATFORM", "offscreen");
    QString pluginPath = takePluginOption(argc, argv);
    QApplication app(argc, argv);
    // The application's name titles the plug-in's message boxes. No display name: the platform
    // would add it to every window title ("Razão — KVX"), the plug-in's detail windows included.
    QApplication::setApplicationName(QStringLiteral("KVX"));

    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Programa hospedeiro KVX para o módulo Sorvane_Win."));
    options.addHelpOption();
    const QCommandLineOption pluginOption(QStringLiteral("plugin"), QStringLiteral("Caminho do módulo."),
                                          QStringLiteral("PATH"));
    const QCommandLineOption openOption(QStringLiteral("open"), QStringLiteral("Abre o módulo ao iniciar."));
    const QCommandLineOption shotOption(
        QStringLiteral("screenshot"), QStringLiteral("Grava uma imagem da janela depois de abrir o módulo."),
        QStringLiteral("FILE.png"));
    const QCommandLineOption quitOption(QStringLiteral("quit-after"), QStringLiteral("Sai após N segundos."),
                                        QStringLiteral("SECONDS"));
    options.addOptions({pluginOption, openOption, shotOption, quitOption});
    options.process(app);

    if (pluginPath.isEmpty())
        pluginPath = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Sorvane_Win.so"));
    if (!QFileInfo(pluginPath).isAbsolute() && !pluginPath.contains(u'/'))
        pluginPath = QStringLiteral("./") + pluginPath; // a bare name would search the library path

    bool quitOk = false;
    double quitAfter = -1;
    if (options.isSet(quitOption)) {
        quitAfter = options.value(quitOption).toDouble(&quitOk);
        if (!quitOk || quitAfter < 0) {
            say(QStringLiteral("valor inválido para --quit-after: %1").arg(options.value(quitOption)));
            return 64;
        }
    }
    QString screenshot = options.value(shotOption);
    if (headless) {
        say(QStringLiteral("sem tela disponível; usando a plataforma offscreen."));
        if (screenshot.isEmpty() && options.isSet(openOption)) screenshot = QStringLiteral("kvx-host.png");
    }

    PluginExports plugin;
    QString error;
    if (!loadPlugin(pluginPath, plugin, error)) {
        say(error);
        return 1;
    }

    HostWindow window(plugin);
    window.show();

    // The scripted run's timers count from the start and are armed before the plug-in opens:
    // a slow first load or a message box the plug-in shows while opening does not move them.
    int status = 0;
    if (!screenshot.isEmpty()) {
        const bool quitWhenSaved = headless && quitAfter < 0;
        QTimer::singleShot(400, &window, [&window, screenshot, quitWhenSaved, &status] {
            const QString path = QFileInfo(screenshot).absoluteFilePath();
            if (window.grab().save(path, "PNG")) {
                say(QStringLiteral("imagem da janela gravada em %1").arg(path));
            } else {
                say(QStringLiteral("não foi possível gravar a imagem em %1").arg(path));
                status = 3;
            }
            if (quitWhenSaved) endScriptedRun(status);
        });
    } else if (headless && quitAfter < 0) {
        quitAfter = 0; // nothing to see without a display
    }
    if (quitAfter >= 0)
        QTimer::singleShot(int(quitAfter * 1000), &app, [&status] { endScriptedRun(status); });

    // The host's window is on screen before the plug-in's first requests block the event loop.
    if (options.isSet(openOption)) {
        whenShown(window, [&window, &status] {
            if (!window.openPlugin()) {
                say(QStringLiteral("o módulo não abriu a sua janela."));
                if (status == 0) status = 2;
            }
        });
    }

    const int loop = app.exec();
    window.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the closed plug-in windows
    return status != 0 ? status : loop;
}

// A host program that does not export SetLibOpen / ResetLibOpen: opens the plug-in's window in
// a container, refits it, closes it, and reports what it saw. Exit status 0 when all went well.
#include <QApplication>
#include <QWidget>

#include <cstdio>

#include "platform/win/HostString.h"
#include "tests/plugin/PluginLoader.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const sorvane::testing::Plugin plugin = sorvane::testing::loadPlugin();
    if (!plugin.complete()) {
        std::fprintf(stderr, "load: %s\n", plugin.error.c_str());
        return 10;
    }
    QWidget container;
    container.resize(800, 500);
    container.show();
    const sorvane::win::HostString caption(u"Sem retorno");
    plugin.CallProc(caption.get(), container.winId(), 5, 0, nullptr, nullptr, nullptr, nullptr);
    QWidget* form = container.findChild<QWidget*>(QStringLiteral("FormPrincipal"));
    if (!form || !form->isVisible()) return 11;
    plugin.NewPosition();
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (container.findChild<QWidget*>(QStringLiteral("FormPrincipal"))) return 12;
    std::printf("opened and closed\n");
    return 0;
}

#include "platform/ui/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include <memory>

namespace sorvane::ui {

QTranslator* installQtTranslations(const QLocale& locale) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || locale.language() != QLocale::Portuguese || locale.territory() != QLocale::Brazil)
        return nullptr;
    // Null again once the application that owned it has deleted it.
    static QPointer<QTranslator> installed;
    if (installed) return installed.data();
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_pt_BR"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator.get()))
        return nullptr;
    translator->setParent(app); // the application removes and deletes it when it ends
    installed = translator.release();
    return installed.data();
}

} // namespace sorvane::ui

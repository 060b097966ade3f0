#pragma once
// Qt's own texts (file and print dialogs, standard buttons, edit menus) in Portuguese when the
// regional settings are Brazilian. The plug-in runs inside the host's application object, so
// the translation is installed into it once and owned by it: it goes when that application
// ends, and a later application gets its own.
#include <QLocale>

class QTranslator;

namespace sorvane::ui {

// Installs Qt's Brazilian Portuguese translation (qtbase_pt_BR from Qt's translations folder)
// when locale is Portuguese of Brazil and none of ours is installed yet. Returns the
// translation in force, nullptr when none is (another locale, no application, file missing).
QTranslator* installQtTranslations(const QLocale& locale = QLocale::system());

} // namespace sorvane::ui

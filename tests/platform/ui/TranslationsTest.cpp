// Qt's Portuguese texts: installed for Brazilian settings only, once, owned by the application.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTranslator>

#include "platform/ui/Translations.h"

using namespace sorvane;

namespace {

// The texts a save dialog of Qt's own shows on its button and its folder label.
std::pair<QString, QString> saveDialogTexts() {
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    return {buttons ? buttons->buttons().value(0)->text() : QString(), lookIn ? lookIn->text() : QString()};
}

} // namespace

TEST(QtTranslations, BrazilianSettingsGetQtsPortugueseTextsInstalledOnceAndOwnedByTheApplication) {
    for (const QLocale& other : {QLocale(QLocale::English, QLocale::UnitedStates),
                                 QLocale(QLocale::Portuguese, QLocale::Portugal), QLocale::c()})
        EXPECT_EQ(ui::installQtTranslations(other), nullptr) << other.name().toStdString();
    const auto [englishButton, englishLabel] = saveDialogTexts();
    EXPECT_EQ(englishButton, "&Save");
    EXPECT_EQ(englishLabel, "Look in:");

    QTranslator* installed = ui::installQtTranslations(QLocale(QStringLiteral("pt_BR")));
    ASSERT_NE(installed, nullptr) << "qtbase_pt_BR.qm missing from Qt's translations folder";
    EXPECT_EQ(installed->parent(), qApp) << "the application owns it";
    EXPECT_EQ(ui::installQtTranslations(QLocale(QStringLiteral("pt_BR"))), installed) << "installed once";
    EXPECT_EQ(qApp->findChildren<QTranslator*>().size(), 1);
    const auto [button, label] = saveDialogTexts();
    EXPECT_EQ(button, "&Salvar");
    EXPECT_EQ(label, "Procurar em:");
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancelar");

    // Once the translation is gone (as when its application ends), Qt speaks English again and
    // the next Brazilian opening installs a new one.
    delete installed;
    EXPECT_EQ(saveDialogTexts().first, "&Save");
    QTranslator* again = ui::installQtTranslations(QLocale(QStringLiteral("pt_BR")));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(saveDialogTexts().first, "&Salvar");
    delete again; // leave the other tests in English
}

// The dashboard window's frame: its components and texts, the store key list, the side-bar
// toggle, getConfig, following the parent's size and freeing itself when closed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>

#include <cstdlib>
#include <fstream>

#include "dashboard/UPrincipal.h"
#include "shell/PluginState.h"

namespace sorvane {
namespace {

// Finds the components by object name, as the form's texts and tips are tied to those names. The
// host is shown first because a child widget counts as visible only while its parent is; the form
// itself has to be visible without a show() call from here.
TEST(Frame, TopBarAndSideBarCarryTheirTextsAndTips) {
    QWidget host;
    host.resize(1195, 690);
    host.show();
    auto* form = new TFormPrincipal(&host);
    EXPECT_EQ(form->objectName(), QStringLiteral("FormPrincipal"));
    EXPECT_TRUE(form->isVisible());

    const struct {
        const char* name;
        const char* caption;
        const char* tip;
    } buttons[] = {
        {"btn", "<<", "Esconde/Mostra barra lateral"},
        {"SpeedButton1", "Imprimir", "Imprimir balancete"},
        {"SpeedButton2", "Atualizar", "Executar cálculo conforme barra lateral"},
    };
    for (const auto& b : buttons) {
        auto* w = form->findChild<QToolButton*>(QString::fromLatin1(b.name));
        ASSERT_NE(w, nullptr) << b.name;
        EXPECT_EQ(w->text(), QString::fromUtf8(b.caption)) << b.name;
        EXPECT_EQ(w->toolTip(), QString::fromUtf8(b.tip)) << b.name;
        EXPECT_TRUE(w->autoRaise()) << b.name;
        EXPECT_EQ(w->cursor().shape(), Qt::PointingHandCursor) << b.name;
    }
    auto* wait = form->findChild<QLabel*>(QStringLiteral("lblAguarde"));
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(wait->text(), QStringLiteral("Aguarde... Atualizando Dados..."));
    EXPECT_FALSE(wait->isVisible());
    auto* stamp = form->findChild<QLabel*>(QStringLiteral("Label141"));
    ASSERT_NE(stamp, nullptr);
    EXPECT_TRUE(stamp->text().isEmpty());
    EXPECT_EQ(stamp->width(), 206);
    // QRect::right() is x + width - 1, so this demands four free pixels between the label and the
    // panel's right edge.
    EXPECT_EQ(stamp->geometry().right(), form->Panel4->width() - 1 - 4); // anchored to the right

    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("Data do Cálculo"));
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("Label2"))->text(), QStringLiteral("Comparativo"));
    EXPECT_NE(form->findChild<QDateEdit*>(QStringLiteral("Dt1")), nullptr);
    EXPECT_NE(form->findChild<QDateEdit*>(QStringLiteral("Dt2")), nullptr);
    EXPECT_NE(form->findChild<QCheckBox*>(QStringLiteral("Dt2Check")), nullptr);
    EXPECT_EQ(form->Panel4->height(), 25);
    EXPECT_EQ(form->Panel1->width(), 150);
    EXPECT_NE(form->findChild<QScrollArea*>(QStringLiteral("SC")), nullptr);
    // Deleting the child first is fine in Qt: it leaves the host's child list, so the host does
    // not delete it again.
    delete form;
}

TEST(Frame, StoreRadioGroupHasTheEightCaptionsAndKeys) {
    TFormPrincipal form;
    const char* captions[] = {"Alvedo",  "Ciclarte", "Velocasa", "Corvélo",
                              "Nardeli", "Tavessa",  "Olvira",   "CA-Tavessa"};
    // Fatal, because the loops below dereference item(0) to item(7).
    ASSERT_EQ(form.eLojas->count(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(form.eLojas->item(i)->text(), QString::fromUtf8(captions[i]));
    EXPECT_EQ(form.storeKeys, (std::vector<std::string>{"alvedo", "ciclarte", "velocasa", "corvelo",
                                                        "nardeli", "tavessa", "olvira", "ca-tavessa"}));
    // Keys are found whatever the case of their ASCII letters, but the accented caption is no key:
    // Corvélo is stored as corvelo, so the UTF-8 spelling finds nothing.
    EXPECT_EQ(form.storeIndexOf("CA-TAVESSA"), 7);
    EXPECT_EQ(form.storeIndexOf("corv\xC3\xA9lo"), -1);

    EXPECT_EQ(form.eLojas->itemIndex(), -1);
    form.eLojas->setItemIndex(3);
    EXPECT_EQ(form.eLojas->itemIndex(), 3);
    form.eLojas->setItemIndex(-1); // no selection at all, even in an exclusive group
    EXPECT_EQ(form.eLojas->itemIndex(), -1);
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE(form.eLojas->item(i)->isChecked());
    // The indexes run from 0 to 7, so 8 names no button and leaves nothing selected.
    form.eLojas->setItemIndex(8);
    EXPECT_EQ(form.eLojas->itemIndex(), -1);

    // Starts at -2, which is neither an item index nor the -1 of an empty selection, so a signal
    // that never came is told apart from a wrong index.
    int clicked = -2;
    QObject::connect(form.eLojas, &TRadioGroup::itemClicked, [&](int i) { clicked = i; });
    form.eLojas->item(5)->click();
    EXPECT_EQ(clicked, 5);
    EXPECT_EQ(form.eLojas->itemIndex(), 5);
}

TEST(Frame, SideBarToggleHidesAndShowsTheSideBar) {
    QWidget host;
    host.resize(1000, 600);
    host.show();
    auto* form = new TFormPrincipal(&host);
    const int panelWidth = form->Panel2->width();
    // Called directly here and through a real button click below, so both the handler and its
    // connection to the button are covered.
    form->btnClick();
    EXPECT_FALSE(form->Panel1->isVisible());
    EXPECT_EQ(form->btn->text(), QStringLiteral(">>"));
    // The new width comes with the layout pass, which runs when events are processed; measured
    // earlier, Panel2 could still have its old width.
    QApplication::processEvents();
    EXPECT_GT(form->Panel2->width(), panelWidth); // the figure panel takes the freed width
    form->btn->click();
    EXPECT_TRUE(form->Panel1->isVisible());
    EXPECT_EQ(form->btn->text(), QStringLiteral("<<"));
    // Any other caption shows the side bar again.
    form->btn->setText(QStringLiteral("?"));
    form->btnClick();
    EXPECT_TRUE(form->Panel1->isVisible());
    EXPECT_EQ(form->btn->text(), QStringLiteral("<<"));
    delete form;
}

TEST(Frame, GetConfigFillsThePluginTextsAndComposesTheAddress) {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("KVX.ini"));
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // getConfig reads the file.
    std::ofstream(ini.toStdString()) << "[General]\nURLBase=http://127.0.0.1:8000/api\nStoreDefault=Ovedra\n";
    setenv("SORVANE_KVX_INI", ini.toLocal8Bit().constData(), 1);
    TFormPrincipal form;
    form.getConfig();
    EXPECT_EQ(pluginState().serviceHost, "127.0.0.1");
    EXPECT_EQ(pluginState().currentStoreKey, "velocasa");
    EXPECT_EQ(form.serviceUrl, "https://127.0.0.1/velmora/v2/ovedra");

    // Without the keys: the default service address (no setting: localhost) and no store.
    // How the settings compose the address is tested with the configuration itself.
    std::ofstream(ini.toStdString(), std::ios::trunc) << "[General]\n";
    // Run again on the same form, so the address and the store key of the first run must be
    // replaced and not merely left in place.
    form.getConfig();
    EXPECT_EQ(form.serviceUrl, "https://localhost/velmora/v2/ovedra");
    EXPECT_EQ(pluginState().currentStoreKey, "");
    // The environment belongs to the whole test process; left set, it would point later tests at a
    // file that goes away with the temporary directory.
    unsetenv("SORVANE_KVX_INI");
}

TEST(Frame, FollowsItsParentAndFreesItselfWhenClosed) {
    QWidget host;
    host.resize(800, 500);
    host.show();
    // QPointer turns null when the object is destroyed, which lets the last check see the deletion
    // without touching freed memory.
    QPointer<TFormPrincipal> form = new TFormPrincipal(&host);
    EXPECT_EQ(form->geometry(), host.contentsRect());
    host.resize(1300, 900);
    // No event processing comes between the resize and this check, so the form has to follow
    // within the resize itself.
    EXPECT_EQ(form->geometry(), host.contentsRect());
    form->close();
    // No event loop runs here, and a deferred deletion waits for one; delivering that event type
    // by hand makes it happen now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
}

TEST(Frame, DatesConvertBothWays) {
    const Date d{std::chrono::year(2020), std::chrono::month(1), std::chrono::day(1)};
    EXPECT_EQ(toQDate(d), QDate(2020, 1, 1));
    EXPECT_EQ(fromQDate(QDate(2019, 9, 5)),
              (Date{std::chrono::year(2019), std::chrono::month(9), std::chrono::day(5)}));
    TFormPrincipal form;
    // A leap day, which exists only if year, month and day all arrive unchanged.
    form.Dt1->setDate(QDate(2024, 2, 29));
    EXPECT_EQ(form.calculationDate(), fromQDate(QDate(2024, 2, 29)));
}

} // namespace
} // namespace sorvane

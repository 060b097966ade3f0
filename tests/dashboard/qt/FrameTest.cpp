// The dashboard window's frame: its components and texts, the store radio group, the side-bar
// toggle, following the parent's size and freeing itself when closed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QPointer>
#include <QScrollArea>

#include "dashboard/qt/QtDate.h"
#include "platform/format/RegionalSettings.h"
#include "tests/dashboard/qt/DashboardParts.h"

namespace sorvane {
namespace {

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
        {"SpeedButton1", "Imprimir", "Imprimir balancete (Ctrl+P)"},
        {"SpeedButton2", "Atualizar", "Executar cálculo conforme barra lateral (F5)"},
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
    // The form itself is visible, as checked above, so a false here means the label is hidden in
    // its own right and not through a hidden parent.
    EXPECT_FALSE(wait->isVisible());
    auto* stamp = form->findChild<QLabel*>(QStringLiteral("Label141"));
    ASSERT_NE(stamp, nullptr);
    EXPECT_TRUE(stamp->text().isEmpty());
    EXPECT_EQ(stamp->width(), 206);
    const test::DashboardParts parts(*form);
    // QRect::right() is the last column inside the rectangle, x + width - 1. In a panel 1000 wide
    // the last column is 999 and the label must end at 995, which leaves four free columns.
    EXPECT_EQ(stamp->geometry().right(), parts.Panel4->width() - 1 - 4); // anchored to the right

    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("Data do Cálculo"));
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("Label2"))->text(), QStringLiteral("Comparativo"));
    EXPECT_NE(form->findChild<QDateEdit*>(QStringLiteral("Dt1")), nullptr);
    EXPECT_NE(form->findChild<QDateEdit*>(QStringLiteral("Dt2")), nullptr);
    EXPECT_NE(form->findChild<QCheckBox*>(QStringLiteral("Dt2Check")), nullptr);
    EXPECT_EQ(parts.Panel4->height(), 25);
    EXPECT_EQ(parts.Panel1->width(), 150);
    EXPECT_NE(form->findChild<QScrollArea*>(QStringLiteral("SC")), nullptr);
    // Deleted while the host still lives. Qt then takes the form off its parent's child list, so
    // the host does not delete it a second time.
    delete form;
}

TEST(Frame, StoreRadioGroupHasTheEightCaptionsAndKeys) {
    TFormPrincipal form;
    // The parts object is a temporary and only the pointer is kept, so it may be used no longer
    // than form lives.
    TRadioGroup* eLojas = test::DashboardParts(form).eLojas;
    const char* captions[] = {"Alvedo",  "Ciclarte", "Velocasa", "Corvélo",
                              "Nardeli", "Tavessa",  "Olvira",   "CA-Tavessa"};
    // ASSERT and not EXPECT: with fewer buttons the loops below would ask for items that are not
    // there.
    ASSERT_EQ(eLojas->count(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(eLojas->item(i)->text(), QString::fromUtf8(captions[i]));

    EXPECT_EQ(eLojas->itemIndex(), -1);
    eLojas->setItemIndex(3);
    EXPECT_EQ(eLojas->itemIndex(), 3);
    eLojas->setItemIndex(-1); // no selection at all, even in an exclusive group
    EXPECT_EQ(eLojas->itemIndex(), -1);
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE(eLojas->item(i)->isChecked());
    // The valid indexes are 0 to 7. Nothing is selected before this call, so the check shows that
    // an index one past the end selects nothing.
    eLojas->setItemIndex(8);
    EXPECT_EQ(eLojas->itemIndex(), -1);

    // -2 is neither a button's index nor the -1 of an empty selection, so a signal that never
    // comes cannot pass for a result.
    int clicked = -2;
    QObject::connect(eLojas, &TRadioGroup::itemClicked, [&](int i) { clicked = i; });
    eLojas->item(5)->click();
    EXPECT_EQ(clicked, 5);
    EXPECT_EQ(eLojas->itemIndex(), 5);
}

TEST(Frame, SideBarToggleHidesAndShowsTheSideBar) {
    QWidget host;
    host.resize(1000, 600);
    host.show();
    auto* form = new TFormPrincipal(&host);
    const test::DashboardParts parts(*form);
    const int panelWidth = parts.Panel2->width();
    parts.btn->click();
    EXPECT_FALSE(parts.Panel1->isVisible());
    EXPECT_EQ(parts.btn->text(), QStringLiteral(">>"));
    // The width is read only after the pending events have run, because a Qt layout may hand out
    // new sizes through a posted event.
    QApplication::processEvents();
    EXPECT_GT(parts.Panel2->width(), panelWidth); // the figure panel takes the freed width
    parts.btn->click();
    EXPECT_TRUE(parts.Panel1->isVisible());
    EXPECT_EQ(parts.btn->text(), QStringLiteral("<<"));
    // Any other caption shows the side bar again.
    parts.btn->setText(QStringLiteral("?"));
    // The side bar is already visible here. A toggle that merely flipped the visibility would hide
    // it, so this click shows that the button's text decides.
    parts.btn->click();
    EXPECT_TRUE(parts.Panel1->isVisible());
    EXPECT_EQ(parts.btn->text(), QStringLiteral("<<"));
    delete form;
}

TEST(Frame, FollowsItsParentAndFreesItselfWhenClosed) {
    QWidget host;
    host.resize(800, 500);
    host.show();
    // QPointer turns null when its object is destroyed, so the deletion can be checked without
    // touching freed memory.
    QPointer<TFormPrincipal> form = new TFormPrincipal(&host);
    EXPECT_EQ(form->geometry(), host.contentsRect());
    host.resize(1300, 900);
    // No events are processed between the resize and this check: the form must take the new size
    // while host.resize() runs.
    EXPECT_EQ(form->geometry(), host.contentsRect());
    form->close();
    // A deferred delete waits for an event loop, which this test never enters, so it is delivered
    // by hand. The null receiver stands for every object.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
}

TEST(Frame, DatesConvertBothWays) {
    const Date d{std::chrono::year(2020), std::chrono::month(1), std::chrono::day(1)};
    EXPECT_EQ(toQDate(d), QDate(2020, 1, 1));
    EXPECT_EQ(fromQDate(QDate(2019, 9, 5)),
              (Date{std::chrono::year(2019), std::chrono::month(9), std::chrono::day(5)}));
    TFormPrincipal form;
    // A day picked in the calendar: a refresh with the side bar's date.
    emit test::DashboardParts(form).Dt1->calendarWidget()->clicked(QDate(2024, 2, 29));
    // The signal is emitted directly, without opening the calendar, and the model is read at once,
    // so the date must arrive during the emit. 29 February exists only in leap years, which makes
    // a slip in the conversion show.
    EXPECT_EQ(form.model().inputs().calculation, fromQDate(QDate(2024, 2, 29)));
}

TEST(Frame, DatePickersWriteTheRegionalShortDate) {
    // Day 5 and month 9 are both single digits and differ, so the expected texts show the zero
    // padding as well as the order: "05/09/2019" against "9/5/2019".
    const Date d{std::chrono::year(2019), std::chrono::month(9), std::chrono::day(5)};
    const struct {
        const char* format;
        const char* separator;
        const char* shown;
    } cases[] = {
        {"dd/MM/yyyy", "/", "05/09/2019"},
        {"M/d/yyyy", "/", "9/5/2019"},
        {"yyyy-MM-dd", "-", "2019-09-05"},
        {"dd. MM. yyyy", ".", "05. 09. 2019"},
    };
    for (const auto& c : cases) {
        RegionalSettings rs = RegionalSettings::brazilian();
        rs.shortDateFormat = c.format;
        rs.dateSeparator = c.separator;
        // Installed before the form is built, so that pickers which read the settings in their
        // constructor get this case's format too.
        installRegionalSettings(rs);
        TFormPrincipal form;
        const test::DashboardParts parts(form);
        // Both pickers get the same date, so one expected text serves for the two.
        form.showInputs({d, d, true, -1});
        for (const QDateEdit* picker : {parts.Dt1, parts.Dt2}) {
            EXPECT_EQ(picker->text().toStdString(), c.shown) << c.format;
            // The literal above fixes the text itself; this comparison ties the pickers to
            // formatShortDate, so that the two cannot drift apart.
            EXPECT_EQ(picker->text().toStdString(), formatShortDate(d)) << "as the product writes dates";
        }
    }
    // The settings outlive the forms, so the last case's format would reach later tests. The loop
    // uses EXPECT, which does not return early, so a failed case still gets here.
    installRegionalSettings(RegionalSettings::brazilian());
}

} // namespace
} // namespace sorvane

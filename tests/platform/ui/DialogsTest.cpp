// The message box / modal window facade observed through its recorder, the busy cursor guard,
// and regional settings taken from a locale.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QTimer>

#include <stdexcept>

#include "platform/ui/Cursor.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/SystemSettings.h"

namespace sorvane::ui {
namespace {

// The recorder must exist before the first show call, because it makes the calls return at once
// and keeps them in call order for the checks below.
TEST(Dialogs, MessagesAreRecordedInsteadOfBlocking) {
    DialogRecorder recorder;
    showInformation(nullptr, QStringLiteral("Loja não encontrada"), QStringLiteral("Aviso"));
    showError(nullptr, QStringLiteral("Falha"));
    // A fatal check, so the indexing below cannot run past the end of a shorter list.
    ASSERT_EQ(recorder.calls().size(), 2u);
    EXPECT_EQ(recorder.calls()[0].kind, DialogKind::Information);
    EXPECT_EQ(recorder.calls()[0].title, QStringLiteral("Aviso"));
    EXPECT_EQ(recorder.calls()[0].text, QStringLiteral("Loja não encontrada"));
    EXPECT_EQ(recorder.calls()[1].kind, DialogKind::Error);
    EXPECT_FALSE(recorder.calls()[1].title.isEmpty()); // falls back to the application's name
    EXPECT_EQ(recorder.texts(DialogKind::Error), std::vector<QString>{QStringLiteral("Falha")});
    recorder.clear();
    EXPECT_TRUE(recorder.calls().empty());
}

// Without a recorder the boxes are real modal message boxes: the icon of their kind and one
// OK button, which closes them.
TEST(Dialogs, MessageBoxesHaveTheirIconAndOneOkButton) {
    // Both functions are called through one pointer type. Default arguments do not work through a
    // function pointer, so the title has to be passed explicitly in the loop.
    const struct {
        void (*show)(QWidget*, const QString&, const QString&);
        QMessageBox::Icon icon;
    } cases[] = {{&showInformation, QMessageBox::Information}, {&showError, QMessageBox::Critical}};
    for (const auto& c : cases) {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QStringList buttons;
        QString text;
        bool closed = false;
        // The show call blocks in the box's own event loop, so the inspection is queued beforehand
        // and runs once that loop starts. The locals captured by reference outlive it, since they
        // belong to the enclosing loop body.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // With no message box active nothing is filled in, and closed stays false, which fails
            // the test.
            if (!box) return;
            icon = box->icon();
            text = box->text();
            // Every button is listed by its standard button number, so an extra button of whatever
            // kind makes the list longer than the expected single entry.
            for (QAbstractButton* b : box->buttons())
                buttons << QString::number(int(box->standardButton(b)));
            if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
                // The click is handled synchronously, so visibility can be read straight after it.
                ok->click();
                closed = !box->isVisible();
            }
            if (box->isVisible()) box->done(0); // never leave the test waiting on the box
        });
        c.show(nullptr, QStringLiteral("Campo 'x' não encontrado."), QStringLiteral("Aviso"));
        EXPECT_TRUE(closed);
        EXPECT_EQ(icon, c.icon);
        EXPECT_EQ(text, QStringLiteral("Campo 'x' não encontrado."));
        EXPECT_EQ(buttons, QStringList{QString::number(int(QMessageBox::Ok))});
    }
}

// A style that puts icons on standard dialog buttons (as some desktop themes do).
class IconButtonStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        // Only this hint is forced on; all others keep the answer of the wrapped style.
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons) return 1;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

// Under such a style the box keeps its kind's icon at the left of the text, and OK stays a
// plain button.
TEST(Dialogs, MessageBoxIconStandsLeftOfTheTextAndOkHasNone) {
    // The name is kept rather than the pointer, because setStyle deletes the style it replaces.
    // The old style is later created again from this name.
    const QString beforeName = QApplication::style()->name();
    QApplication::setStyle(new IconButtonStyle); // the application owns it
    bool inspected = false, okPlain = false, iconLeft = false, closed = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        inspected = true;
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        okPlain = ok && ok->icon().isNull() && box->buttons().size() == 1;
        // These are object names that Qt gives its labels inside the box. If either lookup finds
        // nothing, iconLeft stays false and the test fails instead of dereferencing null.
        const auto* iconLabel = box->findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"));
        const auto* textLabel = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        // right() is the last pixel column inside the label, so a strict comparison rules out any
        // overlap: an icon spanning columns 10 to 41 passes only if the text begins at 42 or
        // later.
        iconLeft = iconLabel && textLabel && !iconLabel->pixmap().isNull() &&
                   iconLabel->geometry().right() < textLabel->geometry().left();
        if (ok) ok->click();
        closed = !box->isVisible();
        if (box->isVisible()) box->done(0);
    });
    showInformation(nullptr, QStringLiteral("Serviço indisponível."));
    // The style is restored before the first assertion, since a failing ASSERT leaves the function
    // and later tests would run under the icon style.
    QApplication::setStyle(beforeName);
    ASSERT_TRUE(inspected);
    EXPECT_TRUE(okPlain);
    EXPECT_TRUE(iconLeft);
    EXPECT_TRUE(closed);
}

// Questions and save dialogs return whatever the recorder's answer fields hold at the time of the
// call, so an answer can be changed between two calls.
TEST(Dialogs, QuestionsAndSaveDialogsTakeTheRecordersAnswers) {
    DialogRecorder recorder;
    recorder.questionAnswer = false;
    EXPECT_FALSE(askYesNo(nullptr, QStringLiteral("Substituir?")));
    recorder.questionAnswer = true;
    EXPECT_TRUE(askYesNo(nullptr, QStringLiteral("Substituir?")));

    // Until saveFileAnswer is set the result is an empty name, not the suggested path.
    EXPECT_TRUE(
        askSaveFileName(nullptr, QStringLiteral("Exportar"), QStringLiteral("/tmp/a.pdf"), {}).isEmpty());
    recorder.saveFileAnswer = QStringLiteral("/tmp/b.pdf");
    EXPECT_EQ(askSaveFileName(nullptr, QStringLiteral("Exportar"), QStringLiteral("/tmp/a.pdf"), {}),
              QStringLiteral("/tmp/b.pdf"));
    // Two questions and two save dialogs make four entries, so index 3 is the second save. Its
    // detail holds the suggested path /tmp/a.pdf, not the answer /tmp/b.pdf.
    ASSERT_EQ(recorder.calls().size(), 4u);
    EXPECT_EQ(recorder.calls()[3].kind, DialogKind::SaveFile);
    EXPECT_EQ(recorder.calls()[3].detail, QStringLiteral("/tmp/a.pdf"));
}

TEST(Dialogs, ModalDialogIsHandedToTheHandlerShownAndModal) {
    DialogRecorder recorder;
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("frmTeste"));
    dialog.setWindowTitle(QStringLiteral("Detalhes"));
    // The dialog is the button's parent and deletes it, so the button needs no cleanup although
    // the dialog lives on the stack.
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setObjectName(QStringLiteral("ok"));
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);

    // Without a handler the dialog is rejected.
    EXPECT_EQ(execModal(&dialog), int(QDialog::Rejected));

    bool sawVisible = false;
    recorder.onModal = [&](QDialog& d) {
        // Visibility is read before the click, because accept() hides the dialog.
        sawVisible = d.isVisible() && d.isModal();
        d.findChild<QPushButton*>(QStringLiteral("ok"))->click();
        // The click has already run accept(), so result() is Accepted here, and execModal returns
        // the same value.
        return d.result();
    };
    EXPECT_EQ(execModal(&dialog), int(QDialog::Accepted));
    EXPECT_TRUE(sawVisible);
    EXPECT_FALSE(dialog.isVisible());
    // The first run, without a handler, is recorded too, so the handled run is at index 1.
    ASSERT_EQ(recorder.calls().size(), 2u);
    EXPECT_EQ(recorder.calls()[1].kind, DialogKind::Modal);
    EXPECT_EQ(recorder.calls()[1].detail, QStringLiteral("frmTeste"));
    EXPECT_EQ(recorder.calls()[1].className, QStringLiteral("QDialog"));
    EXPECT_EQ(recorder.calls()[1].title, QStringLiteral("Detalhes"));

    // A null dialog is answered with Rejected rather than dereferenced.
    EXPECT_EQ(execModal(nullptr), int(QDialog::Rejected));
}

// The result tells whether the action finished; a thrown exception becomes false plus one recorded
// error and does not reach the caller.
TEST(Dialogs, GuardedActionShowsTheErrorMessage) {
    DialogRecorder recorder;
    EXPECT_TRUE(runGuarded(nullptr, [] {}));
    // The bytes C3 A1 are the UTF-8 form of á, so this checks that the exception text is decoded
    // as UTF-8.
    EXPECT_FALSE(runGuarded(nullptr, [] { throw std::runtime_error("Valor inv\xC3\xA1lido"); }));
    // An int carries no message and is not a std::exception, so the general text is expected.
    EXPECT_FALSE(runGuarded(nullptr, [] { throw 42; }));
    const auto errors = recorder.texts(DialogKind::Error);
    // Three actions ran but only two failed: success records nothing.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], QStringLiteral("Valor inválido"));
    EXPECT_EQ(errors[1], QStringLiteral("Erro inesperado."));
}

TEST(Dialogs, LatestRecorderWinsAndRemovesItselfWhenDestroyed) {
    DialogRecorder outer;
    {
        // While both recorders are alive the newer one alone receives the call, so outer is still
        // empty after the block.
        DialogRecorder inner;
        showInformation(nullptr, QStringLiteral("um"));
        EXPECT_EQ(inner.calls().size(), 1u);
    }
    EXPECT_TRUE(outer.calls().empty());
}

TEST(BusyCursor, SetsAndRestoresTheCursorAlsoOnException) {
    // The test needs to start without an override cursor, otherwise the final null check would
    // prove nothing about the guards.
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        BusyCursor outer;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
        try {
            // Unwinding destroys this guard before the handler is entered. Qt stacks override
            // cursors, so the outer guard's busy cursor must still be in force afterwards.
            BusyCursor inner;
            throw std::runtime_error("x");
        } catch (const std::exception&) {
        }
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(SystemSettings, TakenFromTheLocale) {
    // The separators and short date differ by locale, while the time is expected as hh:mm:ss
    // throughout, even for en_US with its 12-hour clock.
    const struct {
        const char* locale;
        const char* decimal;
        const char* thousand;
        const char* date;
        const char* time;
    } cases[] = {
        {"pt_BR", ",", ".", "dd/MM/yyyy", "hh:mm:ss"},
        {"en_US", ".", ",", "M/d/yy", "hh:mm:ss"},
        {"de_DE", ",", ".", "dd.MM.yy", "hh:mm:ss"},
    };
    for (const auto& c : cases) {
        const RegionalSettings rs = regionalSettingsOf(QLocale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(rs.decimalSeparator, c.decimal) << c.locale;
        EXPECT_EQ(rs.thousandSeparator, c.thousand) << c.locale;
        EXPECT_EQ(rs.shortDateFormat, c.date) << c.locale;
        EXPECT_EQ(rs.longTimeFormat, c.time) << c.locale;
    }
    // Beyond the four values above, the whole structure must equal the built-in Brazilian
    // settings.
    const RegionalSettings br = regionalSettingsOf(QLocale(QStringLiteral("pt_BR")));
    EXPECT_EQ(br, RegionalSettings::brazilian());
}

} // namespace
} // namespace sorvane::ui

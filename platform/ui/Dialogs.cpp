/*
 * Puts each message box, question, save-file dialog and modal window behind a function that first
 * offers the call to a recorder. When one is found among the application's children, record()
 * stores the call and supplies the answer, and no blocking dialog opens; otherwise the Qt dialog
 * runs and its result is used. The recorder is looked up by object name on each call, so
 * installing or destroying one takes effect at once. Errors from guarded actions go the same way,
 * through showError.
 */
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QVariant>

#include <exception>

namespace sorvane::ui {
namespace {

constexpr const char* kRecorderName = "SorvaneDialogRecorder";

QObject* findRecorder() {
    if (!qApp) return nullptr;
    return qApp->findChild<QObject*>(QString::fromLatin1(kRecorderName), Qt::FindDirectChildrenOnly);
}

// Hands the call to an installed recorder; false when none is installed.
bool recorded(DialogKind kind, const QString& title, const QString& text, const QString& detail,
              QObject* dialog, QVariant* answer) {
    QObject* recorder = findRecorder();
    if (!recorder) return false;
    QVariant result;
    // The call goes by method name through the meta-object, so it does not depend on the
    // recorder's C++ class being the same copy as the one here. The direct connection runs
    // record() before returning, so result is filled and the dialog pointer is still valid.
    QMetaObject::invokeMethod(recorder, "record", Qt::DirectConnection, Q_RETURN_ARG(QVariant, result),
                              Q_ARG(int, static_cast<int>(kind)), Q_ARG(QString, title), Q_ARG(QString, text),
                              Q_ARG(QString, detail), Q_ARG(QObject*, dialog));
    if (answer) *answer = result;
    return true;
}

QString titleOr(const QString& title) {
    if (!title.isEmpty()) return title;
    const QString app = QApplication::applicationDisplayName();
    return app.isEmpty() ? QStringLiteral("Sorvane") : app;
}

void messageBox(QMessageBox::Icon icon, QWidget* parent, const QString& text, const QString& title) {
    QMessageBox box(icon, titleOr(title), text, QMessageBox::Ok, parent);
    // The box's own icon at the left says what kind of message it is; a style that decorates
    // standard buttons would put a second, stray one on OK.
    if (QAbstractButton* ok = box.button(QMessageBox::Ok)) ok->setIcon(QIcon());
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

} // namespace

void showInformation(QWidget* parent, const QString& text, const QString& title) {
    if (recorded(DialogKind::Information, titleOr(title), text, {}, nullptr, nullptr)) return;
    messageBox(QMessageBox::Information, parent, text, title);
}

void showError(QWidget* parent, const QString& text, const QString& title) {
    if (recorded(DialogKind::Error, titleOr(title), text, {}, nullptr, nullptr)) return;
    messageBox(QMessageBox::Critical, parent, text, title);
}

bool askYesNo(QWidget* parent, const QString& text, const QString& title) {
    QVariant answer;
    if (recorded(DialogKind::Question, titleOr(title), text, {}, nullptr, &answer)) return answer.toBool();
    QMessageBox box(QMessageBox::Question, titleOr(title), text, QMessageBox::NoButton, parent);
    QPushButton* yes = box.addButton(QStringLiteral("Sim"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("Não"), QMessageBox::NoRole);
    // No is the default, so pressing Enter without choosing does not confirm.
    box.setDefaultButton(no);
    box.exec();
    // Any outcome other than the Sim button gives false, closing the box included.
    return box.clickedButton() == yes;
}

QString askSaveFileName(QWidget* parent, const QString& caption, const QString& proposedPath,
                        const QString& filter) {
    QVariant answer;
    if (recorded(DialogKind::SaveFile, caption, caption, proposedPath, nullptr, &answer))
        return answer.toString();
    return QFileDialog::getSaveFileName(parent, caption, proposedPath, filter);
}

int execModal(QDialog* dialog) {
    if (!dialog) return QDialog::Rejected;
    QVariant answer;
    if (recorded(DialogKind::Modal, dialog->windowTitle(), dialog->windowTitle(), dialog->objectName(),
                 dialog, &answer))
        return answer.toInt();
    return dialog->exec();
}

bool runGuarded(QWidget* parent, const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (const std::exception& e) {
        showError(parent, QString::fromUtf8(e.what()));
    } catch (...) {
        showError(parent, QStringLiteral("Erro inesperado."));
    }
    // Reached only after a handler has shown the error; success returns inside the try.
    return false;
}

DialogRecorder::DialogRecorder() {
    // Replace a recorder a previous test may have leaked, so lookups find this one.
    if (QObject* old = findRecorder()) old->setObjectName(QString());
    setObjectName(QString::fromLatin1(kRecorderName));
    // findRecorder searches only direct children of the application, so the recorder must hang
    // there to be found.
    setParent(qApp);
}

DialogRecorder::~DialogRecorder() = default;

std::vector<QString> DialogRecorder::texts(DialogKind kind) const {
    std::vector<QString> out;
    for (const DialogCall& c : calls_)
        if (c.kind == kind) out.push_back(c.text);
    return out;
}

QVariant DialogRecorder::record(int kind, const QString& title, const QString& text, const QString& detail,
                                QObject* dialogObject) {
    const auto k = static_cast<DialogKind>(kind);
    DialogCall call{k, title, text, detail, {}};
    if (dialogObject) call.className = QString::fromLatin1(dialogObject->metaObject()->className());
    // Stored before the handler runs, so dialogs opened from inside onModal are listed after the
    // one that opened them.
    calls_.push_back(call);
    switch (k) {
    case DialogKind::Question:
        return questionAnswer;
    case DialogKind::SaveFile:
        return saveFileAnswer;
    case DialogKind::Modal: {
        auto* dialog = qobject_cast<QDialog*>(dialogObject);
        if (!dialog) return int(QDialog::Rejected);
        dialog->setModal(true);
        dialog->show();
        // Handles the pending show and layout events, so the handler meets a dialog that is
        // already shown.
        QApplication::processEvents();
        // The handler's return value is the answer, even if it closed the dialog with another
        // result.
        const int result = onModal ? onModal(*dialog) : int(QDialog::Rejected);
        dialog->hide();
        return result;
    }
    // Information and error boxes have no answer; their callers pass no place for one.
    default:
        return {};
    }
}

} // namespace sorvane::ui

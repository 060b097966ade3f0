#pragma once
// The one way the program shows message boxes and runs modal windows.
//
// In normal use every call blocks as the user expects. Tests install a DialogRecorder: calls
// are then recorded instead of shown, answers come from the recorder, and a modal dialog is
// handed to the recorder's handler (which may click its buttons) instead of entering a loop.
// The recorder is found through the application object, so a copy of this facade inside a
// dynamically loaded library reports to the recorder of the program that loaded it.
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

class QDialog;
class QWidget;

namespace sorvane::ui {

// Information box with the information icon and a single OK button.
void showInformation(QWidget* parent, const QString& text, const QString& title = {});

// Error box with the critical icon and a single OK button.
void showError(QWidget* parent, const QString& text, const QString& title = {});

// Yes/No question; true for Yes.
bool askYesNo(QWidget* parent, const QString& text, const QString& title = {});

// Save-file dialog proposing `proposedPath`; empty when cancelled.
QString askSaveFileName(QWidget* parent, const QString& caption, const QString& proposedPath,
                        const QString& filter);

// Runs the dialog modally and returns its result code (QDialog::Accepted / Rejected / done(n)).
int execModal(QDialog* dialog);

// Runs `action`; an exception escaping it is shown in an error box with its message, the way a
// window event's error reaches the user. Returns false when it failed.
bool runGuarded(QWidget* parent, const std::function<void()>& action);

enum class DialogKind { Information, Error, Question, SaveFile, Modal };

struct DialogCall {
    DialogKind kind;
    QString title;
    QString text;      // message text, or the caption of a save dialog / modal window title
    QString detail;    // proposed path of a save dialog; objectName of a modal dialog
    QString className; // class of a modal dialog
};

// Test hook (see the top of this file). One at a time; it removes itself when destroyed.
class DialogRecorder : public QObject {
    Q_OBJECT
public:
    DialogRecorder();
    ~DialogRecorder() override;

    const std::vector<DialogCall>& calls() const { return calls_; }
    std::vector<QString> texts(DialogKind kind) const;
    void clear() { calls_.clear(); }

    // Answers given while recording.
    bool questionAnswer = true;
    QString saveFileAnswer; // empty: the save dialog was cancelled
    // Called with each modal dialog (shown, not blocking); its return value is the result code.
    // Without a handler the dialog is rejected.
    std::function<int(QDialog&)> onModal;

    // Used by the facade, possibly from another copy of it: returns the answer for the call.
    Q_INVOKABLE QVariant record(int kind, const QString& title, const QString& text, const QString& detail,
                                QObject* dialog);

private:
    std::vector<DialogCall> calls_;
};

} // namespace sorvane::ui

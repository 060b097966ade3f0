/*
 * Sends information, error and question boxes through one function, which settles the caption and
 * flags and then either hands the call to the installed recorder or shows a real box. The recorder
 * pointer is the only state shared between calls. runGuarded reports a caught exception by the
 * same path, so a recorder sees those errors too.
 */
#include "platform/ui/MessageBoxes.h"

#include <exception>

#include "platform/ui/WideText.h"

namespace sorvane::ui {
namespace {

MessageRecorder*& currentRecorder() {
    static MessageRecorder* recorder = nullptr;
    return recorder;
}

UINT boxStyle(MessageKind kind) {
    switch (kind) {
    case MessageKind::Information:
        return MB_OK | MB_ICONINFORMATION;
    case MessageKind::Error:
        return MB_OK | MB_ICONERROR;
    case MessageKind::Question:
        return MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;
    }
    return MB_OK;
}

// The button chosen (IDOK, IDYES, IDNO).
int messageBox(MessageKind kind, HWND parent, std::string_view text, std::string_view title) {
    const std::string caption = title.empty() ? std::string("Sorvane") : std::string(title);
    const UINT style = boxStyle(kind);
    // A recorded call answers with the same button codes as a real box: with questionAnswer false
    // a question gives IDNO, and askYesNo returns false.
    if (MessageRecorder* recorder = currentRecorder()) {
        recorder->record({kind, caption, std::string(text), style, parent});
        return kind == MessageKind::Question ? (recorder->questionAnswer ? IDYES : IDNO) : IDOK;
    }
    return MessageBoxW(parent, wide(text).c_str(), wide(caption).c_str(), style);
}

} // namespace

void showInformation(HWND parent, std::string_view text, std::string_view title) {
    messageBox(MessageKind::Information, parent, text, title);
}

void showError(HWND parent, std::string_view text, std::string_view title) {
    messageBox(MessageKind::Error, parent, text, title);
}

bool askYesNo(HWND parent, std::string_view text, std::string_view title) {
    // MessageBoxW returns 0 when it fails, so a question that could not be shown counts as No.
    return messageBox(MessageKind::Question, parent, text, title) == IDYES;
}

bool runGuarded(HWND parent, const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (const std::exception& e) {
        showError(parent, e.what());
    } catch (...) {
        showError(parent, "Erro inesperado.");
    }
    return false;
}

MessageRecorder::MessageRecorder() : previous_(currentRecorder()) {
    currentRecorder() = this;
}

MessageRecorder::~MessageRecorder() {
    currentRecorder() = previous_;
}

} // namespace sorvane::ui

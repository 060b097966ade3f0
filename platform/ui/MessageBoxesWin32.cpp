#include "platform/ui/MessageBoxes.h"

#include <exception>

#include "platform/ui/WideText.h"

namespace sorvane::ui {
namespace {

MessageRecorder*& currentRecorder() {
    static MessageRecorder* recorder = nullptr;
    return recorder;
}

void messageBox(MessageKind kind, HWND parent, std::string_view text, std::string_view title) {
    const std::string caption = title.empty() ? std::string("Sorvane") : std::string(title);
    const UINT style = MB_OK | (kind == MessageKind::Information ? MB_ICONINFORMATION : MB_ICONERROR);
    if (MessageRecorder* recorder = currentRecorder()) {
        recorder->record({kind, caption, std::string(text), style, parent});
        return;
    }
    MessageBoxW(parent, wide(text).c_str(), wide(caption).c_str(), style);
}

} // namespace

void showInformation(HWND parent, std::string_view text, std::string_view title) {
    messageBox(MessageKind::Information, parent, text, title);
}

void showError(HWND parent, std::string_view text, std::string_view title) {
    messageBox(MessageKind::Error, parent, text, title);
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

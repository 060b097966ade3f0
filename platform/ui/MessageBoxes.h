#pragma once
// The one way the Win32 front end shows message boxes (texts in UTF-8, Portuguese).
//
// In normal use each call blocks as the user expects: MessageBoxW with its icon and a single
// OK button. A test installs a MessageRecorder: boxes are then recorded instead of shown.
#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::ui {

// Information box: the information icon and a single OK button.
void showInformation(HWND parent, std::string_view text, std::string_view title = {});

// Error box: the error icon and a single OK button.
void showError(HWND parent, std::string_view text, std::string_view title = {});

// Question with Yes and No buttons (No is the default); true for Yes.
bool askYesNo(HWND parent, std::string_view text, std::string_view title = {});

// Runs `action`; an exception escaping it is shown in an error box with its message, the way a
// window event's error reaches the user. Returns false when it failed.
bool runGuarded(HWND parent, const std::function<void()>& action);

enum class MessageKind { Information, Error, Question };

struct MessageCall {
    MessageKind kind;
    std::string title;
    std::string text;
    UINT style; // the MessageBoxW flags the box would have had
    HWND parent;
};

// Test hook: while one lives, boxes are recorded instead of shown. One at a time.
class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    const std::vector<MessageCall>& calls() const { return calls_; }
    void record(MessageCall call) { calls_.push_back(std::move(call)); }
    bool questionAnswer = true; // what a recorded question answers

private:
    std::vector<MessageCall> calls_;
    MessageRecorder* previous_;
};

} // namespace sorvane::ui

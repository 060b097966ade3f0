#pragma once
// The system's file dialogs as the preview uses them (GetSaveFileNameW / GetOpenFileNameW, in
// the system's language): paths and filters in UTF-8, filters written as the export formats
// give them ("Arquivo PDF (*.pdf)"). The save dialog asks before replacing an existing file
// and adds the suffix when the user typed none.
//
// A test installs a FileDialogRecorder: calls are then recorded and answered from it instead
// of showing a dialog.
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace sorvane::report {

struct FileDialogRequest {
    std::string title;
    std::string proposedPath; // folder and proposed name; the dialog opens in the folder
    std::string filter;       // "Arquivo PDF (*.pdf)"; several types joined by ";;"
    std::string suffix;       // added when the chosen name has none (save only): the chosen
                              // type's own suffix, this one when the type has none
};

// The chosen path, empty when the user cancelled.
std::string askSaveFileName(HWND owner, const FileDialogRequest& request);
std::string askOpenFileName(HWND owner, const FileDialogRequest& request);

// The patterns of a filter text for the system's dialog: "Imagem JPEG (*.jpg *.jpeg)" gives
// "*.jpg;*.jpeg"; a text without patterns gives "*.*".
std::wstring filterPatterns(std::string_view filter);

// The user's documents folder (UTF-8), where the dialogs start the first time.
std::string documentsFolder();

struct FileDialogCall {
    bool save;
    FileDialogRequest request;
};

// Test hook: while one lives, the dialogs are recorded and answered with `answer`.
class FileDialogRecorder {
public:
    FileDialogRecorder();
    ~FileDialogRecorder();
    FileDialogRecorder(const FileDialogRecorder&) = delete;
    FileDialogRecorder& operator=(const FileDialogRecorder&) = delete;

    const std::vector<FileDialogCall>& calls() const { return calls_; }
    std::string answer; // empty: the dialog was cancelled
    std::string record(FileDialogCall call) {
        calls_.push_back(std::move(call));
        return answer;
    }

private:
    std::vector<FileDialogCall> calls_;
    FileDialogRecorder* previous_;
};

} // namespace sorvane::report

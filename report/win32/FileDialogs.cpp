/*
 * Shows the Windows open and save dialogs for a request in UTF-8 and returns the chosen path in
 * UTF-8. Both public calls meet in runDialog, which first looks for an installed recorder and
 * otherwise converts the request to wide strings and fills the dialog structure. Those strings are
 * locals that must outlive the dialog call, since the structure only points to them.
 */
#include "report/win32/FileDialogs.h"

#include <commdlg.h>
#include <shlobj.h>

#include <filesystem>
#include <vector>

#include "platform/ui/WideText.h"

namespace sorvane::report {
namespace {

FileDialogRecorder*& currentRecorder() {
    static FileDialogRecorder* recorder = nullptr;
    return recorder;
}

// "Name (*.a *.b)", or several such types joined by ";;", as the dialog's double-zero-terminated
// list of names and patterns.
std::wstring dialogFilter(std::string_view filter) {
    // For example, "A (*.a);;B (*.b)" becomes "A (*.a)", "*.a", "B (*.b)", "*.b", each followed by
    // a zero.
    std::wstring list;
    for (;;) {
        const std::size_t end = filter.find(";;");
        const std::string_view type = filter.substr(0, end);
        list += ui::wide(type);
        list.push_back(L'\0');
        list += filterPatterns(type);
        list.push_back(L'\0');
        if (end == std::string_view::npos) break;
        filter.remove_prefix(end + 2);
    }
    return list; // the string's own terminator ends the list
}

std::string runDialog(HWND owner, const FileDialogRequest& request, bool save) {
    if (FileDialogRecorder* recorder = currentRecorder()) return recorder->record({save, request});

    // Going through u8string makes the path read the bytes as UTF-8 and not in the system's code
    // page.
    const std::filesystem::path proposed(
        std::u8string(request.proposedPath.begin(), request.proposedPath.end()));
    // "C:\Dados\rel.pdf" gives the folder "C:\Dados" and the name "rel.pdf"; "C:\Dados\" has no
    // file name, so the whole path is the folder.
    const std::wstring folder =
        proposed.has_filename() ? proposed.parent_path().wstring() : proposed.wstring();
    // The dialog reads the proposed name from this buffer and writes the chosen path back into it.
    // It starts zero-filled and the copy leaves at least the last character alone, so the name is
    // terminated.
    std::vector<wchar_t> file(32768, L'\0');
    const std::wstring name = proposed.has_filename() ? proposed.filename().wstring() : std::wstring();
    name.copy(file.data(), std::min(name.size(), file.size() - 1));
    const std::wstring filter = dialogFilter(request.filter);
    const std::wstring title = ui::wide(request.title);
    const std::wstring suffix = ui::wide(request.suffix);

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = DWORD(file.size());
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.lpstrTitle = title.c_str();
    dialog.lpstrDefExt = suffix.empty() ? nullptr : suffix.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST |
                   (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    const BOOL chosen = save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
    return chosen ? ui::narrow(file.data()) : std::string();
}

} // namespace

std::wstring filterPatterns(std::string_view filter) {
    // The last parentheses count, so "Foto (cor) (*.jpg)" gives "*.jpg"; missing or empty ones
    // give all files.
    const std::size_t open = filter.rfind('(');
    const std::size_t close = filter.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close <= open + 1) return L"*.*";
    std::wstring patterns = ui::wide(filter.substr(open + 1, close - open - 1));
    for (wchar_t& c : patterns)
        if (c == L' ') c = L';';
    return patterns;
}

std::string documentsFolder() {
    PWSTR path = nullptr;
    std::string folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &path)) && path)
        folder = ui::narrow(path);
    // The path must be freed whether or not the call succeeded, and freeing null does nothing.
    CoTaskMemFree(path);
    return folder;
}

std::string askSaveFileName(HWND owner, const FileDialogRequest& request) {
    return runDialog(owner, request, true);
}

std::string askOpenFileName(HWND owner, const FileDialogRequest& request) {
    return runDialog(owner, request, false);
}

// Recorders nest: each remembers the one before it and puts it back when destroyed, so they must
// be destroyed in reverse order of creation.
FileDialogRecorder::FileDialogRecorder() : previous_(currentRecorder()) {
    currentRecorder() = this;
}

FileDialogRecorder::~FileDialogRecorder() {
    currentRecorder() = previous_;
}

} // namespace sorvane::report

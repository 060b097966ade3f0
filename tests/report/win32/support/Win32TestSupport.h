#pragma once
// What the report's Win32 tests share: a folder the Linux tools can read, running those tools
// from the test, windows shown modally, a pixel's colour, and saving a window's picture.
#include <windows.h>

#include <string>

namespace sorvane::report::testing {

// A fresh folder under /tmp, named by its Unix path (which the Windows file calls accept
// under Wine, and which the Linux tools take as is); removed with everything in it.
class UnixTempDir {
public:
    UnixTempDir();
    ~UnixTempDir();
    UnixTempDir(const UnixTempDir&) = delete;
    UnixTempDir& operator=(const UnixTempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A Unix shell command's standard output and error (Wine starts Linux programs as they are).
// The exit status goes to status when given.
std::string runUnix(const std::string& command, int* status = nullptr);
// text in single quotes for the shell.
std::string shellQuoted(const std::string& text);

// Dispatches the messages waiting on this thread.
void pumpMessages();

// A visible top-level window of the class made by this thread (other test programs share the
// desktop), or null.
HWND shownWindow(const wchar_t* className);

// Saves the window's picture as a BMP file in $SORVANE_GRAB_DIR (nothing when unset).
void grabWindow(HWND window, const std::string& name);

} // namespace sorvane::report::testing

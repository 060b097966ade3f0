/*
 * Helpers for tests that run as Windows programs under Wine but use Linux tools. runUnix builds on
 * the others: it takes a scratch UnixTempDir, quotes the file names with shellQuoted, starts the
 * shell and waits for a status file to appear. The window helpers look only at windows of the
 * calling thread, and grabWindow pumps that thread's messages before it copies the screen.
 */
#include "tests/report/win32/support/Win32TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/ui/Gdi.h"
#include "platform/ui/WideText.h"

namespace sorvane::report::testing {
namespace {

// A visible window of the class asked for, made by this thread.
struct WindowSearch {
    const wchar_t* className;
    HWND found = nullptr;
};

// Called for each window of the thread until it returns FALSE, so the first visible match is the
// one kept. The class name must match exactly, including case.
BOOL CALLBACK matchWindow(HWND window, LPARAM search) {
    auto& s = *reinterpret_cast<WindowSearch*>(search);
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (wcscmp(name, s.className) != 0 || !IsWindowVisible(window)) return TRUE;
    s.found = window;
    return FALSE;
}

} // namespace

UnixTempDir::UnixTempDir() {
    static int made = 0;
    // The process id separates test programs running at once, and the counter separates folders
    // within one. A folder left by an earlier process with the same id is cleared first.
    path_ =
        "/tmp/sorvane-report-win32-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++made);
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

UnixTempDir::~UnixTempDir() {
    std::error_code ec;
    // The form with an error code does not throw for a file that can't be removed, as a destructor
    // must not.
    std::filesystem::remove_all(path_, ec);
}

// Nothing can be escaped inside single quotes, so each quote closes the string, adds an escaped
// quote and opens it again: it's becomes 'it'\''s'.
std::string shellQuoted(const std::string& text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// If the shell can't be started or takes too long, the test fails, the result is empty and status
// is left untouched.
std::string runUnix(const std::string& command, int* status) {
    const UnixTempDir scratch;
    const std::string output = scratch.file("output"), done = scratch.file("status");
    // Wine starts a Linux program without a Windows process to wait for: the shell says it has
    // finished by writing its exit status last, in one rename.
    const std::string line = "(" + command + ") >" + shellQuoted(output) + " 2>&1; echo $? >" +
                             shellQuoted(done + ".part") + "; mv " + shellQuoted(done + ".part") + " " +
                             shellQuoted(done);
    // One argument in quotes by the system's rule: backslashes are literal except before a quote.
    std::wstring commandLine = L"/bin/sh -c \"";
    std::size_t backslashes = 0;
    for (wchar_t c : ui::wide(line)) {
        if (c == L'\\') {
            ++backslashes;
        } else {
            // The backslashes before this quote are already written once, so adding as many again
            // plus one doubles them and escapes the quote: one backslash and a quote become three
            // backslashes and a quote.
            if (c == L'"') commandLine.append(backslashes + 1, L'\\');
            backslashes = 0;
        }
        commandLine += c;
    }
    // The closing quote comes next, so backslashes at the end are doubled to stay literal.
    commandLine.append(backslashes, L'\\');
    commandLine += L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(L"/bin/sh", commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        ADD_FAILURE() << "cannot start /bin/sh: error " << GetLastError();
        return {};
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    std::error_code ec;
    // Gives up after about a minute of 20 ms sleeps.
    for (int waited = 0; !std::filesystem::exists(done, ec); waited += 20) {
        if (waited > 60000) {
            ADD_FAILURE() << "the command did not finish: " << command;
            return {};
        }
        Sleep(20);
    }
    std::ifstream statusFile(done);
    int code = -1;
    statusFile >> code;
    if (status) *status = code;
    std::ifstream in(output, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void pumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

HWND shownWindow(const wchar_t* className) {
    WindowSearch search{className};
    EnumThreadWindows(GetCurrentThreadId(), &matchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void grabWindow(HWND window, const std::string& name) {
    const char* folder = std::getenv("SORVANE_GRAB_DIR");
    if (!folder || !*folder) return;
    // The display shows what the window painted a moment later.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    for (int i = 0; i < 20; ++i) {
        pumpMessages();
        Sleep(25);
    }
    RECT r;
    GetWindowRect(window, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    const ui::WindowDc screen(nullptr);
    const ui::CompatibleDc dc(screen.dc());
    BITMAPINFO info{};
    // A positive height means the rows run from the bottom up, the order a BMP file uses, so the
    // bits can be written as they are.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const ui::Bitmap bitmap(CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    {
        const ui::Selection use(dc.get(), bitmap.get());
        BitBlt(dc.get(), 0, 0, w, h, screen.dc(), r.left, r.top, SRCCOPY);
        // GDI may hold drawing calls back, so they are flushed before the pixels are read straight
        // from memory.
        GdiFlush();
    }
    // Rows are padded to a multiple of four bytes: 101 pixels need 303 bytes and take 304.
    const DWORD stride = DWORD((w * 3 + 3) & ~3);
    BITMAPFILEHEADER file{0x4D42,
                          DWORD(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + stride * DWORD(h)), 0,
                          0, DWORD(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER))};
    std::ofstream out(std::string(folder) + "/" + name + ".bmp", std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof info.bmiHeader);
    out.write(static_cast<const char*>(bits), std::streamsize(stride * DWORD(h)));
}

} // namespace sorvane::report::testing

// wine-session-keeper.exe: holds a Wine session open for a whole test run. "cmake/wine-run
// ROOT --start" starts it detached, with none of the caller's descriptors, and "--stop" ends
// the session with it.
//
// Wine ends its desktop process as soon as no program of the prefix runs, which happens
// between two tests that run alone. The next test program then starts it again, it keeps that
// program's error output, and the test runner waits for that output to close until the desktop
// process ends, about twenty seconds after the test. This program starts the desktop and the
// services itself and keeps the prefix in use, without a window of its own, so they run for the
// whole session with no test's output.
//
//   wine-session-keeper.exe READYFILE   writes READYFILE once the desktop and the services run
#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: wine-session-keeper.exe READYFILE\n");
        return 2;
    }
    // The desktop window exists once Wine's desktop process runs.
    if (GetDesktopWindow() == nullptr) {
        std::fprintf(stderr, "wine-session-keeper: no desktop window (error %lu)\n", GetLastError());
        return 1;
    }
    // Connecting to the service manager makes sure Wine's services run.
    SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
    if (manager == nullptr) {
        std::fprintf(stderr, "wine-session-keeper: no service manager (error %lu)\n", GetLastError());
        return 1;
    }
    CloseServiceHandle(manager);

    HANDLE ready =
        CreateFileW(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (ready == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "wine-session-keeper: cannot write the ready file (error %lu)\n",
                     GetLastError());
        return 1;
    }
    DWORD written = 0;
    const char text[] = "ready\n";
    WriteFile(ready, text, sizeof text - 1, &written, nullptr);
    CloseHandle(ready);

    // Until the session ends ("wine-run ROOT --stop" ends every program of the prefix).
    for (;;)
        Sleep(INFINITE);
}

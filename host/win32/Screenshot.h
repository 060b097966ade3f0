#pragma once
// A PNG image of a window as it is on the screen.
#include <windows.h>

#include <string>

// True when the file was written.
bool saveWindowImage(HWND window, const std::wstring& path);

// The window calls on Windows: ShowWindow on a child of a real window.
#include <gtest/gtest.h>

#include <windows.h>

#include "platform/win/Window.h"

namespace sorvane::win {
namespace {

// Runs showWindow against real Win32 windows: a child is hidden, its parent resized, and the child
// shown maximized, after which it must cover the parent's new client area.
TEST(Window, ChildIsMaximisedInItsParentsClientAreaAndNullIsIgnored) {
    const HWND parent = CreateWindowExW(0, L"STATIC", L"parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640,
                                        480, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(parent, nullptr);
    const HWND child = CreateWindowExW(0, L"STATIC", L"child", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, parent,
                                       nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(child, nullptr);

    showWindow(child, ShowCommand::Hide);
    EXPECT_FALSE(IsWindowVisible(child));
    MoveWindow(parent, 0, 0, 800, 500, TRUE);
    showWindow(child, ShowCommand::ShowMaximized);
    EXPECT_TRUE(IsWindowVisible(child));
    RECT inner, client;
    GetWindowRect(child, &inner);
    // GetWindowRect gives screen coordinates while GetClientRect starts at 0,0 of the client area,
    // so the child's rectangle is first mapped into the parent; a RECT is passed as its two corner
    // points.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&inner), 2);
    GetClientRect(parent, &client);
    EXPECT_TRUE(EqualRect(&inner, &client)) << inner.left << "," << inner.top << " " << inner.right << "x"
                                            << inner.bottom << " vs " << client.right << "x" << client.bottom;

    showWindow(nullptr, ShowCommand::Hide);
    showWindow(nullptr, ShowCommand::ShowMaximized);
    // Destroying the parent destroys the child with it.
    DestroyWindow(parent);
}

} // namespace
} // namespace sorvane::win

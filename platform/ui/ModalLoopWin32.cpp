/*
 * Runs a nested message loop for one window, offering each message to the preview, then to dialog
 * key handling, then to normal dispatch.
 */
#include "platform/ui/ModalLoop.h"

namespace sorvane::ui {
namespace {

HWND topLevelOf(HWND window) {
    return window ? GetAncestor(window, GA_ROOT) : nullptr;
}

} // namespace

void releaseModalOwner(HWND owner) {
    if (const HWND root = topLevelOf(owner)) EnableWindow(root, TRUE);
}

void runModal(HWND window, HWND owner, const MessagePreview& preview) {
    const HWND root = topLevelOf(owner);
    // An owner that was already disabled, say by an outer modal loop, stays disabled when this one
    // ends.
    const bool ownerWasEnabled = root && IsWindowEnabled(root);
    if (ownerWasEnabled) EnableWindow(root, FALSE);
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    MSG msg;
    while (IsWindow(window)) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) { // WM_QUIT: the program ends; the outer loop must see it too
            PostQuitMessage(int(msg.wParam));
            break;
        }
        if (got < 0) break;
        if (preview && preview(msg)) continue;
        // The preview may have destroyed the window and still returned false.
        if (IsWindow(window) && IsDialogMessageW(window, &msg)) continue; // Tab between controls
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (ownerWasEnabled) {
        EnableWindow(root, TRUE);
        SetActiveWindow(root);
    }
    // Still alive only when the loop was left early, by WM_QUIT or a GetMessageW error.
    if (IsWindow(window)) DestroyWindow(window);
}

} // namespace sorvane::ui

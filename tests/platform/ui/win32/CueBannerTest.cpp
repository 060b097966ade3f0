// The grey hint of an edit box, read from the screen: inside the empty box, focused or not, gone
// as soon as the box holds text, back when it is emptied; also in a box of common controls 6,
// which draws it itself.
#include "platform/ui/CueBanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "platform/ui/Gdi.h"
#include "tests/platform/ui/win32/TestWindows.h"

namespace sorvane {
namespace {

using namespace test;

std::wstring cueOf(HWND edit) {
    wchar_t text[64] = {};
    if (!SendMessageW(edit, EM_GETCUEBANNER, reinterpret_cast<WPARAM>(text), 64)) return L"(none)";
    return text;
}

// What the box shows beyond its own text: the hint's pixels, as the screen has them.
struct Ink {
    int pixels = 0;
    bool allGrey = true; // none as dark as typed text
};

Ink inkBeyondText(HWND edit) {
    UpdateWindow(edit); // what the box repaints by itself
    RECT box{};
    SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&box));
    const int n = GetWindowTextLengthW(edit);
    std::wstring text(std::size_t(n) + 1, L'\0');
    GetWindowTextW(edit, text.data(), n + 1);
    const ui::WindowDc dc(edit);
    const ui::Selection font(dc.dc(), reinterpret_cast<HGDIOBJ>(SendMessageW(edit, WM_GETFONT, 0, 0)));
    SIZE extent{};
    GetTextExtentPoint32W(dc.dc(), text.c_str(), n, &extent);
    const COLORREF ground = GetPixel(dc.dc(), box.right - 2, box.bottom - 2);
    const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
    Ink ink;
    // From a little past the text (the caret stands there) to the box's end.
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left + extent.cx + 3; x < box.right; ++x) {
            const COLORREF c = GetPixel(dc.dc(), x, y);
            if (c == ground || c == CLR_INVALID) continue;
            ++ink.pixels;
            if (GetRValue(c) + 8 < GetRValue(grey) || GetGValue(c) + 8 < GetGValue(grey) ||
                GetBValue(c) + 8 < GetBValue(grey))
                ink.allGrey = false;
        }
    return ink;
}

class CueBannerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { initCommonControls(); }

    HWND makeEdit(HWND parent, const ui::Font& font) {
        const HWND edit = makeChild(parent, L"EDIT", L"", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL,
                                    RECT{20, 20, 320, 20 + ui::scaled(22)});
        SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
        return edit;
    }

    struct Step {
        const char* what;
        std::function<void(HWND edit)> act;
        bool hintShown;
    };
    // Each step acts on the box, then the screen shows the hint or not.
    static void run(HWND edit, const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            step.act(edit);
            pumpMessages();
            const Ink ink = inkBeyondText(edit);
            if (step.hintShown) {
                EXPECT_GT(ink.pixels, 20) << "the hint is on the screen";
                EXPECT_TRUE(ink.allGrey) << "in grey, not as typed text";
            } else {
                EXPECT_EQ(ink.pixels, 0) << "nothing but the typed text";
            }
        }
    }
};

void type(HWND edit, wchar_t c) {
    SendMessageW(edit, WM_CHAR, c, 1);
}

TEST_F(CueBannerTest, TheHintStandsInTheEmptyBoxFocusedOrNotUntilItHoldsText) {
    const TopLevel top;
    const ui::Font font = ui::makeFont({L"Tahoma", 8});
    const HWND edit = makeEdit(top.hwnd(), font);
    const HWND other = makeChild(top.hwnd(), L"BUTTON", L"Ok", WS_TABSTOP, RECT{20, 80, 100, 110});
    ui::setCueBanner(edit, L"Pesquisar");
    EXPECT_EQ(cueOf(edit), L"Pesquisar") << "read back as from any box with a hint";
    run(edit, {{"empty", [](HWND) {}, true},
               {"focused", [](HWND e) { SetFocus(e); }, true},
               {"a letter typed", [](HWND e) { type(e, L'a'); }, false},
               {"erased again", [](HWND e) { type(e, L'\b'); }, true},
               {"text set", [](HWND e) { SetWindowTextW(e, L"sul"); }, false},
               {"text cleared", [](HWND e) { SetWindowTextW(e, L""); }, true},
               {"pasted over", [](HWND e) { SendMessageW(e, EM_REPLACESEL, TRUE, LPARAM(L"PNEUS")); }, false},
               {"selected and cut",
                [](HWND e) {
                    SendMessageW(e, EM_SETSEL, 0, -1);
                    SendMessageW(e, WM_CLEAR, 0, 0);
                },
                true},
               {"focus elsewhere", [other](HWND) { SetFocus(other); }, true}});
    // The standard message changes it, and may hide it while the box has the focus.
    EXPECT_TRUE(SendMessageW(edit, EM_SETCUEBANNER, FALSE, LPARAM(L"Localizar")));
    EXPECT_EQ(cueOf(edit), L"Localizar");
    run(edit, {{"not focused", [](HWND) {}, true},
               {"focused", [](HWND e) { SetFocus(e); }, false},
               {"left", [other](HWND) { SetFocus(other); }, true}});
}

// A host whose manifest asks for common controls 6 gives the plug-in the newer edit control.
TEST_F(CueBannerTest, ABoxOfCommonControls6DrawsTheHintItself) {
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    const std::wstring manifest = std::wstring(folder) + L"sorvane-controls6.manifest";
    const char text[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0"><dependency><dependentAssembly>
<assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls" version="6.0.0.0"
 processorArchitecture="*" publicKeyToken="6595b64144ccf1df" language="*"/>
</dependentAssembly></dependency></assembly>)";
    const HANDLE file = CreateFileW(manifest.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, text, DWORD(sizeof text - 1), &written, nullptr);
    CloseHandle(file);
    ACTCTXW request{};
    request.cbSize = sizeof request;
    request.lpSource = manifest.c_str();
    const HANDLE context = CreateActCtxW(&request);
    DeleteFileW(manifest.c_str());
    ASSERT_NE(context, INVALID_HANDLE_VALUE);
    ULONG_PTR cookie = 0;
    ASSERT_TRUE(ActivateActCtx(context, &cookie));
    {
        const TopLevel top;
        const ui::Font font = ui::makeFont({L"Tahoma", 8});
        const HWND edit = makeEdit(top.hwnd(), font);
        const HWND other = makeChild(top.hwnd(), L"BUTTON", L"Ok", WS_TABSTOP, RECT{20, 80, 100, 110});
        ui::setCueBanner(edit, L"Pesquisar");
        EXPECT_EQ(cueOf(edit), L"Pesquisar");
        run(edit, {{"empty", [](HWND) {}, true},
                   {"focused", [](HWND e) { SetFocus(e); }, true},
                   {"a letter typed", [](HWND e) { type(e, L'a'); }, false},
                   {"erased again", [](HWND e) { type(e, L'\b'); }, true},
                   {"focus elsewhere", [other](HWND) { SetFocus(other); }, true}});
    }
    DeactivateActCtx(0, cookie);
    ReleaseActCtx(context);
}

} // namespace
} // namespace sorvane

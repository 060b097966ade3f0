// The tool tips of a window's controls on real windows: each tip read back and shown while the
// pointer rests on its control, a tool whose text the owner gives as it shows, and the tip
// window's end with its owner, its owner's top-level window, or its holder.
#include "platform/ui/ToolTips.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/platform/ui/win32/TestWindows.h"

namespace sorvane {
namespace {

using namespace test;

class ToolTipsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { initCommonControls(); }
    void TearDown() override {
        SetCursorPos(0, 0);
        pumpMessages();
    }

    // The tool of the tip being shown; 0 when none shows.
    static UINT_PTR shownTool(HWND tips) {
        if (!IsWindowVisible(tips)) return 0;
        TOOLINFOW info{};
        info.cbSize = sizeof info;
        if (!SendMessageW(tips, TTM_GETCURRENTTOOLW, 0, reinterpret_cast<LPARAM>(&info))) return 0;
        return info.uId;
    }
    static std::wstring shownText(HWND tips) {
        wchar_t text[256] = {};
        GetWindowTextW(tips, text, 256);
        return text;
    }
};

TEST_F(ToolTipsTest, EachControlShowsItsTipWhileThePointerRestsOnIt) {
    const TopLevel top;
    // The owner is a child window, as a bar inside a window is.
    const HWND owner = makeChild(top.hwnd(), L"STATIC", L"", SS_NOTIFY, RECT{0, 0, 600, 200});
    ui::ToolTips tips;
    const struct {
        const wchar_t* className;
        const wchar_t* caption;
        const wchar_t* tip;
    } cases[] = {{L"BUTTON", L"Imprimir", L"Imprimir balancete (Ctrl+P)"},
                 {L"BUTTON", L"Atualizar", L"Executar cálculo conforme barra lateral (F5)"},
                 {L"EDIT", L"", L"Localizar no relatório"}};
    HWND controls[std::size(cases)] = {};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const int left = 20 + int(i) * 180;
        controls[i] =
            makeChild(owner, cases[i].className, cases[i].caption, WS_BORDER, RECT{left, 60, left + 150, 90});
        tips.add(owner, controls[i], cases[i].tip);
    }
    ASSERT_NE(tips.hwnd(), nullptr);
    EXPECT_EQ(SendMessageW(tips.hwnd(), TTM_GETTOOLCOUNT, 0, 0), LRESULT(std::size(cases)));
    EXPECT_TRUE(GetWindowLongW(tips.hwnd(), GWL_STYLE) & WS_POPUP) << "a pop-up, never clipped by the bar";
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(testing::Message() << "tool " << i);
        EXPECT_EQ(tips.text(controls[i]), cases[i].tip);
        restPointerOn(controls[i], centreOf(controls[i]));
        const auto tool = reinterpret_cast<UINT_PTR>(controls[i]);
        EXPECT_TRUE(pumpUntil([&] { return shownTool(tips.hwnd()) == tool; })) << "the tip shows on hover";
        EXPECT_EQ(shownText(tips.hwnd()), cases[i].tip);
    }
    tips.setText(controls[0], L"Imprimir (Ctrl+P) ou exportar");
    EXPECT_EQ(tips.text(controls[0]), L"Imprimir (Ctrl+P) ou exportar");
    EXPECT_EQ(tips.text(controls[1]), cases[1].tip) << "the other tips stay";
}

// The owner says the text of the tool under the pointer as the tip shows, as a chart does for
// its points.
LRESULT CALLBACK answeringOwner(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == TTN_GETDISPINFOW) {
        auto& info = *reinterpret_cast<NMTTDISPINFOW*>(lParam);
        static wchar_t text[] = L"Setembro/2019: 1.234,56";
        info.lpszText = text;
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST_F(ToolTipsTest, AnAreaToolShowsTheTextItsOwnerGivesOverItsAreaOnly) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &answeringOwner;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"SorvaneTestAnsweringOwner";
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    RegisterClassW(&wc);
    const TopLevel top(wc.lpszClassName);
    ui::ToolTips tips;
    tips.addArea(top.hwnd(), 7, RECT{0, 0, 200, 100});
    tips.setMaxWidth(400);
    EXPECT_EQ(SendMessageW(tips.hwnd(), TTM_GETMAXTIPWIDTH, 0, 0), 400);

    restPointerOn(top.hwnd(), POINT{100, 50});
    EXPECT_TRUE(pumpUntil([&] { return shownTool(tips.hwnd()) == 7; }));
    EXPECT_EQ(shownText(tips.hwnd()), L"Setembro/2019: 1.234,56");

    // Moved: the old place has no tip any more, the new one has.
    tips.moveArea(7, RECT{300, 0, 500, 100});
    SendMessageW(tips.hwnd(), TTM_POP, 0, 0);
    restPointerOn(top.hwnd(), POINT{100, 50});
    EXPECT_FALSE(pumpUntil([&] { return IsWindowVisible(tips.hwnd()) != FALSE; }, 1500));
    restPointerOn(top.hwnd(), POINT{400, 50});
    EXPECT_TRUE(pumpUntil([&] { return shownTool(tips.hwnd()) == 7; }));
    UnregisterClassW(wc.lpszClassName, wc.hInstance);
}

TEST_F(ToolTipsTest, TheTipWindowGoesWithItsOwnerItsOwnersWindowOrItsHolder) {
    enum class Ending { OwnerDestroyed, TopLevelDestroyed, HolderGone };
    for (const Ending ending : {Ending::OwnerDestroyed, Ending::TopLevelDestroyed, Ending::HolderGone}) {
        SCOPED_TRACE(testing::Message() << "ending " << int(ending));
        const TopLevel top;
        const HWND owner = makeChild(top.hwnd(), L"STATIC", L"barra", 0, RECT{0, 0, 300, 100});
        const HWND button = makeChild(owner, L"BUTTON", L"Ok", 0, RECT{10, 10, 90, 40});
        auto tips = std::make_unique<ui::ToolTips>();
        tips->add(owner, button, L"Confirmar");
        const HWND window = tips->hwnd();
        ASSERT_TRUE(IsWindow(window));
        switch (ending) {
        case Ending::OwnerDestroyed:
            DestroyWindow(owner); // the bar goes while its window stays
            break;
        case Ending::TopLevelDestroyed:
            DestroyWindow(top.hwnd());
            break;
        case Ending::HolderGone:
            tips.reset();
            break;
        }
        EXPECT_FALSE(IsWindow(window));
        if (tips) {
            EXPECT_EQ(tips->hwnd(), nullptr);
        }
        if (ending == Ending::HolderGone) {
            // The owner works on without the holder.
            SetWindowTextW(owner, L"outra");
            wchar_t text[16] = {};
            GetWindowTextW(owner, text, 16);
            EXPECT_STREQ(text, L"outra");
            EXPECT_TRUE(DestroyWindow(owner));
        }
        tips.reset(); // after its window went: nothing more to do
    }
}

} // namespace
} // namespace sorvane

// The dashboard's keys typed on the keyboard while a host's message loop runs, as kvx-host.exe
// runs it (its own accelerators first, then the dialog keys of its window, then translation and
// dispatch): F5 refreshes once from whichever control of the dashboard has the focus, also when
// held down; Ctrl+P opens the print preview; other keys and keys meant for the host's own
// windows go where they went before.
#include "tests/dashboard/win32/service/ServiceDashboard.h"
#include "tests/detail/win32/ModalScript.h"

namespace sorvane::test {
namespace {

using namespace std::chrono_literals;

enum HostCommand { kOpen = 1, kCloseTab, kQuit };

// The host's message loop, pumped until its queue is empty; counts the host's own commands.
class HostLoop {
public:
    explicit HostLoop(HWND host) : host_(host) {
        ACCEL keys[] = {{FCONTROL | FVIRTKEY, 'O', kOpen},
                        {FCONTROL | FVIRTKEY, 'W', kCloseTab},
                        {FCONTROL | FVIRTKEY, 'Q', kQuit}};
        table_ = CreateAcceleratorTableW(keys, 3);
    }
    ~HostLoop() { DestroyAcceleratorTable(table_); }
    HostLoop(const HostLoop&) = delete;
    HostLoop& operator=(const HostLoop&) = delete;

    void pump() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (TranslateAcceleratorW(host_, table_, &msg)) {
                ++hostCommands;
                continue;
            }
            if (IsDialogMessageW(host_, &msg)) continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    void pumpFor(std::chrono::milliseconds span) {
        for (const auto end = std::chrono::steady_clock::now() + span;
             std::chrono::steady_clock::now() < end;) {
            pump();
            std::this_thread::sleep_for(10ms);
        }
    }

    int hostCommands = 0;

private:
    HWND host_;
    HACCEL table_;
};

// Keys typed on the keyboard (virtual key; true: pressed, false: released), to the focused window.
void typeKeys(std::initializer_list<std::pair<WORD, bool>> strokes) {
    std::vector<INPUT> keys;
    for (const auto& [key, down] : strokes) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = key;
        in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
        keys.push_back(in);
    }
    SendInput(UINT(keys.size()), keys.data(), sizeof(INPUT));
}

// The report preview this thread shows.
BOOL CALLBACK findPreview(HWND window, LPARAM found) {
    wchar_t name[32] = {};
    GetClassNameW(window, name, 32);
    if (std::wstring(name) != L"TfrxPreviewForm" || !IsWindowVisible(window)) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

HWND shownPreview() {
    HWND preview = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), &findPreview, reinterpret_cast<LPARAM>(&preview));
    return preview;
}

class DashboardKeys : public ServiceDashboard {
protected:
    void SetUp() override {
        ServiceDashboard::SetUp();
        // A control of the host's own beside the dashboard, as a host's tab bar or search box.
        hostEdit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 60, 20, host,
                                   nullptr, GetModuleHandleW(nullptr), nullptr);
        SetWindowPos(hostEdit, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        loop = std::make_unique<HostLoop>(host);
        SetForegroundWindow(host);
        loop->pump();
    }

    void focus(HWND control) {
        SetFocus(control);
        loop->pump();
        ASSERT_EQ(GetFocus(), control);
    }

    HWND hostEdit = nullptr;
    std::unique_ptr<HostLoop> loop; // over the host window made by the fixture's SetUp
    ServiceRequests requests{[this] { loop->pump(); }};
};

TEST_F(DashboardKeys, F5RefreshesOnceFromEveryControlOfTheDashboard) {
    ASSERT_FALSE(form->Panel4().stampIsFailure()) << form->Panel4().stamp();
    const std::vector<std::string> once{balanceRouteOf(kCalculation)};
    const struct {
        const char* what;
        HWND control;
    } places[] = {
        {"the dashboard itself (where the keyboard starts)", form->hwnd()},
        {"a store of the radio group", form->Panel1().eLojasItem(2)},
        {"the Atualizar button", form->Panel4().SpeedButton2()},
        {"the comparison date", form->Panel1().Dt2()},
        {"the calculation date", form->Panel1().Dt1()}, // last: leaving it refreshes by itself
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.what);
        focus(place.control);
        requests.mark();
        typeKeys({{VK_F5, true}, {VK_F5, false}});
        EXPECT_EQ(requests.sent(), once);
        EXPECT_EQ(GetFocus(), place.control) << "the key moves no focus";
    }
    EXPECT_FALSE(form->Panel4().stampIsFailure()) << form->Panel4().stamp();

    // Held down: the repeats the system sends while the key is down refresh no more.
    focus(form->Panel1().eLojasItem(2));
    requests.mark();
    typeKeys({{VK_F5, true}, {VK_F5, true}, {VK_F5, true}, {VK_F5, false}});
    EXPECT_EQ(requests.sent(), once);

    // Not the dashboard's: Shift+F5, and F5 in the host's own control.
    requests.mark();
    typeKeys({{VK_SHIFT, true}, {VK_F5, true}, {VK_F5, false}, {VK_SHIFT, false}});
    focus(hostEdit);
    typeKeys({{VK_F5, true}, {VK_F5, false}});
    EXPECT_TRUE(requests.sent().empty());

    // The host's own keys still reach the host from inside the dashboard.
    focus(form->Panel1().eLojasItem(2));
    typeKeys({{VK_CONTROL, true}, {'O', true}, {'O', false}, {VK_CONTROL, false}});
    loop->pumpFor(200ms);
    EXPECT_EQ(loop->hostCommands, 1);
}

TEST_F(DashboardKeys, CtrlPOpensThePrintPreview) {
    focus(form->Panel1().eLojasItem(kNardeli));
    HWND preview = nullptr;
    requests.mark();
    // The key waits in the queue; the script's first tick comes once the preview's own loop runs.
    typeKeys({{VK_CONTROL, true}, {'P', true}, {'P', false}, {VK_CONTROL, false}});
    ModalScript script(
        {[&] {
            preview = shownPreview();
            ASSERT_NE(preview, nullptr);
            PostMessageW(preview, WM_CLOSE, 0, 0);
        }},
        [&] { return preview && IsWindow(preview); }, [&] { DestroyWindow(preview); });
    for (const auto end = std::chrono::steady_clock::now() + 20s;
         !script.finished() && std::chrono::steady_clock::now() < end;)
        loop->pumpFor(50ms);
    EXPECT_TRUE(script.finished()) << "no preview came up";
    EXPECT_NE(preview, nullptr);
    EXPECT_FALSE(IsWindow(preview));
    EXPECT_TRUE(requests.sent().empty()) << "the report copies the panel: nothing is fetched";

    // A plain P is not the key.
    typeKeys({{'P', true}, {'P', false}});
    loop->pumpFor(300ms);
    EXPECT_EQ(shownPreview(), nullptr);
}

} // namespace
} // namespace sorvane::test

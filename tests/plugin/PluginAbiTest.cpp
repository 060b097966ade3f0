// The six exports of the real Sorvane_Win.dll, loaded with LoadLibraryW and called with the
// host's register convention by this program, which plays the host and exports SetLibOpen /
// ResetLibOpen with that convention itself. Every call checks the stack and the callee-saved
// registers as well as its result.
#include <gtest/gtest.h>

#include <windows.h>

#include <oleauto.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/HostString.h"
#include "platform/win/RegisterCall.h"

// ---- the host's two functions, exported with the register convention -------------------------

extern "C" {
std::vector<std::int32_t> gSetLibOpen;
std::vector<std::int32_t> gResetLibOpen;

[[gnu::used]] static void recordSetLibOpen(std::int32_t value) asm("abiRecordSetLibOpen");
[[gnu::used]] static void recordResetLibOpen(std::int32_t value) asm("abiRecordResetLibOpen");
static void recordSetLibOpen(std::int32_t value) {
    gSetLibOpen.push_back(value);
}
static void recordResetLibOpen(std::int32_t value) {
    gResetLibOpen.push_back(value);
}

// The host value arrives in EAX; nothing is on the stack.
SORVANE_REGISTER_EXPORT_EAX(SetLibOpen, abiRecordSetLibOpen)
SORVANE_REGISTER_EXPORT_EAX(ResetLibOpen, abiRecordResetLibOpen)
}

namespace sorvane {
namespace {

using win::callWithRegisters;
using win::RegisterCall;
using win::word;

struct Plugin {
    HMODULE module = nullptr;
    void* CallProc = nullptr;
    void* Description = nullptr;
    void* Category = nullptr;
    void* SelectIcon = nullptr;
    void* CategoryIcon = nullptr;
    void* NewPosition = nullptr;
};

const Plugin& plugin() {
    static const Plugin p = [] {
        Plugin q;
        const char* dir = std::getenv("SORVANE_BIN_DIR");
        const std::filesystem::path path = std::filesystem::path(dir ? dir : ".") / "Sorvane_Win.dll";
        q.module = LoadLibraryW(path.wstring().c_str());
        if (!q.module) return q;
        auto find = [&](const char* name) { return reinterpret_cast<void*>(GetProcAddress(q.module, name)); };
        q.CallProc = find("CallProc");
        q.Description = find("Description");
        q.Category = find("Category");
        q.SelectIcon = find("SelectIcon");
        q.CategoryIcon = find("CategoryIcon");
        q.NewPosition = find("NewPosition");
        return q;
    }();
    return p;
}

// Calls `function` with the register convention and checks that the callee removed exactly its
// stack words and kept EBX, ESI and EDI. Returns EAX.
std::uint32_t call(void* function, std::uint32_t eax = 0, std::uint32_t edx = 0, std::uint32_t ecx = 0,
                   std::vector<std::uint32_t> stack = {}) {
    RegisterCall c;
    c.function = function;
    c.eax = eax;
    c.edx = edx;
    c.ecx = ecx;
    c.stack = stack.data();
    c.stackCount = std::uint32_t(stack.size());
    callWithRegisters(c);
    EXPECT_EQ(c.espAfter, c.espBefore) << "the callee must remove its " << stack.size() << " stack words";
    EXPECT_EQ(c.ebx, win::kSentinelEbx);
    EXPECT_EQ(c.esi, win::kSentinelEsi);
    EXPECT_EQ(c.edi, win::kSentinelEdi);
    return c.result;
}

// Description / Category: the result variable's address travels in EAX.
std::wstring textResult(void* function, const wchar_t* previous) {
    BSTR variable = previous ? SysAllocString(previous) : nullptr;
    call(function, word(&variable));
    std::wstring text(variable ? variable : L"", SysStringLen(variable));
    SysFreeString(variable);
    return text;
}

// A top-level window of this host that the plug-in opens in.
struct HostWindow {
    HWND hwnd = nullptr;
    explicit HostWindow(int width = 900, int height = 600) {
        hwnd = CreateWindowExW(0, L"STATIC", L"KVX", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                               width, height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    ~HostWindow() {
        if (hwnd) DestroyWindow(hwnd);
    }
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;
    // The plug-in's dashboard window inside it, if any.
    HWND dashboard() const { return FindWindowExW(hwnd, nullptr, L"TFormPrincipal", nullptr); }
};

// Lets the windows process what they were sent.
void pumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// A message box would wait for a user that a test does not have: a watcher closes any dialog
// window of this process and keeps its text, so the test fails instead of hanging.
//
// Its first sweep runs on the constructing thread, before the watcher's own thread starts. The
// process's first use of the window system sets it up once for every thread (Wine registers its
// built-in window classes then, and loads libraries to do so, which takes the loader's lock).
// Left to the watcher's thread, that set-up could run while this thread loads the plug-in:
// this thread would hold the loader's lock and, in comctl32's start-up, register a window class,
// which waits for the set-up to finish, while the set-up waits for the loader's lock. Both
// threads would wait for ever.
class MessageBoxWatcher {
public:
    MessageBoxWatcher() {
        sweep();
        thread_ = std::thread([this] { watch(); });
    }
    ~MessageBoxWatcher() {
        stop_ = true;
        thread_.join();
    }
    MessageBoxWatcher(const MessageBoxWatcher&) = delete;
    MessageBoxWatcher& operator=(const MessageBoxWatcher&) = delete;

    std::vector<std::wstring> seen() const {
        const std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }

private:
    void sweep() { EnumWindows(&MessageBoxWatcher::visit, reinterpret_cast<LPARAM>(this)); }
    void watch() {
        while (!stop_) {
            sweep();
            Sleep(100);
        }
    }
    static BOOL CALLBACK visit(HWND window, LPARAM self) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        wchar_t cls[16] = {};
        GetClassNameW(window, cls, 16);
        if (process == GetCurrentProcessId() && std::wstring(cls) == L"#32770" && IsWindowVisible(window)) {
            // The box's message; asked with a time limit, as the box's thread may be the one
            // waiting for this watcher to end.
            wchar_t text[512] = {};
            DWORD_PTR copied = 0;
            if (const HWND message = GetDlgItem(window, 0xFFFF))
                SendMessageTimeoutW(message, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text),
                                    SMTO_ABORTIFHUNG, 200, &copied);
            auto* watcher = reinterpret_cast<MessageBoxWatcher*>(self);
            {
                const std::lock_guard<std::mutex> lock(watcher->mutex_);
                watcher->seen_.push_back(text);
            }
            PostMessageW(window, WM_COMMAND, IDOK, 0);
        }
        return TRUE;
    }

    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<std::wstring> seen_;
    std::thread thread_;
};

class PluginAbi : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plugin().module) << "Sorvane_Win.dll not loaded";
        ASSERT_TRUE(plugin().CallProc && plugin().Description && plugin().Category && plugin().SelectIcon &&
                    plugin().CategoryIcon && plugin().NewPosition);
        gSetLibOpen.clear();
        gResetLibOpen.clear();
        // No configuration file and a service that refuses at once: the dashboard opens
        // without figures and without any message box.
        iniPath =
            std::filesystem::temp_directory_path() / ("sorvane-abi-" + std::to_string(GetCurrentProcessId()));
        std::ofstream(iniPath) << "[General]\r\nURLBase=https://127.0.0.1/kvx\r\n";
        // Through the C runtime, which the library shares: it updates the process environment too.
        _putenv_s("SORVANE_KVX_INI", iniPath.string().c_str());
        _putenv_s("SORVANE_SERVICE_PORT", "1");
    }
    void TearDown() override {
        pumpMessages();
        EXPECT_TRUE(watcher.seen().empty()) << "a message box came up";
        std::error_code ec;
        std::filesystem::remove(iniPath, ec);
    }

    // CallProc(caption, parent, host value, reserved, four texts): three registers, five words.
    HWND open(const HostWindow& host, std::int32_t hostValue, const char16_t* caption) {
        const win::HostString title(caption ? std::u16string_view(caption) : std::u16string_view());
        const win::HostString other(u"ignorado");
        call(plugin().CallProc, word(title.get()), word(host.hwnd), word(hostValue),
             {12345u, word(other.get()), 0u, word(other.get()), 0u});
        pumpMessages();
        return host.dashboard();
    }

    std::filesystem::path iniPath;
    MessageBoxWatcher watcher;
};

TEST_F(PluginAbi, ListingTextsAndIconsBeforeAndAfterAWindow) {
    auto expectListing = [] {
        EXPECT_EQ(textResult(plugin().Description, nullptr), L"Clientes");
        EXPECT_EQ(textResult(plugin().Description, L"um texto anterior bem mais longo"), L"Clientes");
        EXPECT_EQ(textResult(plugin().Category, nullptr), L"Cadastros");
        EXPECT_EQ(textResult(plugin().Category, L"x"), L"Cadastros");
        EXPECT_EQ(call(plugin().SelectIcon), 18u);
        EXPECT_EQ(call(plugin().CategoryIcon), 0u);
    };
    expectListing();
    const HostWindow host;
    const HWND form = open(host, 1, u"Balancete");
    ASSERT_NE(form, nullptr);
    expectListing();
    SendMessageW(form, WM_CLOSE, 0, 0);
    expectListing();
}

TEST_F(PluginAbi, NewPositionBeforeAnyWindowChangesNothing) {
    const HostWindow host;
    call(plugin().NewPosition);
    call(plugin().NewPosition);
    EXPECT_EQ(GetWindow(host.hwnd, GW_CHILD), nullptr);
    EXPECT_TRUE(gSetLibOpen.empty());
    EXPECT_TRUE(gResetLibOpen.empty());
}

TEST_F(PluginAbi, CallProcOpensABorderlessChildMaximisedInTheHostWindow) {
    const HostWindow host(1000, 700);
    const HWND form = open(host, 77, u"Balancete Gerencial");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(gSetLibOpen, std::vector<std::int32_t>{77}); // the host value, in EAX
    EXPECT_TRUE(gResetLibOpen.empty());

    const LONG style = GetWindowLongW(form, GWL_STYLE);
    EXPECT_TRUE(style & WS_CHILD);
    EXPECT_FALSE(style & (WS_CAPTION | WS_THICKFRAME | WS_BORDER));
    EXPECT_TRUE(IsWindowVisible(form));
    EXPECT_EQ(GetParent(form), host.hwnd);
    RECT inner, client;
    GetWindowRect(form, &inner);
    MapWindowPoints(nullptr, host.hwnd, reinterpret_cast<POINT*>(&inner), 2);
    GetClientRect(host.hwnd, &client);
    EXPECT_TRUE(EqualRect(&inner, &client));
    wchar_t caption[64] = {};
    GetWindowTextW(form, caption, 64);
    EXPECT_STREQ(caption, L"Balancete Gerencial");
    SendMessageW(form, WM_CLOSE, 0, 0);
}

TEST_F(PluginAbi, NullTextsGiveEmptyTexts) {
    const HostWindow host;
    const HWND form = open(host, 3, nullptr);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(GetWindowTextLengthW(form), 0);
    const HostWindow other;
    const HWND second = open(other, 4, u"");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetWindowTextLengthW(second), 0);
    SendMessageW(form, WM_CLOSE, 0, 0);
    SendMessageW(second, WM_CLOSE, 0, 0);
}

TEST_F(PluginAbi, ClosingTheFirstOfTwoWindowsReportsTheSecondHostValue) {
    const HostWindow host1, host2;
    const HWND first = open(host1, 11, u"Um");
    const HWND second = open(host2, 22, u"Dois");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(gSetLibOpen, (std::vector<std::int32_t>{11, 22}));

    SendMessageW(first, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(first)); // freed once closed
    EXPECT_EQ(gResetLibOpen, std::vector<std::int32_t>{22});
    ASSERT_TRUE(IsWindow(second));
    SendMessageW(second, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(second));
    EXPECT_EQ(gResetLibOpen, (std::vector<std::int32_t>{22, 22}));
}

TEST_F(PluginAbi, NewPositionRefitsTheLatestWindowAndIgnoresAClosedOne) {
    const HostWindow host1, host2;
    const HWND first = open(host1, 1, u"Um");
    const HWND second = open(host2, 2, u"Dois");
    ASSERT_TRUE(first && second);
    MoveWindow(first, 5, 5, 20, 20, TRUE);
    MoveWindow(host2.hwnd, 0, 0, 700, 450, TRUE); // the host's window changed size
    call(plugin().NewPosition);
    RECT inner, client;
    GetWindowRect(second, &inner);
    MapWindowPoints(nullptr, host2.hwnd, reinterpret_cast<POINT*>(&inner), 2);
    GetClientRect(host2.hwnd, &client);
    EXPECT_TRUE(EqualRect(&inner, &client));
    EXPECT_TRUE(IsWindowVisible(second));
    GetWindowRect(first, &inner);
    MapWindowPoints(nullptr, host1.hwnd, reinterpret_cast<POINT*>(&inner), 2);
    EXPECT_EQ(inner.right - inner.left, 20); // only the remembered (latest) window

    SendMessageW(second, WM_CLOSE, 0, 0);
    call(plugin().NewPosition); // its window is gone: nothing happens
    GetWindowRect(first, &inner);
    EXPECT_EQ(inner.right - inner.left, 20);
    SendMessageW(first, WM_CLOSE, 0, 0);
}

} // namespace
} // namespace sorvane

/*
 * Drives a plug-in from a plain Win32 main window with a tree, a tab control and a status bar.
 * Each tab has a container window at the same index in containers_, and that match must hold
 * through openPlugin, showTab and closeTab. The containers are children of the main window, not of
 * the tab control, so layout and pageArea place them over its page area. Menu, shortcuts and tree
 * arrive in handleMessage and lead to openPlugin or closeTab; the plug-in reports back through
 * libOpened and libClosed, which refresh the status text.
 */
#include "host/win32/KvxHostWindow.h"

#include <commctrl.h>

#include <algorithm>

namespace {

// Shared by the menu items and the accelerator table; the values run 1001, 1002, 1003.
enum CommandId { kOpen = 1001, kCloseTab, kQuit };
constexpr int kTreeWidth = 220;
KvxHostWindow* gInstance = nullptr;

// The window the plug-in is opened in: a plain child of the host's own class.
HWND makeContainer(HWND parent) {
    // A window class can be registered only once under a name, so the static runs this at the
    // first call and keeps the result for later ones.
    static const bool registered = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = GetSysColorBrush(COLOR_APPWORKSPACE);
        wc.lpszClassName = L"KvxPluginContainer";
        return RegisterClassExW(&wc) != 0;
    }();
    if (!registered) return nullptr;
    // Created hidden and without size: openPlugin sizes it and showTab makes it visible.
    return CreateWindowExW(0, L"KvxPluginContainer", L"pluginContainer", WS_CHILD | WS_CLIPCHILDREN, 0, 0, 0,
                           0, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
}

} // namespace

KvxHostWindow* KvxHostWindow::instance() {
    return gInstance;
}

// Only a reference to `plugin` is kept, so the PluginLibrary must outlive this window.
KvxHostWindow::KvxHostWindow(const PluginLibrary& plugin) : plugin_(plugin) {
    gInstance = this;
    // Fetched first, since the tree, the menu, the tabs and the status text are built from these
    // values.
    description_ = plugin_.Description();
    category_ = plugin_.Category();
    icon_ = plugin_.SelectIcon();
    categoryIcon_ = plugin_.CategoryIcon();

    create({.className = L"KvxHost",
            .title = L"KVX",
            .style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
            .bounds = {0, 0, 1280, 820},
            .background = GetSysColorBrush(COLOR_BTNFACE)});
    const HINSTANCE module = GetModuleHandleW(nullptr);
    tree_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_TREEVIEWW, L"modules",
                            WS_CHILD | WS_VISIBLE | TVS_HASLINES | TVS_LINESATROOT | TVS_HASBUTTONS |
                                TVS_SHOWSELALWAYS,
                            0, 0, 0, 0, hwnd(), nullptr, module, nullptr);
    // The containers lie over the tab control as its siblings; WS_CLIPSIBLINGS keeps it from
    // painting across them.
    tabs_ = CreateWindowExW(0, WC_TABCONTROLW, L"tabs", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 0, 0,
                            hwnd(), nullptr, module, nullptr);
    status_ = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0,
                              hwnd(), nullptr, module, nullptr);
    SendMessageW(tabs_, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);

    const std::wstring categoryText = category_ + L" (ícone " + std::to_wstring(categoryIcon_) + L")";
    const std::wstring pluginText = description_ + L" (ícone " + std::to_wstring(icon_) + L")";
    TVINSERTSTRUCTW item{};
    item.hParent = TVI_ROOT;
    item.hInsertAfter = TVI_LAST;
    item.item.mask = TVIF_TEXT;
    // The cast only satisfies the structure's type: inserting an item reads the text and copies
    // it.
    item.item.pszText = const_cast<wchar_t*>(categoryText.c_str());
    const auto categoryItem =
        reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_INSERTITEMW, 0, LPARAM(&item)));
    item.hParent = categoryItem;
    item.item.pszText = const_cast<wchar_t*>(pluginText.c_str());
    SendMessageW(tree_, TVM_INSERTITEMW, 0, LPARAM(&item));
    // Expanding needs a child to show, so it follows the insertion of the plug-in's row.
    SendMessageW(tree_, TVM_EXPAND, TVE_EXPAND, LPARAM(categoryItem));

    // The menu bar takes its height from the client area, so it is attached before layout()
    // measures that area.
    buildMenu();
    layout();
    updateStatus();
}

KvxHostWindow::~KvxHostWindow() {
    // An accelerator table is not tied to a window and has to be destroyed explicitly, unlike the
    // menu, which goes with the window it is set on.
    if (accelerators_) DestroyAcceleratorTable(accelerators_);
    if (gInstance == this) gInstance = nullptr;
}

void KvxHostWindow::buildMenu() {
    const HMENU bar = CreateMenu();
    const HMENU modules = CreatePopupMenu();
    const HMENU categoryMenu = CreatePopupMenu();
    // The part after the tab character is only displayed; the shortcut itself works through the
    // accelerator table below, which the message loop has to translate.
    const std::wstring openText = description_ + L" (ícone " + std::to_wstring(icon_) + L")\tCtrl+O";
    AppendMenuW(categoryMenu, MF_STRING, kOpen, openText.c_str());
    const std::wstring categoryText = category_ + L" (ícone " + std::to_wstring(categoryIcon_) + L")";
    AppendMenuW(modules, MF_POPUP, reinterpret_cast<UINT_PTR>(categoryMenu), categoryText.c_str());
    AppendMenuW(modules, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(modules, MF_STRING, kCloseTab, L"&Fechar aba\tCtrl+W");
    AppendMenuW(modules, MF_STRING, kQuit, L"Sai&r\tCtrl+Q");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(modules), L"&Módulos");
    SetMenu(hwnd(), bar);
    ACCEL keys[] = {{FCONTROL | FVIRTKEY, 'O', kOpen},
                    {FCONTROL | FVIRTKEY, 'W', kCloseTab},
                    {FCONTROL | FVIRTKEY, 'Q', kQuit}};
    accelerators_ = CreateAcceleratorTableW(keys, 3);
}

RECT KvxHostWindow::pageArea() const {
    RECT r;
    GetWindowRect(tabs_, &r);
    // The rectangle is in screen coordinates. Mapping it as two points turns it into the main
    // window's client coordinates, which MoveWindow expects for the containers.
    MapWindowPoints(nullptr, hwnd(), reinterpret_cast<POINT*>(&r), 2);
    RECT display = r;
    // FALSE asks for the display area that belongs to a given window rectangle, that is, without
    // the row of tabs.
    SendMessageW(tabs_, TCM_ADJUSTRECT, FALSE, LPARAM(&display));
    return display;
}

void KvxHostWindow::layout() {
    RECT client;
    GetClientRect(hwnd(), &client);
    // The status bar places itself when it gets WM_SIZE, so its height is read only afterwards.
    SendMessageW(status_, WM_SIZE, 0, 0);
    RECT bar;
    GetWindowRect(status_, &bar);
    const int statusHeight = bar.bottom - bar.top;
    // For a client area of 1000 by 600 and a status bar of 20, the tree gets 220 by 580 and the
    // tabs 780 by 580. The lower limit of 0 covers a window smaller than its fixed parts.
    const int height = std::max(0, int(client.bottom) - statusHeight);
    MoveWindow(tree_, 0, 0, kTreeWidth, height, TRUE);
    MoveWindow(tabs_, kTreeWidth, 0, std::max(0, int(client.right) - kTreeWidth), height, TRUE);
    const RECT page = pageArea();
    // Hidden containers are resized too, so a tab already fits when it is selected. NewPosition
    // takes no argument and is called once per container whose size changed.
    for (HWND container : containers_) {
        RECT before;
        GetClientRect(container, &before);
        MoveWindow(container, page.left, page.top, page.right - page.left, page.bottom - page.top, TRUE);
        RECT after;
        GetClientRect(container, &after);
        // The container changed size: the plug-in's window follows it.
        if (after.right != before.right || after.bottom != before.bottom) plugin_.NewPosition();
    }
}

// An index of -1 matches no container and hides them all, which closeTab relies on after the last
// tab.
void KvxHostWindow::showTab(int index) {
    for (std::size_t i = 0; i < containers_.size(); ++i)
        ShowWindow(containers_[i], int(i) == index ? SW_SHOW : SW_HIDE);
    // The tab control covers the same area, so the container has to be above it in the sibling
    // order.
    if (index >= 0 && std::size_t(index) < containers_.size())
        BringWindowToTop(containers_[std::size_t(index)]);
}

bool KvxHostWindow::openPlugin() {
    const HWND container = makeContainer(hwnd());
    if (!container) return false;
    const std::int32_t hostValue = nextHostValue_++;
    // The new tab goes last in both the tab control and containers_, which gives them the same
    // index.
    const int index = int(containers_.size());
    TCITEMW tab{};
    tab.mask = TCIF_TEXT;
    tab.pszText = const_cast<wchar_t*>(description_.c_str());
    SendMessageW(tabs_, TCM_INSERTITEMW, WPARAM(index), LPARAM(&tab));
    SendMessageW(tabs_, TCM_SETCURSEL, WPARAM(index), 0);
    containers_.push_back(container);
    const RECT page = pageArea();
    // Sized and shown before CallProc, so the plug-in finds the container at its final size.
    MoveWindow(container, page.left, page.top, page.right - page.left, page.bottom - page.top, TRUE);
    showTab(index);

    plugin_.CallProc(description_, container, hostValue);

    // The plug-in's window is whatever child the container has now. Its title, cut to 255
    // characters, replaces the tab's text; an empty title leaves the description. Without a child
    // the tab stays, and the result is false.
    const HWND child = GetWindow(container, GW_CHILD);
    if (child) {
        wchar_t title[256] = {};
        if (GetWindowTextW(child, title, 256) > 0) {
            tab.pszText = title;
            SendMessageW(tabs_, TCM_SETITEMW, WPARAM(index), LPARAM(&tab));
        }
    }
    return child != nullptr;
}

void KvxHostWindow::closeTab(int index) {
    // Also covers Ctrl+W with no tab open, when the tab control reports -1.
    if (index < 0 || std::size_t(index) >= containers_.size()) return;
    const HWND container = containers_[std::size_t(index)];
    // The plug-in's windows close first (they tell the host), then the tab goes.
    std::vector<HWND> children;
    // The handles are collected before any is closed: a window destroyed by WM_CLOSE could no
    // longer lead to its next sibling.
    for (HWND c = GetWindow(container, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        children.push_back(c);
    for (HWND c : children)
        SendMessageW(c, WM_CLOSE, 0, 0);
    DestroyWindow(container);
    containers_.erase(containers_.begin() + index);
    SendMessageW(tabs_, TCM_DELETEITEM, WPARAM(index), 0);
    // The following tab moves into the freed index. Of three tabs, closing 0 selects 0 and closing
    // 2 selects min(2, 1) = 1; closing the only tab gives -1.
    const int current = std::min(index, int(containers_.size()) - 1);
    SendMessageW(tabs_, TCM_SETCURSEL, WPARAM(current), 0);
    // Setting the selection by message sends no TCN_SELCHANGE, so the container is switched here.
    showTab(current);
}

void KvxHostWindow::libOpened(std::int32_t hostValue) {
    open_.insert(hostValue);
    updateStatus();
}

void KvxHostWindow::libClosed(std::int32_t hostValue) {
    auto it = open_.find(hostValue);
    // Removes a single entry even if the value was reported open twice; an unknown value changes
    // nothing.
    if (it != open_.end()) open_.erase(it);
    updateStatus();
}

void KvxHostWindow::updateStatus() {
    std::wstring text;
    if (open_.empty()) {
        text = L"Nenhum módulo aberto";
    } else {
        text = L"Abertos: ";
        bool first = true;
        for (std::int32_t v : open_) {
            text += (first ? L"" : L", ") + std::to_wstring(v);
            first = false;
        }
    }
    // One text holds both parts, so the module's name is written again with each change of the
    // open values.
    text = category_ + L" / " + description_ + L" carregado    " + text;
    SendMessageW(status_, SB_SETTEXTW, 0, LPARAM(text.c_str()));
}

LRESULT KvxHostWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        layout();
        return 0;
    case WM_COMMAND:
        // Menu items and accelerators both put the command id in the low word, so one switch
        // serves both.
        switch (LOWORD(wParam)) {
        case kOpen:
            openPlugin();
            return 0;
        case kCloseTab:
            closeTab(int(SendMessageW(tabs_, TCM_GETCURSEL, 0, 0)));
            return 0;
        case kQuit:
            SendMessageW(hwnd(), WM_CLOSE, 0, 0);
            return 0;
        }
        break;
    case WM_NOTIFY: {
        const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
        if (header.hwndFrom == tabs_ && header.code == TCN_SELCHANGE) {
            showTab(int(SendMessageW(tabs_, TCM_GETCURSEL, 0, 0)));
        } else if (header.hwndFrom == tree_ && header.code == NM_DBLCLK) {
            const auto selected =
                reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_GETNEXTITEM, TVGN_CARET, 0));
            // Only the plug-in's row has a parent; a double click on the category, which sits at
            // the root, opens nothing.
            if (selected && SendMessageW(tree_, TVM_GETNEXTITEM, TVGN_PARENT, LPARAM(selected))) openPlugin();
        }
        break;
    }
    case WM_CLOSE:
        // Destroying the window directly would take the plug-in's windows down without a WM_CLOSE.
        // closeTab(0) removes one container each time, so the loop ends.
        while (!containers_.empty())
            closeTab(0);
        DestroyWindow(hwnd());
        return 0;
    case WM_DESTROY:
        // Ends the thread's message loop once the window is being destroyed.
        PostQuitMessage(0);
        return 0;
    }
    return defaultHandling(message, wParam, lParam);
}

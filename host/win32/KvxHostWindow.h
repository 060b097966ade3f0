#pragma once
// kvx-host.exe's main window: lists the plug-in under its category and description with their
// icon numbers, opens it in a tab with CallProc, refits it with NewPosition when the tab changes
// size, and shows which host values the plug-in reported open.
#include <windows.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "host/win32/PluginLibrary.h"
#include "platform/ui/Win32Window.h"

class KvxHostWindow : public sorvane::ui::Win32Window {
public:
    explicit KvxHostWindow(const PluginLibrary& plugin);
    ~KvxHostWindow() override;

    // Opens the plug-in in a new tab; true when a window of the plug-in appeared in it.
    bool openPlugin();
    void closeTab(int index);

    // Called through the executable's exported SetLibOpen / ResetLibOpen.
    void libOpened(std::int32_t hostValue);
    void libClosed(std::int32_t hostValue);

    HACCEL accelerators() const { return accelerators_; }
    static KvxHostWindow* instance();

protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void buildMenu();
    void layout();
    void showTab(int index);
    void updateStatus();
    RECT pageArea() const;

    const PluginLibrary& plugin_;
    std::wstring description_, category_;
    std::int32_t icon_ = 0, categoryIcon_ = 0;
    std::int32_t nextHostValue_ = 101;
    std::multiset<std::int32_t> open_;
    HWND tree_ = nullptr, tabs_ = nullptr, status_ = nullptr;
    std::vector<HWND> containers_; // one per tab: the window the plug-in opens in
    HACCEL accelerators_ = nullptr;
};

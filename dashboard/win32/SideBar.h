#pragma once
// The dashboard's side bar (Panel1) on its background picture (Image1): "Data do Cálculo" and
// the calculation date Dt1, "Comparativo" and the comparison date Dt2, whose check box
// (DTS_SHOWNONE) is the comparison mode, the store radio group eLojas on white and below it the
// choice "Todas as lojas" (all stores side by side; a store chosen then returns), with the same
// tool tip as on Linux. Edits of both dates refresh as DateEntryPolicy decides (TDateField): a
// typed date once typing pauses, a calendar pick or the check box at once; leaving Dt1 for
// another control refreshes as well.
#include <array>
#include <memory>
#include <string>

#include "dashboard/model/DashboardScreen.h"
#include "dashboard/win32/DateField.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/ToolTips.h"
#include "platform/ui/Win32Window.h"
#include "shell/StoreTable.h"

namespace sorvane {

class SideBarActions {
public:
    virtual ~SideBarActions() = default;
    // The calculation date's edit is to be fetched: picked from the calendar, typed and
    // paused, Enter, or focus moving on to another control (see DateEntryPolicy).
    virtual void Dt1Change() = 0;
    // The comparison date's: its check box, a calendar pick, typed and paused, Enter, or focus
    // moving on with an edit pending.
    virtual void Dt2Change() = 0;
    virtual void eLojasClick() = 0;
    virtual void eTodasLojasClick() = 0;
};

class TSideBar : public ui::Win32Window {
public:
    static constexpr int kWidth = 150; // design pixels

    TSideBar(HWND parent, SideBarActions& actions);
    ~TSideBar() override;

    HWND Dt1() const { return dt1_; }
    HWND Dt2() const { return dt2_; }
    HWND eLojas() const { return eLojas_; }
    HWND eLojasItem(int index) const;
    HWND eTodasLojas() const { return allStores_; }
    HWND toolTips() const { return toolTips_.hwnd(); }
    // Marks or clears "Todas as lojas" (the store keeps its mark: it is what the panel shows).
    void setAllStoresChosen(bool chosen);

    // What the controls hold now.
    DashboardInputs inputs() const;
    // Puts the inputs on the controls without reporting a change.
    void showInputs(const DashboardInputs& inputs);

protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void layout();
    void paint();
    void onNotify(const NMHDR& header);
    int selectedStore() const;
    void selectStore(int index);

    SideBarActions& actions_;
    HWND dt1_ = nullptr;
    HWND dt2_ = nullptr;
    HWND eLojas_ = nullptr;
    std::array<HWND, kStoreCount> items_{};
    HWND allStoresBox_ = nullptr;
    HWND allStores_ = nullptr;
    ui::ToolTips toolTips_; // the tool tips of the side bar's controls
    ui::Font captionFont_;
    ui::Font controlFont_;
    ui::Brush white_;
    bool settingInputs_ = false; // changes made by the program are not the user's
    std::unique_ptr<TDateField> dt1Field_;
    std::unique_ptr<TDateField> dt2Field_;
    Date dt2Date_{}; // Dt2's date, also while its box is cleared
};

} // namespace sorvane

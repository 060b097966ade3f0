#pragma once
// The dashboard's top bar (Panel4) on its background picture (Image8): the side-bar toggle
// `btn`, "Imprimir" (SpeedButton1) and "Atualizar" (SpeedButton2), flat with the hand cursor
// and a tool tip each; the wait label lblAguarde; and Label141, the calculation stamp, right-
// aligned in a box of 206 pixels at the right edge. A refresh's failure stands where the stamp
// does, in red; a notice (an action this build does not offer) where the wait label does.
#include <string>
#include <string_view>

#include "platform/ui/Gdi.h"
#include "platform/ui/ToolTips.h"
#include "platform/ui/Win32Window.h"

namespace sorvane {

class TopBarActions {
public:
    virtual ~TopBarActions() = default;
    virtual void btnClick() = 0;
    virtual void SpeedButton1Click() = 0;
    virtual void SpeedButton2Click() = 0;
};

class TTopBar : public ui::Win32Window {
public:
    static constexpr int kHeight = 25; // design pixels

    TTopBar(HWND parent, TopBarActions& actions);

    HWND btn() const { return btn_; }
    HWND SpeedButton1() const { return speedButton1_; }
    HWND SpeedButton2() const { return speedButton2_; }
    HWND toolTips() const { return toolTips_.hwnd(); }

    // The side-bar toggle's caption: "<<" or ">>".
    std::wstring btnCaption() const;
    void setBtnCaption(std::wstring_view caption);

    // lblAguarde: shown with `text` and painted at once (the work that follows blocks).
    void showWait(std::string_view text);
    void hideWait();
    bool waitShown() const { return waitShown_; }
    const std::string& waitText() const { return waitText_; }

    // Label141: the stamp in white, or a failure in red.
    void setStamp(std::string_view text, bool failure);
    const std::string& stamp() const { return stamp_; }
    bool stampIsFailure() const { return stampFailure_; }

    // A note where the wait label stands, until the next refresh.
    void setNotice(std::string_view text);
    const std::string& notice() const { return notice_; }

protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    HWND makeButton(int id, const std::wstring& caption, const std::wstring& tip);
    void layout();
    void paint();
    void drawButton(const DRAWITEMSTRUCT& item);
    void repaintNow();

    TopBarActions& actions_;
    HWND btn_ = nullptr;
    HWND speedButton1_ = nullptr;
    HWND speedButton2_ = nullptr;
    ui::ToolTips toolTips_;
    ui::Font toggleFont_;
    ui::Font buttonFont_;
    ui::Font labelFont_;
    std::string waitText_;
    bool waitShown_ = false;
    std::string stamp_;
    bool stampFailure_ = false;
    std::string notice_;
};

} // namespace sorvane

#pragma once
// The two bars under the detail grid on Windows: Panel3 with the Esc hint (Label5) on the left
// and the record navigator on the right; Panel2 at the very bottom with the filter description
// centred and the total line (Label2) right-aligned, or the reason a load failed, in red.
#include <memory>
#include <string>
#include <string_view>

#include "detail/win32/Navigator.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Win32Window.h"

namespace sorvane {

class THintBar : public ui::Win32Window {
public:
    static constexpr int kHeight = 25; // design pixels

    THintBar(HWND parent, NavigatorActions& actions);
    TNavigator& navigator() { return *navigator_; }

protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void layout();
    void paint();

    ui::Font hintFont_;
    std::unique_ptr<TNavigator> navigator_;
};

class TBottomBar : public ui::Win32Window {
public:
    static constexpr int kHeight = 32; // design pixels

    TBottomBar(HWND parent, HFONT font);

    // Panel2's caption: the filter description.
    void setFilterLine(std::string_view text);
    const std::string& filterLine() const { return filterLine_; }
    // Label2: the total line, or why the load brought no rows (failure: drawn in red).
    void setTotalLine(std::string_view text, bool failure);
    const std::string& totalLine() const { return totalLine_; }
    bool totalIsFailure() const { return failure_; }

protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void paint();

    HFONT font_;
    std::string filterLine_;
    std::string totalLine_;
    bool failure_ = false;
};

} // namespace sorvane

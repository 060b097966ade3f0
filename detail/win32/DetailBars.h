#pragma once
// The two bars under the detail grid on Windows: Panel3 with the Esc hint (Label5) on the left
// and the record navigator on the right; Panel2 at the very bottom with the filter description
// centred and the total line (Label2) right-aligned, or the reason a load failed, in red;
// beside the total, the comparison with the figure clicked (left) and the filtered total.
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

    TBottomBar(HWND parent, HFONT font, HFONT bold);

    // Panel2's caption: the filter description.
    void setFilterLine(std::string_view text);
    const std::string& filterLine() const { return filterLine_; }
    // Label2: the total line, or why the load brought no rows (failure: drawn in red).
    void setTotalLine(std::string_view text, bool failure);
    const std::string& totalLine() const { return totalLine_; }
    bool totalIsFailure() const { return failure_; }
    // On the left, the rows against the figure clicked (green when they agree, amber and bold
    // when they differ; empty: nothing); left of the total, the filtered total (empty: none).
    void setNotes(std::string_view reconcile, bool differs, std::string_view subtotal);
    const std::string& reconcileLine() const { return reconcileLine_; }
    bool reconcileDiffers() const { return differs_; }
    const std::string& subtotalLine() const { return subtotalLine_; }

protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void paint();

    HFONT font_;
    HFONT bold_;
    std::string filterLine_;
    std::string totalLine_;
    bool failure_ = false;
    std::string reconcileLine_;
    bool differs_ = false;
    std::string subtotalLine_;
};

} // namespace sorvane

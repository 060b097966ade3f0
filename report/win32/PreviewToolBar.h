#pragma once
// The preview's tool bar: push buttons, the editable zoom box and the find box in one strip
// along the top of the window. Its controls' commands go to the window it is part of.
#include <span>
#include <string>

#include "platform/ui/Gdi.h"
#include "platform/ui/ToolTips.h"
#include "platform/ui/Win32Window.h"

namespace sorvane::report {

// Control and menu identifiers of the preview (WM_COMMAND).
enum PreviewCommand : int {
    kPrintCommand = 101,
    kOpenCommand,
    kSaveCommand,
    kExportCommand,
    kQuickExportCommand,
    kPageSetupCommand,
    kZoomOutCommand,
    kZoomBox,
    kZoomInCommand,
    kFindEdit,
    kFindCommand,
    kCopyCommand,
    kOutlineCommand,
    kCloseCommand,
    kFirstPageCommand, // the page navigator, at the right of the status line
    kPriorPageCommand,
    kNextPageCommand,
    kLastPageCommand,
    kExportFormatCommand = 200, // + the format's place in exportFormats()
};

enum class ToolKind { Button, Toggle, ZoomBox, FindBox, Gap };

struct ToolItem {
    int id;
    ToolKind kind;
    const wchar_t* caption; // button text, the find box's cue
    const wchar_t* tip;
    int width; // design pixels
};
// The bar's items from left to right.
std::span<const ToolItem> previewToolItems();

// The font of the preview's controls.
ui::Font previewFont();

class TPreviewToolBar : public ui::Win32Window {
public:
    static constexpr int kHeight = 30; // design pixels

    explicit TPreviewToolBar(HWND parent);

    // The control of an item; null for an unknown id.
    HWND control(int id) const { return GetDlgItem(hwnd(), id); }
    HWND zoomBox() const { return control(kZoomBox); }
    HWND findEdit() const { return control(kFindEdit); }
    HWND toolTips() const { return toolTips_.hwnd(); }
    // The zoom box's edit text and the find box's text.
    std::wstring zoomText() const;
    void setZoomText(const std::wstring& text);
    std::wstring findText() const;
    // A control's tool tip.
    void setTip(int id, const std::wstring& tip);
    std::wstring tip(int id) const;

protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    HWND makeControl(const ToolItem& item);
    void layout();

    ui::Font font_;
    ui::ToolTips toolTips_;
};

} // namespace sorvane::report

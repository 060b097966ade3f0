#pragma once
// The AutoFilter panel Panel1 on Windows: a child panel over the grid with its blue heading band
// ("Personalizar AutoFiltro"), the prompt, Label4 (field and operator), the inputs an operator
// asks for (Edit1, or Edit2 and Edit3 for a number range, whose typed letters become capitals;
// the date pickers Data1 and Data2) and the buttons Ok and Cancelar.
#include <string>
#include <string_view>

#include "detail/model/FilterOperators.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Win32Window.h"

namespace sorvane {

class FilterPanelActions {
public:
    virtual ~FilterPanelActions() = default;
    virtual void Button1Click() = 0; // Ok
    virtual void Button2Click() = 0; // Cancelar
};

class TFilterPanel : public ui::Win32Window {
public:
    TFilterPanel(HWND parent, HFONT font, HFONT bold, FilterPanelActions& actions);

    // ShowFilterPanel's part on the panel: Label4, the operator's inputs (texts emptied, dates
    // set to today) at their places, the panel shown above the grid and the first input focused.
    void showFor(const FilterOperator& op, std::string_view heading);
    void hide();
    bool shown() const { return (GetWindowLongW(hwnd(), GWL_STYLE) & WS_VISIBLE) != 0; }
    // Whether one of the inputs is shown on the panel.
    static bool inputShown(HWND input) { return (GetWindowLongW(input, GWL_STYLE) & WS_VISIBLE) != 0; }

    // The values in the inputs.
    FilterInput input() const;
    // Whether a window is one of the inputs (Enter there confirms).
    bool isInput(HWND window) const;

    HWND Label4() const { return label4_; }
    HWND Edit1() const { return edit1_; }
    HWND Edit2() const { return edit2_; }
    HWND Edit3() const { return edit3_; }
    HWND Data1() const { return data1_; }
    HWND Data2() const { return data2_; }
    HWND Button1() const { return button1_; }
    HWND Button2() const { return button2_; }

protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    HWND child(const wchar_t* className, std::string_view text, DWORD style, int id, int left, int top,
               int width, int height, HFONT font);
    void paint();

    FilterPanelActions& actions_;
    HWND label1_ = nullptr, label3_ = nullptr, label4_ = nullptr;
    HWND edit1_ = nullptr, edit2_ = nullptr, edit3_ = nullptr;
    HWND data1_ = nullptr, data2_ = nullptr;
    HWND button1_ = nullptr, button2_ = nullptr;
    ui::Brush headingBrush_, bodyBrush_;
};

} // namespace sorvane

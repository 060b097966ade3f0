#pragma once
// "Filtrar por valores..." on Windows: a modal dialog window owned by the detail window, with an
// edit box for the search, the three-state check box "(Selecionar tudo)", the column's values
// with their counts in a virtual list view with check boxes (LVS_OWNERDATA, so that 10 000 values
// cost nothing to show) and the buttons Ok and Cancelar. A click on a value or Space toggles it,
// Enter confirms, Esc cancels. Beyond the list's limit it shows the checklist's message instead
// of the list. The dialog only edits the checklist; Ok asks `confirm` to apply it and stays open
// with an error box when that gives a reason.
#include <functional>
#include <optional>
#include <string>

#include "detail/model/ValueChecklist.h"
#include "platform/ui/Win32Window.h"

namespace sorvane {

class TValueChecklistDialog : public ui::Win32Window {
public:
    using Confirm = std::function<std::optional<std::string>()>;
    TValueChecklistDialog(HWND owner, HFONT font, ValueChecklist& list, Confirm confirm);

    // Shows the dialog modally, centred over its owner; returns once it is gone: true when Ok
    // applied the choice.
    bool showModal();

    // The controls, for tests.
    HWND search() const { return search_; }
    HWND selectAll() const { return selectAll_; }
    HWND values() const { return values_; }
    HWND message() const { return message_; }
    HWND okButton() const { return ok_; }
    HWND cancelButton() const { return cancel_; }

protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    HWND child(const wchar_t* className, std::string_view text, DWORD style, int id);
    void layout();
    bool previewKey(const MSG& msg);
    std::optional<LRESULT> notify(const NMHDR& header);
    void toggle(int item);
    void searchChanged();
    void selectAllClicked();
    void showChecks(); // the list's check boxes and "(Selecionar tudo)" from the checklist
    void confirmChoice();
    void close();

    HWND owner_;
    HFONT font_;
    ValueChecklist& list_;
    Confirm confirm_;
    HWND search_ = nullptr, selectAll_ = nullptr, values_ = nullptr, message_ = nullptr;
    HWND ok_ = nullptr, cancel_ = nullptr;
    std::wstring cell_; // the text handed to the list view last
    bool confirmed_ = false;
};

} // namespace sorvane

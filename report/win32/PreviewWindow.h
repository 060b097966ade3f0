#pragma once
// The report preview on Windows: a modal, maximised window showing the prepared page at
// 100 %, with print, open/save of a prepared report, export to the five formats, zoom, find
// text and copy. The page is drawn by GDI from the report's display list; what is decided
// (zoom steps, proposed names, find) comes from the report model.
#include <windows.h>

#include <memory>
#include <string>

#include "report/model/ExportFormats.h"
#include "report/model/PrintCommand.h"
#include "report/win32/PageView.h"
#include "report/win32/PreviewToolBar.h"

namespace sorvane::report {

class TfrxPreviewForm : public ui::Win32Window, private PageViewActions {
public:
    // A top-level window owned by owner's top-level window (none when null), not yet shown.
    TfrxPreviewForm(const Report& report, HWND owner);
    ~TfrxPreviewForm() override;

    const Report& report() const { return report_; }
    // The object marked by the last find, empty when none.
    const std::string& highlighted() const { return highlight_; }
    TPreviewToolBar& toolBar() { return *toolBar_; }
    TPageView& pageView() { return *pageView_; }
    HWND statusBar() const { return status_; }
    std::string statusText() const;

    // The actions, callable without their dialogs. Each returns false after telling the user
    // what went wrong. Paths are UTF-8.
    bool exportTo(ExportFormat format, const std::string& path);
    bool saveTo(const std::string& path);
    bool openFrom(const std::string& path);
    // Prints on the named printer (empty: the default one); outputFile sends the printer's
    // output to a file.
    bool printTo(const std::string& printer, const std::string& outputFile = {});
    // Marks the next object after the current one whose text contains text (ignoring case),
    // wrapping at the end; false when no object holds it.
    bool findText(const std::string& text);
    bool copyPage();
    void setZoomPercent(int percent);
    int zoomPercent() const { return pageView_->zoom(); }

    // The path the export dialog proposes for a format in folder.
    std::string proposedPath(ExportFormat format, const std::string& folder) const;

    // The toolbar's commands, with their dialogs.
    void print();
    void exportWithDialog(ExportFormat format);
    void showExportMenu();
    void saveWithDialog();
    void openWithDialog();
    void findNext();

    // Keys the window handles wherever its focus is (Esc, Ctrl+P, F3, Enter in the boxes ...);
    // true when msg was one of them. The modal loop calls it for every message.
    bool preview(MSG& msg);

protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void zoomStep(bool in) override;
    void command(int id, int notification);
    void zoomChosen();
    void zoomTyped();
    void refresh();
    void updateZoomBox();
    void setStatus(const std::string& text);
    void layout();
    bool ownsWindow(HWND window) const;

    Report report_;
    HWND owner_;
    std::unique_ptr<TPreviewToolBar> toolBar_;
    std::unique_ptr<TPageView> pageView_;
    HWND status_ = nullptr;
    ui::Font statusFont_;
    std::string highlight_;
    std::string lastFolder_;
};

// Shows the report in the modal, maximised preview; returns when it is closed.
void showPreview(const Report& report, HWND owner);

// The dashboard's print button: prepares the report anew and shows it in the modal,
// maximised preview; returns when the user closes the preview.
void openPrintPreview(const PrintInput& input, HWND owner);

} // namespace sorvane::report

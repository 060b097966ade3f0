#pragma once
// The report preview on Windows: a modal, maximised window showing the prepared page at
// 100 %, with print, page setup, open/save of a prepared report, export to the five formats
// and the quick export, zoom, find text, copy, the outline of the report's sections and the
// page navigator. The page is drawn by GDI from the report's display list; what is decided
// (zoom, find, outline, navigator, page setup, proposed names) is the report model's
// PreviewModel, which the window only shows.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "report/model/ExportFormats.h"
#include "report/model/PreviewModel.h"
#include "report/model/PrintCommand.h"
#include "report/win32/PageView.h"
#include "report/win32/PreviewToolBar.h"

namespace sorvane::report {

class TfrxPreviewForm : public ui::Win32Window, private PageViewActions {
public:
    // A top-level window owned by owner's top-level window (none when null), not yet shown.
    TfrxPreviewForm(const Report& report, HWND owner);
    ~TfrxPreviewForm() override;

    const PreviewModel& model() const { return model_; }
    const Report& report() const { return model_.report(); }
    // The object marked by the last find or outline entry, empty when none.
    const std::string& highlighted() const { return model_.marked(); }
    TPreviewToolBar& toolBar() { return *toolBar_; }
    TPageView& pageView() { return *pageView_; }
    HWND outlineTree() const { return outline_; }
    HWND statusBar() const { return status_; }
    HWND pageLabel() const { return pageLabel_; }
    // The navigator's buttons and the status line's text.
    HWND control(int id) const { return GetDlgItem(hwnd(), id); }
    std::string statusText() const;

    // The actions, callable without their dialogs. Each returns false after telling the user
    // what went wrong. Paths are UTF-8.
    bool exportTo(ExportFormat format, const std::string& path);
    bool saveTo(const std::string& path);
    bool openFrom(const std::string& path);
    // Prints on the named printer (empty: the page setup's, else the default one); outputFile
    // sends the printer's output to a file.
    bool printTo(const std::string& printer, const std::string& outputFile = {});
    // Marks the next object after the current one whose text contains text (ignoring case),
    // wrapping at the end; false when no object holds it.
    bool findText(const std::string& text);
    bool copyPage();
    // Applies a page setup; false (after saying why) when it leaves no room to print.
    bool applyPageSetup(const PageSetup& setup);
    // Chooses the outline entry showing text; false when there is none.
    bool chooseOutlineEntry(const std::string& text);
    void setZoomPercent(int percent);
    int zoomPercent() const { return pageView_->zoom(); }

    // The path the export dialog proposes for a format in folder.
    std::string proposedPath(ExportFormat format, const std::string& folder) const;
    // The folder exports go to: the last export's, else the user's documents.
    std::string exportFolder() const;

    // The toolbar's commands, with their dialogs.
    void print();
    void pageSetupWithDialog();
    void exportWithDialog(ExportFormat format);
    void quickExport();
    void showExportMenu();
    void saveWithDialog();
    void openWithDialog();
    void findNext();
    void showOutline(bool shown);

    // Keys the window handles wherever its focus is (Esc, Ctrl+P, F3, Enter in the boxes ...);
    // true when msg was one of them. The modal loop calls it for every message.
    bool preview(MSG& msg);

protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void zoomStep(bool in) override;
    void command(int id, int notification);
    LRESULT notify(const NMHDR& header);
    void zoomChosen();
    void zoomTyped();
    void movePage(PageMove move);
    void outlineChosen(LPARAM entry);
    void fillOutline();
    void refresh();
    void revealMarked();
    void updateZoomBox();
    void updateNavigator();
    void exported(ExportFormat format, const std::string& path);
    void setStatus(const std::string& text);
    void layout();
    bool ownsWindow(HWND window) const;

    PreviewModel model_;
    HWND owner_;
    std::unique_ptr<TPreviewToolBar> toolBar_;
    std::unique_ptr<TPageView> pageView_;
    HWND outline_ = nullptr;
    HWND status_ = nullptr;
    HWND pageLabel_ = nullptr;
    ui::Font font_;
    std::vector<const OutlineNode*> outlineEntries_; // the tree items' entries, by item data
    std::string lastFolder_;                         // of the prepared-report dialogs
};

// Shows the report in the modal, maximised preview; returns when it is closed.
void showPreview(const Report& report, HWND owner);

// The dashboard's print button: prepares the report anew and shows it in the modal,
// maximised preview; returns when the user closes the preview.
void openPrintPreview(const PrintInput& input, HWND owner);

} // namespace sorvane::report

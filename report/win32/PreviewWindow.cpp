/*
 * Runs the modal preview window: a tool bar, an outline tree, the page view, and a status line
 * with the page navigator, arranged around model_. Commands reach command through WM_COMMAND,
 * while preview gets key presses from the modal loop; both lead to the same actions. An action
 * typically changes the model first, then refresh hands the view a new display list and brings the
 * navigator into line. Work that may throw runs inside ui::runGuarded. The last export choice
 * passes from one preview to the next through a static that the constructor reads and the
 * destructor writes.
 */
#include "report/win32/PreviewWindow.h"

#include <commctrl.h>

#include <cstring>
#include <filesystem>

#include "platform/ui/Cursor.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/WideText.h"
#include "report/model/PreparedReport.h"
#include "report/model/PreviewModel.h"
#include "report/model/SafeWrite.h"
#include "report/win32/Exports.h"
#include "report/win32/FileDialogs.h"
#include "report/win32/PageImage.h"
#include "report/win32/PageSetupDialog.h"
#include "report/win32/Printing.h"

namespace sorvane::report {
namespace {

constexpr const char* kTitle = "Visualizar impressão";
constexpr int kStatusHeight = 22; // design pixels
// The zoom box's fitting entries, after the steps.
constexpr const wchar_t* kFitWidth = L"Largura da página";
constexpr const wchar_t* kFitPage = L"Página inteira";

std::wstring percentText(int percent) {
    return std::to_wstring(percent) + L"%";
}

// Paths are held as UTF-8. Going through u8string makes the filesystem library read them as such
// instead of using the system's code page, which would garble accented names. A bare file name
// gives an empty folder.
std::string folderOf(const std::string& path) {
    const std::filesystem::path p(std::u8string(path.begin(), path.end()));
    const std::u8string folder = p.parent_path().u8string();
    return std::string(folder.begin(), folder.end());
}

std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    // A separator is added only where the folder lacks one, so a drive root such as "C:\" does not
    // get two. With an empty name the result is the folder ending in a separator, which
    // openWithDialog uses.
    const char last = folder.back();
    return folder + (last == '\\' || last == '/' ? "" : "\\") + name;
}

// The last export of this process, for the next preview's quick export (window thread only).
ExportChoice& lastExportOfProcess() {
    // Handed out by reference so that the destructor of a preview can assign to it.
    static ExportChoice choice;
    return choice;
}

struct NavigatorButton {
    int id;
    PageMove move;
    const wchar_t* caption; // first, previous, next, last
};
// The order matters to layout, which puts the page label after the second button.
constexpr NavigatorButton kNavigator[] = {{kFirstPageCommand, PageMove::First, L"\u00AB"},
                                          {kPriorPageCommand, PageMove::Previous, L"\u2039"},
                                          {kNextPageCommand, PageMove::Next, L"\u203A"},
                                          {kLastPageCommand, PageMove::Last, L"\u00BB"}};
constexpr int kNavigatorButtonWidth = 26; // design pixels
constexpr int kPageLabelWidth = 110;
constexpr int kOutlineWidth = 220;

bool controlDown() {
    // The high bit means that the key is down; the low one is only its toggle state.
    return (GetKeyState(VK_CONTROL) & 0x8000) != 0;
}

// The edit field inside a combo box has the edit class itself and so is recognised too. With no
// focus window the name stays empty and the answer is false.
bool isEditing(HWND focus) {
    wchar_t name[32] = {};
    GetClassNameW(focus, name, 32);
    return _wcsicmp(name, WC_EDITW) == 0 || _wcsicmp(name, WC_COMBOBOXW) == 0;
}

// The sheet as a device-independent bitmap for the clipboard (bottom-up rows, as CF_DIB has them).
HGLOBAL clipboardBitmap(const PageImage& image) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = image.width;
    header.biHeight = image.height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    // Rows are copied whole, so the stride must be the one a 24-bit bitmap has, padded to four
    // bytes: 5 pixels take 15 bytes and a stride of 16.
    header.biSizeImage = DWORD(image.stride) * DWORD(image.height);
    // The clipboard takes movable memory. The block belongs to the caller, who must free it unless
    // the clipboard accepts it.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof header + header.biSizeImage);
    if (!block) return nullptr;
    auto* out = static_cast<unsigned char*>(GlobalLock(block));
    if (!out) {
        GlobalFree(block);
        return nullptr;
    }
    std::memcpy(out, &header, sizeof header);
    // The image's rows run from the top down while a positive biHeight means bottom-up, so the
    // order is reversed: with three rows, row 0 of the block is image row 2.
    for (int row = 0; row < image.height; ++row)
        std::memcpy(out + sizeof header + std::size_t(row) * std::size_t(image.stride),
                    image.bits + std::size_t(image.height - 1 - row) * std::size_t(image.stride),
                    std::size_t(image.stride));
    GlobalUnlock(block);
    return block;
}

} // namespace

// The owner is raised to its top-level window, since a caller may pass a control inside it.
// lastFolder_ is set through exportFolder, which reads model_, so model_ has to be initialised
// first.
TfrxPreviewForm::TfrxPreviewForm(const Report& report, HWND owner)
    : model_(report, lastExportOfProcess()), owner_(owner ? GetAncestor(owner, GA_ROOT) : nullptr),
      font_(previewFont()), lastFolder_(exportFolder()) {
    create({.className = L"TfrxPreviewForm",
            .title = ui::wide(kTitle),
            .style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
            .exStyle = WS_EX_CONTROLPARENT,
            .bounds = {0, 0, ui::scaled(1100), ui::scaled(760)},
            .parent = owner_,
            .background = GetSysColorBrush(COLOR_BTNFACE)});
    toolBar_ = std::make_unique<TPreviewToolBar>(hwnd());
    // Created without WS_VISIBLE, so the outline starts hidden and layout gives it no room until
    // showOutline shows it. TVS_SHOWSELALWAYS keeps the chosen entry marked while the focus is
    // elsewhere.
    outline_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_TREEVIEWW, L"",
                               WS_CHILD | WS_TABSTOP | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT |
                                   TVS_SHOWSELALWAYS,
                               0, 0, 0, 0, hwnd(), nullptr, ui::thisModule(), nullptr);
    pageView_ = std::make_unique<TPageView>(hwnd(), static_cast<PageViewActions&>(*this));
    status_ = CreateWindowExW(0, WC_STATICW, L"", WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_CENTERIMAGE,
                              0, 0, 0, 0, hwnd(), nullptr, ui::thisModule(), nullptr);
    pageLabel_ = CreateWindowExW(0, WC_STATICW, L"", WS_CHILD | WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE, 0, 0,
                                 0, 0, hwnd(), nullptr, ui::thisModule(), nullptr);
    // These buttons have no WS_TABSTOP, so Tab passes over them.
    for (const NavigatorButton& b : kNavigator) {
        const HWND button =
            CreateWindowExW(0, WC_BUTTONW, b.caption, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 0, 0,
                            hwnd(), reinterpret_cast<HMENU>(INT_PTR(b.id)), ui::thisModule(), nullptr);
        SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    }
    for (HWND control : {outline_, status_, pageLabel_})
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);

    const HWND zoom = toolBar_->zoomBox();
    // zoomChosen interprets the list by position: first the steps, then page width, then whole
    // page. A change of order here must be made there too.
    for (int step : zoomSteps())
        SendMessageW(zoom, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(percentText(step).c_str()));
    SendMessageW(zoom, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kFitWidth));
    SendMessageW(zoom, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kFitPage));

    fillOutline();
    layout();
    refresh();
    // The model's starting zoom is sent through the usual path so that the view and the zoom box
    // agree with it from the start.
    setZoomPercent(model_.zoom());
}

TfrxPreviewForm::~TfrxPreviewForm() {
    // Keeps the format and folder of the last export for the next preview in this process.
    lastExportOfProcess() = model_.lastExport();
}

std::string TfrxPreviewForm::statusText() const {
    wchar_t text[512] = {};
    GetWindowTextW(status_, text, 512);
    std::string shown = ui::narrow(text);
    // setStatus puts one space in front, which is removed here. The test for empty text is needed
    // because substr(1) throws on an empty string.
    return shown.empty() ? shown : shown.substr(1); // without the leading gap
}

void TfrxPreviewForm::setStatus(const std::string& text) {
    SetWindowTextW(status_, ui::wide(" " + text).c_str());
    UpdateWindow(status_); // the work that follows may block the loop
}

// The view shows the list it was given, so a change in the model stays unseen until this runs.
void TfrxPreviewForm::refresh() {
    DisplayOptions options;
    options.highlight = model_.marked();
    pageView_->showPage(buildDisplayList(model_.report(), options));
    updateNavigator();
}

// Call this after refresh: reveal measures against the sheet the view currently holds. When
// nothing is marked or the object is not found, the view stays where it is.
void TfrxPreviewForm::revealMarked() {
    if (const ReportObject* object = model_.report().findObject(model_.marked()))
        pageView_->reveal(placedOnSheet(model_.report(), object->rect));
}

void TfrxPreviewForm::updateZoomBox() {
    toolBar_->setZoomText(percentText(zoomPercent()));
}

void TfrxPreviewForm::updateNavigator() {
    SetWindowTextW(pageLabel_, ui::wide(model_.pageText()).c_str());
    for (const NavigatorButton& b : kNavigator)
        EnableWindow(control(b.id), model_.canMove(b.move));
    const HWND quick = toolBar_->control(kQuickExportCommand);
    SetWindowTextW(quick, ui::wide(model_.quickExportText()).c_str());
    const std::string name = model_.quickExportName();
    // The tip builds the target path the same way quickExport does, and an empty name here matches
    // the case where quickExport falls back to the dialog.
    toolBar_->setTip(kQuickExportCommand,
                     ui::wide(name.empty() ? std::string("Exportar (escolher o nome do arquivo)")
                                           : "Exportar para " + nativePath(joinPath(exportFolder(), name))));
}

void TfrxPreviewForm::setZoomPercent(int percent) {
    model_.setZoom(percent);
    // The zoom is read back from the model rather than taken from percent, so view and box follow
    // whatever the model settled on.
    pageView_->setZoom(model_.zoom());
    updateZoomBox();
}

// The model has already stepped when setZoomPercent is called; handing it the same value again
// serves to update the view and the box.
void TfrxPreviewForm::zoomStep(bool in) {
    if (in)
        model_.zoomIn();
    else
        model_.zoomOut();
    setZoomPercent(model_.zoom());
}

void TfrxPreviewForm::zoomChosen() {
    const int index = int(SendMessageW(toolBar_->zoomBox(), CB_GETCURSEL, 0, 0));
    const int steps = int(zoomSteps().size());
    // A negative index is CB_ERR, meaning that no entry is selected. With n steps, index n is the
    // page width and the one after it the whole page.
    if (index < 0) return;
    if (index < steps)
        setZoomPercent(zoomSteps()[std::size_t(index)]);
    else if (index == steps)
        setZoomPercent(pageView_->fitWidthZoom());
    else
        setZoomPercent(pageView_->fitPageZoom());
    // The box shows the percentage, also after a fitting entry, once the selection settles.
    PostMessageW(hwnd(), WM_COMMAND, MAKEWPARAM(kZoomBox, CBN_CLOSEUP), LPARAM(toolBar_->zoomBox()));
}

void TfrxPreviewForm::zoomTyped() {
    if (const auto percent = zoomFromText(ui::narrow(toolBar_->zoomText()))) setZoomPercent(*percent);
    // Needed for text that is not a zoom: the box then goes back to the current percentage.
    updateZoomBox();
}

void TfrxPreviewForm::movePage(PageMove move) {
    if (model_.move(move)) refresh();
    // After a refused move refresh is skipped, so the buttons are still brought up to date here.
    updateNavigator();
}

// ---- outline --------------------------------------------------------------------------------

void TfrxPreviewForm::fillOutline() {
    // Each tree item carries an index into outlineEntries_, which holds pointers to the model's
    // outline nodes. Those nodes must stay in place while the tree is in use, so the tree has to
    // be filled again after the report is replaced.
    TreeView_DeleteAllItems(outline_);
    outlineEntries_.clear();
    const auto insert = [&](HTREEITEM parent, const OutlineNode& node) {
        const std::wstring text = ui::wide(node.text);
        TVINSERTSTRUCTW item{};
        item.hParent = parent;
        item.hInsertAfter = TVI_LAST;
        item.item.mask = TVIF_TEXT | TVIF_PARAM;
        // The structure wants a non-const pointer, though inserting only reads the text. The
        // string needs to last just until the message returns.
        item.item.pszText = const_cast<wchar_t*>(text.c_str());
        item.item.lParam = LPARAM(outlineEntries_.size());
        outlineEntries_.push_back(&node);
        return reinterpret_cast<HTREEITEM>(
            SendMessageW(outline_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    };
    for (const OutlineNode& page : model_.outline()) {
        const HTREEITEM top = insert(TVI_ROOT, page);
        for (const OutlineNode& section : page.children)
            insert(top, section);
        TreeView_Expand(outline_, top, TVE_EXPAND);
    }
}

void TfrxPreviewForm::outlineChosen(LPARAM entry) {
    // The index comes back from the tree as a plain number, so it is checked before use.
    if (entry < 0 || std::size_t(entry) >= outlineEntries_.size()) return;
    setStatus(model_.showOutlineEntry(*outlineEntries_[std::size_t(entry)]));
    refresh();
    revealMarked();
}

// Selects an entry by its exact text as if the user had clicked it; the selection change then
// reaches outlineChosen through notify. With equal texts the first in tree order wins, and shown
// holds at most 255 characters.
bool TfrxPreviewForm::chooseOutlineEntry(const std::string& text) {
    const std::wstring wanted = ui::wide(text);
    // Depth first through the tree's items.
    for (HTREEITEM item = TreeView_GetRoot(outline_); item;) {
        wchar_t shown[256] = {};
        TVITEMW data{};
        data.mask = TVIF_TEXT;
        data.hItem = item;
        data.pszText = shown;
        data.cchTextMax = 256;
        SendMessageW(outline_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data));
        if (wanted == shown) {
            TreeView_SelectItem(outline_, nullptr); // choosing the selected item again chooses it anew
            TreeView_SelectItem(outline_, item);
            return true;
        }
        // Children come first, then the next sibling of the item or of its nearest ancestor that
        // has one. For page A with sections a1 and a2, followed by page B, the order is A, a1, a2,
        // B; after the last item no ancestor has a sibling and the loop ends.
        HTREEITEM next = TreeView_GetChild(outline_, item);
        for (HTREEITEM up = item; !next && up; up = TreeView_GetParent(outline_, up))
            next = TreeView_GetNextSibling(outline_, up);
        item = next;
    }
    return false;
}

void TfrxPreviewForm::showOutline(bool shown) {
    // This has to come before layout, which asks the window whether it is visible. The button's
    // check is set explicitly so that it is right even when the call does not come from a click.
    ShowWindow(outline_, shown ? SW_SHOW : SW_HIDE);
    SendMessageW(toolBar_->control(kOutlineCommand), BM_SETCHECK, shown ? BST_CHECKED : BST_UNCHECKED, 0);
    layout();
}

// ---- exports, printing, prepared reports ----------------------------------------------------

std::string TfrxPreviewForm::exportFolder() const {
    const std::string& folder = model_.lastExport().folder;
    // Until an export has recorded a folder, the documents folder stands in.
    return folder.empty() ? documentsFolder() : folder;
}

std::string TfrxPreviewForm::proposedPath(ExportFormat format, const std::string& folder) const {
    return joinPath(folder, model_.proposedName(format));
}

void TfrxPreviewForm::exported(ExportFormat format, const std::string& path) {
    // Only the folder and format are remembered; the button's text and tip depend on them, hence
    // the update.
    model_.exported(format, folderOf(path));
    updateNavigator();
}

bool TfrxPreviewForm::exportTo(ExportFormat format, const std::string& path) {
    return ui::runGuarded(hwnd(), [&] {
        const ui::BusyCursor busy;
        setStatus("Exportando...");
        // On failure the progress text is removed before the exception travels on to runGuarded.
        try {
            exportReport(model_.report(), format, path);
        } catch (...) {
            setStatus("");
            throw;
        }
        setStatus("Exportado para " + nativePath(path));
        // Reached only when the export succeeded, so a failed one leaves the remembered format and
        // folder as they were.
        exported(format, path);
    });
}

bool TfrxPreviewForm::saveTo(const std::string& path) {
    return ui::runGuarded(hwnd(), [&] {
        const ui::BusyCursor busy;
        saveReport(model_.report(), path);
        setStatus("Relatório salvo em " + nativePath(path));
    });
}

bool TfrxPreviewForm::openFrom(const std::string& path) {
    return ui::runGuarded(hwnd(), [&] {
        const ui::BusyCursor busy;
        // The file is read into a local first: if openReport throws, the current report stays on
        // screen. After the swap the outline must be rebuilt before its entries are used again.
        Report opened = openReport(path);
        model_.replaceReport(std::move(opened));
        fillOutline();
        refresh();
        setStatus("Relatório aberto: " + nativePath(path));
    });
}

bool TfrxPreviewForm::printTo(const std::string& printer, const std::string& outputFile) {
    return ui::runGuarded(hwnd(), [&] {
        const ui::BusyCursor busy;
        // An empty printer name falls back to the one in the page setup.
        const PrinterDc dc =
            openPrinter(model_.report(), printer.empty() ? model_.pageSetup().printer : printer);
        printReport(model_.report(), dc, outputFile);
        setStatus("Enviado para a impressora \"" + dc.printer() + "\".");
    });
}

bool TfrxPreviewForm::findText(const std::string& text) {
    const std::optional<std::string> status = model_.findNext(text);
    // Without a status nothing on screen is touched. A search that returns one but leaves no
    // object marked still updates the status and the page, and the result is false.
    if (!status) return false;
    setStatus(*status);
    refresh();
    revealMarked();
    return !model_.marked().empty();
}

void TfrxPreviewForm::findNext() {
    const std::string text = ui::narrow(toolBar_->findText());
    // Blank search text, spaces and tabs included, moves the focus to the find box instead of
    // searching.
    if (text.find_first_not_of(" \t") == std::string::npos) {
        SetFocus(toolBar_->findEdit());
        return;
    }
    findText(text);
}

bool TfrxPreviewForm::copyPage() {
    return ui::runGuarded(hwnd(), [&] {
        const ui::BusyCursor busy;
        // The page is rendered afresh at kJpegDpi, so the copy does not depend on the zoom in the
        // view.
        const PageImage image = renderPageImage(model_.report(), kJpegDpi);
        HGLOBAL block = clipboardBitmap(image);
        if (!block) throw ExportError("Não há memória suficiente para copiar a página.");
        // Up to here the block is still ours, so each failing path frees it before throwing.
        if (!OpenClipboard(hwnd())) {
            GlobalFree(block);
            throw ExportError("A área de transferência está em uso por outro programa.");
        }
        // Emptying also makes this window the clipboard's owner, which must happen before data is
        // placed.
        EmptyClipboard();
        // Once this succeeds the system owns the block and it must not be freed. The clipboard is
        // closed before the result is examined, so that a failure does not leave it locked for
        // other programs.
        const bool placed = SetClipboardData(CF_DIB, block) != nullptr;
        CloseClipboard();
        if (!placed) {
            GlobalFree(block);
            throw ExportError("Não foi possível copiar a página para a área de transferência.");
        }
        setStatus("Página copiada para a área de transferência.");
    });
}

bool TfrxPreviewForm::applyPageSetup(const PageSetup& setup) {
    // The model answers with the reason for a refusal; an empty string means that the setup was
    // accepted.
    const std::string why = model_.applyPageSetup(setup);
    if (!why.empty()) {
        ui::showError(hwnd(), why, "Configurar página");
        return false;
    }
    refresh();
    setStatus("Página configurada.");
    return true;
}

void TfrxPreviewForm::pageSetupWithDialog() {
    ui::runGuarded(hwnd(), [&] {
        // A setup that leaves no room to print is refused and offered again as the user left it.
        PageSetup shown = model_.pageSetup();
        // The loop ends when the user cancels or a setup is accepted.
        while (const std::optional<PageSetup> chosen = askPageSetup(hwnd(), shown)) {
            if (applyPageSetup(*chosen)) return;
            shown = *chosen;
        }
    });
}

void TfrxPreviewForm::print() {
    ui::runGuarded(hwnd(), [&] {
        const PrinterDc dc = askPrinter(hwnd(), model_.report(), model_.pageSetup().printer);
        if (!dc) return; // cancelled
        // Created only after the printer dialog has closed, so the busy pointer does not cover the
        // user's choice.
        const ui::BusyCursor busy;
        printReport(model_.report(), dc);
        setStatus("Enviado para a impressora \"" + dc.printer() + "\".");
    });
}

void TfrxPreviewForm::exportWithDialog(ExportFormat format) {
    const ExportFormatInfo& info = exportFormatInfo(format);
    const std::string path =
        askSaveFileName(hwnd(), {"Exportar", proposedPath(format, exportFolder()), info.filter, info.suffix});
    // An empty path means that no file was chosen; nothing is exported or remembered.
    if (path.empty()) return;
    exportTo(format, path);
}

void TfrxPreviewForm::quickExport() {
    const ExportFormat format = model_.lastExport().format;
    const std::string name = model_.quickExportName();
    if (name.empty()) return exportWithDialog(format);
    const std::string path = joinPath(exportFolder(), name);
    // With an error code, a check that fails does not throw, which matters because this runs
    // outside runGuarded. The file then counts as absent and exportTo is called without a
    // question.
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::path(std::u8string(path.begin(), path.end())), ec) &&
        !ui::askYesNo(hwnd(), "O arquivo \"" + nativePath(path) + "\" já existe. Deseja substituí-lo?",
                      "Exportação rápida"))
        return;
    exportTo(format, path);
}

void TfrxPreviewForm::showExportMenu() {
    HMENU menu = CreatePopupMenu();
    int index = 0;
    // Identifiers follow the position in exportFormats(), so the third format gets 202, and
    // command subtracts the base again to find it.
    for (const ExportFormatInfo& info : exportFormats())
        AppendMenuW(menu, MF_STRING, UINT_PTR(kExportFormatCommand + index++),
                    ui::wide(info.menuText).c_str());
    RECT button;
    GetWindowRect(toolBar_->control(kExportCommand), &button);
    // TPM_RETURNCMD hands back the chosen identifier instead of sending WM_COMMAND. Dismissing the
    // menu gives 0, which fails the test below.
    const int chosen = int(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, button.left,
                                          button.bottom, 0, hwnd(), nullptr));
    DestroyMenu(menu);
    if (chosen >= kExportFormatCommand) command(chosen, 0);
}

void TfrxPreviewForm::saveWithDialog() {
    const std::string path =
        askSaveFileName(hwnd(), {"Salvar relatório preparado",
                                 joinPath(lastFolder_, proposedPreparedReportName(model_.report())),
                                 kPreparedReportFilter, kPreparedReportSuffix});
    if (path.empty()) return;
    // Opening and saving prepared reports share this folder, which starts as the export folder and
    // then goes its own way. It is remembered even if the saving itself fails.
    lastFolder_ = folderOf(path);
    saveTo(path);
}

void TfrxPreviewForm::openWithDialog() {
    const std::string path = askOpenFileName(
        hwnd(), {"Abrir relatório preparado", joinPath(lastFolder_, ""), kPreparedReportFilter, ""});
    if (path.empty()) return;
    lastFolder_ = folderOf(path);
    openFrom(path);
}

// ---- commands and keys ----------------------------------------------------------------------

void TfrxPreviewForm::command(int id, int notification) {
    // The upper bound keeps identifiers past the last format from indexing outside the list.
    if (id >= kExportFormatCommand && id < kExportFormatCommand + int(exportFormats().size())) {
        exportWithDialog(exportFormats()[std::size_t(id - kExportFormatCommand)].format);
        return;
    }
    for (const NavigatorButton& b : kNavigator)
        if (id == b.id) return movePage(b.move);
    switch (id) {
    case kPrintCommand:
        print();
        break;
    case kOpenCommand:
        openWithDialog();
        break;
    case kSaveCommand:
        saveWithDialog();
        break;
    case kExportCommand:
        showExportMenu();
        break;
    case kQuickExportCommand:
        quickExport();
        break;
    case kPageSetupCommand:
        pageSetupWithDialog();
        break;
    case kZoomOutCommand:
        zoomStep(false);
        break;
    case kZoomInCommand:
        zoomStep(true);
        break;
    case kFindCommand:
        findNext();
        break;
    case kCopyCommand:
        copyPage();
        break;
    case kOutlineCommand:
        showOutline(!IsWindowVisible(outline_));
        break;
    case kCloseCommand:
        // Posted rather than sent, so the window is destroyed only after the click that asked for
        // it has been fully handled.
        PostMessageW(hwnd(), WM_CLOSE, 0, 0);
        break;
    case kZoomBox:
        // CBN_CLOSEUP comes from the list closing and also from zoomChosen, which posts it to
        // itself. The posted one arrives after the combo box has written the chosen entry into its
        // edit field, so the percentage replaces that text.
        if (notification == CBN_SELCHANGE)
            zoomChosen();
        else if (notification == CBN_CLOSEUP)
            updateZoomBox();
        break;
    }
}

LRESULT TfrxPreviewForm::notify(const NMHDR& header) {
    if (header.hwndFrom != outline_) return 0;
    if (header.code == TVN_SELCHANGEDW) {
        const auto& change = reinterpret_cast<const NMTREEVIEWW&>(header);
        // Clearing the selection, as chooseOutlineEntry does before selecting, reports a null item
        // and is ignored.
        if (change.itemNew.hItem) outlineChosen(change.itemNew.lParam);
    }
    return 0;
}

bool TfrxPreviewForm::ownsWindow(HWND window) const {
    return window && (window == hwnd() || IsChild(hwnd(), window));
}

// Returns true when the key has been dealt with and false to leave it to normal handling. Keys for
// windows outside the preview are left alone.
bool TfrxPreviewForm::preview(MSG& msg) {
    if (msg.message != WM_KEYDOWN || !ownsWindow(msg.hwnd)) return false;
    const WPARAM key = msg.wParam;
    const HWND focus = GetFocus();
    const bool inFind = focus == toolBar_->findEdit();
    // While the user types, the focus is in the edit field inside the combo box, so its children
    // are tested too.
    const bool inZoom = focus && (focus == toolBar_->zoomBox() || IsChild(toolBar_->zoomBox(), focus));
    if (key == VK_ESCAPE) {
        // Esc closes the zoom box's list first, the window otherwise.
        if (SendMessageW(toolBar_->zoomBox(), CB_GETDROPPEDSTATE, 0, 0)) return false;
        PostMessageW(hwnd(), WM_CLOSE, 0, 0);
        return true;
    }
    if (key == VK_RETURN && inFind) return findNext(), true;
    if (key == VK_RETURN && inZoom) return zoomTyped(), true;
    if (key == VK_F3) return findNext(), true;
    if (controlDown()) {
        switch (key) {
        case 'P':
            return print(), true;
        case 'O':
            return openWithDialog(), true;
        case 'S':
            return saveWithDialog(), true;
        case 'F':
            SetFocus(toolBar_->findEdit());
            // Selects the old search text so that typing replaces it.
            SendMessageW(toolBar_->findEdit(), EM_SETSEL, 0, -1);
            return true;
        case 'C':
            if (isEditing(focus)) return false; // the box copies its own text
            return copyPage(), true;
        case VK_ADD:
        case VK_OEM_PLUS:
            return zoomStep(true), true;
        case VK_SUBTRACT:
        case VK_OEM_MINUS:
            return zoomStep(false), true;
        }
    }
    // Scrolling keys move the page unless a box or the outline has the focus.
    if (!inFind && !inZoom && focus != outline_ && pageView_->scrollKey(key)) return true;
    return false;
}

void TfrxPreviewForm::layout() {
    // WM_SIZE can arrive while the constructor is still creating the children, before there is
    // anything to place.
    if (!toolBar_ || !pageView_) return;
    RECT client;
    GetClientRect(hwnd(), &client);
    const int top = ui::scaled(TPreviewToolBar::kHeight);
    const int bottom = ui::scaled(kStatusHeight);
    const int middle = std::max(0, int(client.bottom) - top - bottom);
    MoveWindow(toolBar_->hwnd(), 0, 0, client.right, top, TRUE);
    int left = 0;
    // A window counts as visible only if its parents are too, so before the form is shown the
    // outline gets no room.
    if (IsWindowVisible(outline_)) {
        // In a narrow window the outline takes at most half the width, leaving the rest to the
        // page.
        left = std::min(int(client.right) / 2, ui::scaled(kOutlineWidth));
        MoveWindow(outline_, 0, top, left, middle, TRUE);
    }
    MoveWindow(pageView_->hwnd(), left, top, std::max(0, int(client.right) - left), middle, TRUE);
    // The status line, and the page navigator at its right.
    const int y = std::max(top, int(client.bottom) - bottom);
    const int button = ui::scaled(kNavigatorButtonWidth), label = ui::scaled(kPageLabelWidth);
    // At 100 % scaling a client width of 1100 gives 1100 - 4 * 26 - 110 = 886. The status text
    // fills that, two buttons follow at 886 and 912, the label at 938, and the last two buttons at
    // 1048 and 1074, ending at the right edge.
    int x = std::max(0, int(client.right) - 4 * button - label);
    MoveWindow(status_, 0, y, x, bottom, TRUE);
    for (int i = 0; i < 4; ++i) {
        MoveWindow(control(kNavigator[i].id), x, y, button, bottom, TRUE);
        x += button;
        if (i == 1) {
            MoveWindow(pageLabel_, x, y, label, bottom, TRUE);
            x += label;
        }
    }
}

LRESULT TfrxPreviewForm::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        layout();
        return 0;
    case WM_COMMAND:
        command(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_NOTIFY:
        return notify(*reinterpret_cast<const NMHDR*>(lParam));
    case WM_SETCURSOR:
        // Without this, each mouse move would bring back the window's ordinary pointer during long
        // work. TRUE stops further handling of the message.
        if (ui::busyCursorShown()) {
            SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
            return TRUE;
        }
        break;
    case WM_CLOSE:
        // The owner is enabled before the window goes, so that it, not another program, is activated.
        ui::releaseModalOwner(owner_);
        DestroyWindow(hwnd());
        return 0;
    }
    return defaultHandling(message, wParam, lParam);
}

void showPreview(const Report& report, HWND owner) {
    // The form object outlives its window, which WM_CLOSE destroys; its destructor then stores the
    // last export.
    TfrxPreviewForm form(report, owner);
    ShowWindow(form.hwnd(), SW_SHOWMAXIMIZED);
    SetFocus(form.pageView().hwnd());
    // alive() is tested first so that no key is handled once the window has gone.
    ui::runModal(form.hwnd(), owner, [&form](MSG& msg) { return form.alive() && form.preview(msg); });
}

void openPrintPreview(const PrintInput& input, HWND owner) {
    showPreview(prepareReport(input), owner);
}

} // namespace sorvane::report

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

std::string folderOf(const std::string& path) {
    const std::filesystem::path p(std::u8string(path.begin(), path.end()));
    const std::u8string folder = p.parent_path().u8string();
    return std::string(folder.begin(), folder.end());
}

std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    const char last = folder.back();
    return folder + (last == '\\' || last == '/' ? "" : "\\") + name;
}

bool controlDown() {
    return (GetKeyState(VK_CONTROL) & 0x8000) != 0;
}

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
    header.biSizeImage = DWORD(image.stride) * DWORD(image.height);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof header + header.biSizeImage);
    if (!block) return nullptr;
    auto* out = static_cast<unsigned char*>(GlobalLock(block));
    if (!out) {
        GlobalFree(block);
        return nullptr;
    }
    std::memcpy(out, &header, sizeof header);
    for (int row = 0; row < image.height; ++row)
        std::memcpy(out + sizeof header + std::size_t(row) * std::size_t(image.stride),
                    image.bits + std::size_t(image.height - 1 - row) * std::size_t(image.stride),
                    std::size_t(image.stride));
    GlobalUnlock(block);
    return block;
}

} // namespace

TfrxPreviewForm::TfrxPreviewForm(const Report& report, HWND owner)
    : report_(report), owner_(owner ? GetAncestor(owner, GA_ROOT) : nullptr),
      statusFont_(ui::makeFont({L"Segoe UI", 9})), lastFolder_(documentsFolder()) {
    RECT bounds{CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT};
    bounds = {0, 0, ui::scaled(1100), ui::scaled(760)};
    create({.className = L"TfrxPreviewForm",
            .title = ui::wide(kTitle),
            .style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
            .exStyle = WS_EX_CONTROLPARENT,
            .bounds = bounds,
            .parent = owner_,
            .background = GetSysColorBrush(COLOR_BTNFACE)});
    toolBar_ = std::make_unique<TPreviewToolBar>(hwnd());
    pageView_ = std::make_unique<TPageView>(hwnd(), static_cast<PageViewActions&>(*this));
    status_ = CreateWindowExW(0, WC_STATICW, L"", WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_CENTERIMAGE,
                              0, 0, 0, 0, hwnd(), nullptr, ui::thisModule(), nullptr);
    SendMessageW(status_, WM_SETFONT, reinterpret_cast<WPARAM>(statusFont_.get()), FALSE);

    const HWND zoom = toolBar_->zoomBox();
    for (int step : zoomSteps())
        SendMessageW(zoom, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(percentText(step).c_str()));
    SendMessageW(zoom, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kFitWidth));
    SendMessageW(zoom, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kFitPage));

    layout();
    refresh();
    pageView_->setZoom(100);
    updateZoomBox();
}

TfrxPreviewForm::~TfrxPreviewForm() = default;

std::string TfrxPreviewForm::statusText() const {
    wchar_t text[512] = {};
    GetWindowTextW(status_, text, 512);
    return ui::narrow(text);
}

void TfrxPreviewForm::setStatus(const std::string& text) {
    SetWindowTextW(status_, ui::wide(" " + text).c_str());
    UpdateWindow(status_); // the work that follows may block the loop
}

void TfrxPreviewForm::refresh() {
    DisplayOptions options;
    options.highlight = highlight_;
    pageView_->showPage(buildDisplayList(report_, options));
}

void TfrxPreviewForm::updateZoomBox() {
    toolBar_->setZoomText(percentText(zoomPercent()));
}

void TfrxPreviewForm::setZoomPercent(int percent) {
    pageView_->setZoom(std::clamp(percent, zoomSteps().front(), zoomSteps().back()));
    updateZoomBox();
}

void TfrxPreviewForm::zoomStep(bool in) {
    setZoomPercent(in ? zoomInFrom(zoomPercent()) : zoomOutFrom(zoomPercent()));
}

void TfrxPreviewForm::zoomChosen() {
    const int index = int(SendMessageW(toolBar_->zoomBox(), CB_GETCURSEL, 0, 0));
    const int steps = int(zoomSteps().size());
    if (index < 0) return;
    if (index < steps)
        setZoomPercent(zoomSteps()[std::size_t(index)]);
    else if (index == steps)
        setZoomPercent(pageView_->fitWidthZoom());
    else
        setZoomPercent(pageView_->fitPageZoom());
    // The box shows the percentage, also after a fitting entry; after the selection settles.
    PostMessageW(hwnd(), WM_COMMAND, MAKEWPARAM(kZoomBox, CBN_CLOSEUP), LPARAM(toolBar_->zoomBox()));
}

void TfrxPreviewForm::zoomTyped() {
    if (const auto percent = zoomFromText(ui::narrow(toolBar_->zoomText()))) setZoomPercent(*percent);
    updateZoomBox();
}

std::string TfrxPreviewForm::proposedPath(ExportFormat format, const std::string& folder) const {
    return joinPath(folder, proposedExportName(report_, format));
}

bool TfrxPreviewForm::exportTo(ExportFormat format, const std::string& path) {
    return ui::runGuarded(hwnd(), [&] {
        const ui::BusyCursor busy;
        setStatus("Exportando...");
        try {
            exportReport(report_, format, path);
        } catch (...) {
            setStatus("");
            throw;
        }
        setStatus("Exportado para " + nativePath(path));
    });
}

bool TfrxPreviewForm::saveTo(const std::string& path) {
    return ui::runGuarded(hwnd(), [&] {
        const ui::BusyCursor busy;
        saveReport(report_, path);
        setStatus("Relatório salvo em " + nativePath(path));
    });
}

bool TfrxPreviewForm::openFrom(const std::string& path) {
    return ui::runGuarded(hwnd(), [&] {
        const ui::BusyCursor busy;
        Report opened = openReport(path);
        report_ = std::move(opened);
        highlight_.clear();
        refresh();
        setStatus("Relatório aberto: " + nativePath(path));
    });
}

bool TfrxPreviewForm::printTo(const std::string& printer, const std::string& outputFile) {
    return ui::runGuarded(hwnd(), [&] {
        const ui::BusyCursor busy;
        const PrinterDc dc = openPrinter(report_, printer);
        printReport(report_, dc, outputFile);
        setStatus("Enviado para a impressora \"" + dc.printer() + "\".");
    });
}

bool TfrxPreviewForm::findText(const std::string& text) {
    const std::optional<FindResult> found = findNextText(report_, text, highlight_);
    if (!found) return false;
    highlight_ = found->object;
    setStatus(found->status);
    refresh();
    if (const ReportObject* object = report_.findObject(highlight_))
        pageView_->reveal(object->rect.translated(report_.margins.left, report_.margins.top));
    return !highlight_.empty();
}

void TfrxPreviewForm::findNext() {
    const std::string text = ui::narrow(toolBar_->findText());
    if (text.find_first_not_of(" \t") == std::string::npos) {
        SetFocus(toolBar_->findEdit());
        return;
    }
    findText(text);
}

bool TfrxPreviewForm::copyPage() {
    return ui::runGuarded(hwnd(), [&] {
        const ui::BusyCursor busy;
        const PageImage image = renderPageImage(report_, kJpegDpi);
        HGLOBAL block = clipboardBitmap(image);
        if (!block) throw ExportError("Não há memória suficiente para copiar a página.");
        if (!OpenClipboard(hwnd())) {
            GlobalFree(block);
            throw ExportError("A área de transferência está em uso por outro programa.");
        }
        EmptyClipboard();
        const bool placed = SetClipboardData(CF_DIB, block) != nullptr;
        CloseClipboard();
        if (!placed) {
            GlobalFree(block);
            throw ExportError("Não foi possível copiar a página para a área de transferência.");
        }
        setStatus("Página copiada para a área de transferência.");
    });
}

void TfrxPreviewForm::print() {
    ui::runGuarded(hwnd(), [&] {
        const PrinterDc dc = askPrinter(hwnd(), report_);
        if (!dc) return; // cancelled
        const ui::BusyCursor busy;
        printReport(report_, dc);
        setStatus("Enviado para a impressora \"" + dc.printer() + "\".");
    });
}

void TfrxPreviewForm::exportWithDialog(ExportFormat format) {
    const ExportFormatInfo& info = exportFormatInfo(format);
    const std::string path =
        askSaveFileName(hwnd(), {"Exportar", proposedPath(format, lastFolder_), info.filter, info.suffix});
    if (path.empty()) return;
    lastFolder_ = folderOf(path);
    exportTo(format, path);
}

void TfrxPreviewForm::showExportMenu() {
    HMENU menu = CreatePopupMenu();
    int index = 0;
    for (const ExportFormatInfo& info : exportFormats())
        AppendMenuW(menu, MF_STRING, UINT_PTR(kExportFormatCommand + index++),
                    ui::wide(info.menuText).c_str());
    RECT button;
    GetWindowRect(toolBar_->control(kExportCommand), &button);
    const int chosen = int(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, button.left,
                                          button.bottom, 0, hwnd(), nullptr));
    DestroyMenu(menu);
    if (chosen >= kExportFormatCommand) command(chosen, 0);
}

void TfrxPreviewForm::saveWithDialog() {
    const std::string path = askSaveFileName(
        hwnd(), {"Salvar relatório preparado", joinPath(lastFolder_, proposedPreparedReportName(report_)),
                 kPreparedReportFilter, kPreparedReportSuffix});
    if (path.empty()) return;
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

void TfrxPreviewForm::command(int id, int notification) {
    if (id >= kExportFormatCommand && id < kExportFormatCommand + int(exportFormats().size())) {
        exportWithDialog(exportFormats()[std::size_t(id - kExportFormatCommand)].format);
        return;
    }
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
    case kCloseCommand:
        PostMessageW(hwnd(), WM_CLOSE, 0, 0);
        break;
    case kZoomBox:
        if (notification == CBN_SELCHANGE)
            zoomChosen();
        else if (notification == CBN_CLOSEUP)
            updateZoomBox();
        break;
    }
}

bool TfrxPreviewForm::ownsWindow(HWND window) const {
    return window && (window == hwnd() || IsChild(hwnd(), window));
}

bool TfrxPreviewForm::preview(MSG& msg) {
    if (msg.message != WM_KEYDOWN || !ownsWindow(msg.hwnd)) return false;
    const WPARAM key = msg.wParam;
    const HWND focus = GetFocus();
    const bool inFind = focus == toolBar_->findEdit();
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
    // Scrolling keys move the page unless a box is being edited.
    if (!inFind && !inZoom && pageView_->scrollKey(key)) return true;
    return false;
}

void TfrxPreviewForm::layout() {
    if (!toolBar_ || !pageView_) return;
    RECT client;
    GetClientRect(hwnd(), &client);
    const int top = ui::scaled(TPreviewToolBar::kHeight);
    const int bottom = ui::scaled(kStatusHeight);
    MoveWindow(toolBar_->hwnd(), 0, 0, client.right, top, TRUE);
    MoveWindow(pageView_->hwnd(), 0, top, client.right, std::max(0, int(client.bottom) - top - bottom), TRUE);
    MoveWindow(status_, 0, std::max(top, int(client.bottom) - bottom), client.right, bottom, TRUE);
}

LRESULT TfrxPreviewForm::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        layout();
        return 0;
    case WM_COMMAND:
        command(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_SETCURSOR:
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
    TfrxPreviewForm form(report, owner);
    ShowWindow(form.hwnd(), SW_SHOWMAXIMIZED);
    SetFocus(form.pageView().hwnd());
    ui::runModal(form.hwnd(), owner, [&form](MSG& msg) { return form.alive() && form.preview(msg); });
}

void openPrintPreview(const PrintInput& input, HWND owner) {
    showPreview(prepareReport(input), owner);
}

} // namespace sorvane::report

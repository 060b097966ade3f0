/*
 * Builds a strip of child controls from the table kItems, which the constructor walks to create
 * them and layout walks again to place them. Controls are looked up by identifier whenever they
 * are needed, so the table and the PreviewCommand values are what ties them together. The bar acts
 * on no command itself but passes WM_COMMAND on to its parent.
 */
#include "report/win32/PreviewToolBar.h"

#include <commctrl.h>

#include <vector>

#include "platform/ui/CueBanner.h"

namespace sorvane::report {
namespace {

// The order here is the order on screen and, since controls are created in turn, the Tab order.
// Identifiers must differ between controls because control(id) finds just one; gaps can share 0 as
// they have no window.
constexpr ToolItem kItems[] = {
    {kPrintCommand, ToolKind::Button, L"Imprimir", L"Imprimir o relatório (Ctrl+P)", 70},
    {kOpenCommand, ToolKind::Button, L"Abrir", L"Abrir um relatório preparado (Ctrl+O)", 56},
    {kSaveCommand, ToolKind::Button, L"Salvar", L"Salvar o relatório preparado (Ctrl+S)", 56},
    {kExportCommand, ToolKind::Button, L"Exportar...", L"Exportar para outro formato", 78},
    {kQuickExportCommand, ToolKind::Button, L"Exportar PDF", L"Exportar no formato da última exportação", 92},
    {kPageSetupCommand, ToolKind::Button, L"Configurar página", L"Papel, orientação, margens e impressora",
     108},
    {0, ToolKind::Gap, nullptr, nullptr, 6},
    {kZoomOutCommand, ToolKind::Button, L"\x2212", L"Reduzir (Ctrl+\x2212)", 28},
    {kZoomBox, ToolKind::ZoomBox, nullptr, L"Zoom", 96},
    {kZoomInCommand, ToolKind::Button, L"+", L"Ampliar (Ctrl++)", 28},
    {0, ToolKind::Gap, nullptr, nullptr, 6},
    {kFindEdit, ToolKind::FindBox, L"Localizar texto", L"Texto a localizar (Ctrl+F)", 140},
    {kFindCommand, ToolKind::Button, L"Localizar", L"Localizar o próximo (F3)", 72},
    {kCopyCommand, ToolKind::Button, L"Copiar", L"Copiar a página para a área de transferência", 60},
    {kOutlineCommand, ToolKind::Toggle, L"Tópicos", L"Mostrar as seções do relatório", 64},
    {0, ToolKind::Gap, nullptr, nullptr, 6},
    {kCloseCommand, ToolKind::Button, L"Fechar", L"Fechar a visualização (Esc)", 60},
};

constexpr int kPad = 3; // design pixels around each control

} // namespace

std::span<const ToolItem> previewToolItems() {
    return kItems;
}

TPreviewToolBar::TPreviewToolBar(HWND parent) : font_(previewFont()) {
    // WS_EX_CONTROLPARENT lets dialog-style navigation step into the bar's controls from the
    // surrounding window.
    create({.className = L"SorvanePreviewToolBar",
            .title = L"ToolBar",
            .style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
            .exStyle = WS_EX_CONTROLPARENT,
            .parent = parent,
            .background = GetSysColorBrush(COLOR_BTNFACE)});
    for (const ToolItem& item : kItems)
        if (item.kind != ToolKind::Gap) makeControl(item);
    layout();
}

HWND TPreviewToolBar::makeControl(const ToolItem& item) {
    // For a child window the menu parameter carries the control's identifier, which GetDlgItem and
    // WM_COMMAND use later.
    const auto menuId = reinterpret_cast<HMENU>(INT_PTR(item.id));
    HWND control = nullptr;
    switch (item.kind) {
    case ToolKind::Button:
    case ToolKind::Toggle: {
        // A toggle is a check box drawn as a push button; the system flips its check on a click by
        // itself.
        const DWORD kind = item.kind == ToolKind::Toggle ? BS_AUTOCHECKBOX | BS_PUSHLIKE : BS_PUSHBUTTON;
        control = CreateWindowExW(0, WC_BUTTONW, item.caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP | kind, 0,
                                  0, 0, 0, hwnd(), menuId, ui::thisModule(), nullptr);
        break;
    }
    case ToolKind::ZoomBox:
        // CBS_DROPDOWN gives the box an edit field, so a percentage can be typed as well as
        // picked. The height given includes the dropped list.
        control = CreateWindowExW(0, WC_COMBOBOXW, nullptr,
                                  WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN, 0, 0, 0,
                                  ui::scaled(300), hwnd(), menuId, ui::thisModule(), nullptr);
        break;
    case ToolKind::FindBox:
        control = CreateWindowExW(WS_EX_CLIENTEDGE, WC_EDITW, nullptr,
                                  WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 0, 0, 0, 0, hwnd(),
                                  menuId, ui::thisModule(), nullptr);
        ui::setCueBanner(control, item.caption);
        break;
    case ToolKind::Gap:
        return nullptr;
    }
    // The control uses the font without owning it, so font_ has to last as long as the controls
    // do.
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    toolTips_.add(hwnd(), control, item.tip);
    return control;
}

void TPreviewToolBar::setTip(int id, const std::wstring& tip) {
    toolTips_.setText(control(id), tip);
}

std::wstring TPreviewToolBar::tip(int id) const {
    return toolTips_.text(control(id));
}

ui::Font previewFont() {
    return ui::makeFont({L"Segoe UI", 9});
}

std::wstring TPreviewToolBar::zoomText() const {
    wchar_t text[64] = {};
    // Text beyond 63 characters is cut off, leaving room for the terminator.
    GetWindowTextW(zoomBox(), text, 64);
    return text;
}

void TPreviewToolBar::setZoomText(const std::wstring& text) {
    // This changes only the edit field; the list's selection stays as it was.
    SetWindowTextW(zoomBox(), text.c_str());
}

std::wstring TPreviewToolBar::findText() const {
    return ui::windowText(findEdit());
}

void TPreviewToolBar::layout() {
    const int pad = ui::scaled(kPad);
    // At 100 % scaling this is 30 - 2 * 3 = 24 pixels.
    const int height = ui::scaled(kHeight) - 2 * pad;
    int x = pad;
    for (const ToolItem& item : kItems) {
        const int width = ui::scaled(item.width);
        if (item.kind != ToolKind::Gap) {
            // A drop-down combo box sets its own height: its list hangs below.
            const int h = item.kind == ToolKind::ZoomBox ? ui::scaled(300) : height;
            SetWindowPos(control(item.id), nullptr, x, pad, width, h, SWP_NOZORDER | SWP_NOACTIVATE);
        }
        // Gaps advance x too: one of width 6 leaves 3 + 6 + 3 = 12 design pixels between its
        // neighbours.
        x += width + pad;
    }
}

LRESULT TPreviewToolBar::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // Controls notify their direct parent, which is the bar. The parameters go on unchanged, so
    // identifier and notification code arrive intact.
    case WM_COMMAND:
        // The window the bar belongs to handles the commands.
        return SendMessageW(parent(), WM_COMMAND, wParam, lParam);
    }
    return defaultHandling(message, wParam, lParam);
}

} // namespace sorvane::report

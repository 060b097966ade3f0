/*
 * Shows one figure's chart in a modal window, with a list of its gaps, tool tips and exports to
 * PNG and CSV. The data is either a history loaded request by request on a timer or a finished
 * chart; chart() picks the one in use, and the rest of the code reads through it. After each load
 * step, and on cancelling, showState() copies the current data to the controls. showModal() starts
 * the timer and runs the loop; close() cancels what is left, releases the owner and destroys the
 * window, while the C++ object lives on until its holder frees it.
 */
#include "dashboard/win32/charts/ChartWindow.h"

#include <commctrl.h>
#include <windowsx.h>

#include "dashboard/model/DashboardTexts.h"
#include "dashboard/win32/charts/ChartImage.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/WideText.h"
#include "report/win32/FileDialogs.h"

namespace sorvane {
namespace {

using ui::scaled;

enum ControlId { kCancel = 301, kExportPngId, kExportCsvId, kCloseId };
// The loading's turns come from a timer: its messages come after the user's input and the
// paints, so a click on "Cancelar" and the repaint get in between two requests (a posted
// message would come before them).
constexpr UINT_PTR kLoadTimer = 1;
constexpr UINT_PTR kChartTool = 1; // the one tool of the tool tip, over the chart
constexpr int kBarHeight = 28;     // design pixels of the bottom row
constexpr int kGapListHeight = 48;
constexpr int kMargin = 8;

HWND topLevelOf(HWND window) {
    // The caller may pass a child window, as the dashboard usually is, but a modal window has to
    // block the whole top-level window around it. Null stays null.
    return window ? GetAncestor(window, GA_ROOT) : nullptr;
}

} // namespace

// A chart window has one source of data: here the history, with an empty chart beside it; in the
// next constructor a finished chart and a null history.
TChartWindow::TChartWindow(HWND owner, std::unique_ptr<FigureHistory> history)
    : TChartWindow(owner, std::move(history), ChartData{}) {}

TChartWindow::TChartWindow(HWND owner, ChartData chart) : TChartWindow(owner, nullptr, std::move(chart)) {}

TChartWindow::TChartWindow(HWND owner, std::unique_ptr<FigureHistory> history, ChartData chart)
    : owner_(topLevelOf(owner)), history_(std::move(history)), stores_(std::move(chart)),
      font_(ui::makeFont({L"Tahoma", 8})) {
    // The parameter `chart` hides the method of that name and has already been moved from, so the
    // title is read through this->chart(), after history_ and stores_ are set.
    create({.className = L"SorvaneChartWindow",
            .title = ui::wide(this->chart().title),
            .style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN,
            .exStyle = WS_EX_CONTROLPARENT,
            .bounds = {0, 0, scaled(900), scaled(560)},
            .parent = owner_,
            .background = GetSysColorBrush(COLOR_WINDOW)});
    createControls();
    layout();
    showState();
}

TChartWindow::~TChartWindow() = default;

const ChartData& TChartWindow::chart() const {
    return history_ ? history_->chart() : stores_;
}

void TChartWindow::createControls() {
    const HINSTANCE module = ui::thisModule();
    auto make = [&](const wchar_t* cls, std::string_view text, DWORD style, int id, DWORD exStyle = 0) {
        // The controls start without a size, since layout() places them. For a child window the
        // menu argument carries the control's id, which comes back in WM_COMMAND.
        const HWND child =
            CreateWindowExW(exStyle, cls, ui::wide(text).c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                            hwnd(), reinterpret_cast<HMENU>(INT_PTR(id)), module, nullptr);
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
        return child;
    };
    gaps_ = make(WC_EDITW, "", ES_MULTILINE | ES_READONLY | WS_VSCROLL | ES_AUTOVSCROLL, 0, WS_EX_CLIENTEDGE);
    ShowWindow(gaps_, SW_HIDE); // until a point has no value
    // The progress bar and "Cancelar" exist only with a history, so code that touches them tests
    // history_ or progress_ first.
    if (history_) {
        progress_ = make(PROGRESS_CLASSW, "", 0, 0);
        SendMessageW(progress_, PBM_SETRANGE32, 0, history_->total());
        cancel_ = make(WC_BUTTONW, kCancelLoading, WS_TABSTOP | BS_PUSHBUTTON, kCancel);
    }
    summary_ = make(WC_STATICW, "", SS_LEFT | SS_CENTERIMAGE | SS_ENDELLIPSIS, 0);
    exportPng_ = make(WC_BUTTONW, kExportPng, WS_TABSTOP | BS_PUSHBUTTON, kExportPngId);
    exportCsv_ = make(WC_BUTTONW, kExportCsv, WS_TABSTOP | BS_PUSHBUTTON, kExportCsvId);
    close_ = make(WC_BUTTONW, kCloseChart, WS_TABSTOP | BS_PUSHBUTTON, kCloseId);

    // One tool over the whole window; its text is asked for (the hovered point's).
    tips_.addArea(hwnd(), kChartTool, RECT{});
    tips_.setMaxWidth(scaled(400));
}

RECT TChartWindow::chartArea() const {
    RECT client;
    GetClientRect(hwnd(), &client);
    // The gap list takes its strip under the chart only while it is shown.
    const int below = kMargin + kBarHeight + kMargin + (gapsShown_ ? kGapListHeight + kMargin : 0);
    const int bottom = client.bottom - scaled(below);
    return RECT{client.left + scaled(kMargin), client.top + scaled(kMargin), client.right - scaled(kMargin),
                std::max(bottom, int(client.top) + scaled(kMargin) + 1)};
}

ChartGeometry TChartWindow::geometry() const {
    // Uses the same painter and arguments as paint(), so the hit tests agree with what is on the
    // screen.
    return painter_.geometry(chart(), kind(), chartArea());
}

void TChartWindow::layout() {
    // close_ is the last control made; a WM_SIZE before that is ignored, and the constructor calls
    // layout() itself afterwards.
    if (!close_) return;
    RECT client;
    GetClientRect(hwnd(), &client);
    const int m = scaled(kMargin), h = scaled(kBarHeight), button = scaled(96);
    const int rowTop = client.bottom - m - h;
    const RECT area = chartArea();
    MoveWindow(gaps_, m, area.bottom + m, std::max(0, int(client.right) - 2 * m), scaled(kGapListHeight),
               TRUE);
    int left = m;
    // Both keep their room after showState() has hidden them, so the summary's left edge stays
    // where it was.
    if (progress_) {
        MoveWindow(progress_, left, rowTop + scaled(4), scaled(180), h - scaled(8), TRUE);
        left += scaled(180) + m;
        MoveWindow(cancel_, left, rowTop, scaled(80), h, TRUE);
        left += scaled(80) + m;
    }
    int right = client.right - m;
    // Placed from the right edge inwards. At 100% scaling, a client area 900 wide puts the three
    // buttons at 796, 692 and 588, and the summary gets what is left up to 580.
    for (HWND b : {close_, exportCsv_, exportPng_}) {
        right -= button;
        MoveWindow(b, right, rowTop, button, h, TRUE);
        right -= m;
    }
    MoveWindow(summary_, left, rowTop, std::max(0, right - left), h, TRUE);
    // The tool was added with an empty rectangle; it gets its real area here and again at every
    // new layout.
    tips_.moveArea(kChartTool, area);
    InvalidateRect(hwnd(), nullptr, TRUE);
}

std::string TChartWindow::summary() const {
    if (!history_) return {};
    return history_->finished() ? history_->summaryText() : history_->progressText();
}

std::string TChartWindow::gapList() const {
    std::string list;
    for (const ChartPoint& p : chart().points) {
        if (p.state != PointState::Gap) continue;
        // A multi-line edit control needs both characters to start a new line.
        if (!list.empty()) list += "\r\n";
        list += pointToolTip(p);
    }
    return list;
}

std::string TChartWindow::toolTipAt(POINT client) const {
    const int i = TChartPainter::pointAt(geometry(), client);
    if (i < 0) return {};
    const ChartPoint& p = chart().points[std::size_t(i)];
    // A pending point has no value to describe yet, so its own reason text is shown.
    return p.state == PointState::Pending ? p.reason : pointToolTip(p);
}

// Puts what the chart holds now on the controls and repaints at once (a request may follow).
void TChartWindow::showState() {
    SetWindowTextW(summary_, ui::wide(summary()).c_str());
    const std::string gaps = gapList();
    SetWindowTextW(gaps_, ui::wide(gaps).c_str());
    if (gaps.empty() == gapsShown_) { // a first gap came, or the list emptied
        // This must change before layout(), because chartArea() reads it to reserve the list's
        // strip.
        gapsShown_ = !gaps.empty();
        ShowWindow(gaps_, gapsShown_ ? SW_SHOW : SW_HIDE);
        layout();
    }
    if (history_) {
        SendMessageW(progress_, PBM_SETPOS, history_->done(), 0);
        const bool more = !history_->finished();
        ShowWindow(progress_, more ? SW_SHOW : SW_HIDE);
        ShowWindow(cancel_, more ? SW_SHOW : SW_HIDE);
    }
    // The exports take what is loaded: once the loading is over.
    EnableWindow(exportPng_, !loading());
    EnableWindow(exportCsv_, !loading());
    const RECT area = chartArea();
    InvalidateRect(hwnd(), &area, TRUE);
    UpdateWindow(hwnd());
}

void TChartWindow::loadStep() {
    if (loading()) history_->loadNext(); // one request; its failure is the month's gap
    // Tested again because the request just made may have been the last. The timer stops before
    // showState(), which then hides the progress bar and enables the exports.
    if (!loading()) KillTimer(hwnd(), kLoadTimer);
    showState();
}

void TChartWindow::paint() {
    const ui::PaintDc paintDc(hwnd());
    painter_.paint(paintDc.dc(), chart(), kind(), chartArea());
}

void TChartWindow::onMouseMove(POINT at) {
    const int i = TChartPainter::pointAt(geometry(), at);
    // Moves within one category leave the tip alone; it is refreshed when the pointer reaches
    // another point or leaves them all (-1).
    if (i == hovered_) return;
    hovered_ = i;
    tips_.refresh();
}

void TChartWindow::showModal() {
    RECT area{};
    // Without an owner, or when its rectangle cannot be read, the window is centred on the work
    // area instead.
    if (!owner_ || !GetWindowRect(owner_, &area)) SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    RECT frame;
    GetWindowRect(hwnd(), &frame);
    const int w = frame.right - frame.left, h = frame.bottom - frame.top;
    // Centres on the midpoint of the area: an owner from 100 to 1300 and a width of 900 give a
    // left edge of 250.
    SetWindowPos(hwnd(), nullptr, (area.left + area.right - w) / 2, (area.top + area.bottom - h) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Loading starts here and not in the constructor, so its steps run inside the modal loop,
    // where the user can cancel them.
    if (loading()) SetTimer(hwnd(), kLoadTimer, USER_TIMER_MINIMUM, nullptr);
    ui::runModal(hwnd(), owner_, [this](MSG& msg) {
        // The key message goes to the control with the focus, not to this window, so Esc is looked
        // for here, for the window and its children alike. alive() comes first because the handle
        // may already be gone.
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE && alive() &&
            (msg.hwnd == hwnd() || IsChild(hwnd(), msg.hwnd))) {
            close();
            return true;
        }
        return false;
    });
}

void TChartWindow::close() {
    // Esc, the button and WM_CLOSE all end here; a call after the window is gone does nothing.
    if (!alive()) return;
    if (history_ && !history_->finished()) history_->cancel(); // nothing more is sent
    // The owner is released before the window goes, since a window that is still disabled cannot
    // take the activation back.
    ui::releaseModalOwner(owner_);
    DestroyWindow(hwnd());
}

void TChartWindow::exportTo(std::string_view fileType, std::string_view suffix, bool image) {
    const std::string name = chart().fileStem + "." + std::string(suffix);
    const std::string folder = report::documentsFolder();
    // The suffix is joined to the chart's file stem, so "vendas" and "png" propose "vendas.png",
    // inside the documents folder when one is known and as a bare name otherwise.
    const report::FileDialogRequest request{.title = std::string(image ? kExportPng : kExportCsv),
                                            .proposedPath = folder.empty() ? name : folder + "\\" + name,
                                            .filter = std::string(fileType),
                                            .suffix = std::string(suffix)};
    const std::string path = report::askSaveFileName(hwnd(), request);
    // An empty path means no file was chosen, and nothing is written.
    if (path.empty()) return;
    ui::runGuarded(hwnd(), [&] {
        if (image)
            exportChartPng(chart(), kind(), path);
        else
            exportChartCsv(chart(), path);
    });
}

void TChartWindow::exportImage() {
    exportTo(kPngFileType, "png", true);
}

void TChartWindow::exportValues() {
    exportTo(kCsvFileType, "csv", false);
}

LRESULT TChartWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        paint();
        return 0;
    case WM_SIZE:
        layout();
        return 0;
    case WM_MOUSEMOVE:
        onMouseMove(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        break;
    case WM_NOTIFY: {
        const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
        if (header.hwndFrom == tips_.hwnd() && header.code == TTN_GETDISPINFOW) {
            auto& info = *reinterpret_cast<NMTTDISPINFOW*>(lParam);
            POINT at;
            // The notification carries no position, so the hovered point is found from the
            // cursor's place at this moment.
            GetCursorPos(&at);
            ScreenToClient(hwnd(), &at);
            // The text is kept in a member because the tool tip reads it through the pointer after
            // this handler has returned; a local string would be gone by then.
            tipText_ = ui::wide(toolTipAt(at));
            info.lpszText = tipText_.data();
            return 0;
        }
        break;
    }
    case WM_TIMER:
        if (wParam != kLoadTimer) break;
        // An exception must not escape through the system's message dispatch, so it is caught and
        // reported here.
        ui::runGuarded(hwnd(), [this] { loadStep(); });
        return 0;
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED) {
            switch (LOWORD(wParam)) {
            case kCancel:
                // The history is cancelled and the timer stopped before showState(), so the
                // controls show the loading as over.
                if (history_) history_->cancel();
                KillTimer(hwnd(), kLoadTimer);
                showState();
                return 0;
            case kExportPngId:
                exportImage();
                return 0;
            case kExportCsvId:
                exportValues();
                return 0;
            case kCloseId:
                close();
                return 0;
            }
        }
        break;
    case WM_CLOSE:
        // Default handling would destroy the window without cancelling the history or releasing
        // the owner.
        close();
        return 0;
    }
    return defaultHandling(message, wParam, lParam);
}

} // namespace sorvane

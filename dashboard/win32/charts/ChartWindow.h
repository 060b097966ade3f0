#pragma once
// The window of a figure's chart on Windows: modal over the dashboard's top-level window, the
// chart drawn by the chart painter, a tool tip on each point (its value, or why there is
// none), the points without a value listed with their reasons under the chart (the list shown
// only while there is one, the chart taking its room otherwise), and "Exportar PNG", "Exportar
// CSV" and "Fechar". The 13-month evolution loads while the window shows: one month per tick
// of a timer of the window, so the window repaints and "Cancelar" works between two requests,
// with a progress bar until the last month.
#include <memory>
#include <string>

#include "dashboard/model/ChartData.h"
#include "dashboard/model/FigureHistory.h"
#include "dashboard/win32/charts/ChartPainter.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/ToolTips.h"
#include "platform/ui/Win32Window.h"

namespace sorvane {

class TChartWindow : public ui::Win32Window {
public:
    // The evolution of a figure, loaded month by month once the window shows.
    TChartWindow(HWND owner, std::unique_ptr<FigureHistory> history);
    // A chart already complete (the eight stores, from the loaded answer).
    TChartWindow(HWND owner, ChartData chart);
    ~TChartWindow() override;

    // Shows the window modally, centred over its owner; returns once it is closed and gone.
    void showModal();

    // ---- State, for the opener and for tests --------------------------------------------
    const ChartData& chart() const;
    ChartKind kind() const { return history_ ? ChartKind::Line : ChartKind::Bars; }
    bool loading() const { return history_ && !history_->finished(); }
    const FigureHistory* history() const { return history_.get(); }
    HWND progressBar() const { return progress_; }
    HWND cancelButton() const { return cancel_; }
    HWND exportPngButton() const { return exportPng_; }
    HWND exportCsvButton() const { return exportCsv_; }
    // The line beside the progress bar: the loading's progress, then what failed.
    std::string summary() const;
    // The list under the chart: one line per point without a value, with its reason.
    std::string gapList() const;
    HWND gapListBox() const { return gaps_; }
    // The tool tip of the point under a client point ("" when none).
    std::string toolTipAt(POINT client) const;
    // Where the chart's points stand now, in client coordinates.
    ChartGeometry geometry() const;

    // "Exportar PNG" / "Exportar CSV": ask where, proposing the chart's name, and write.
    void exportImage();
    void exportValues();

protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    TChartWindow(HWND owner, std::unique_ptr<FigureHistory> history, ChartData chart);
    void createControls();
    void layout();
    RECT chartArea() const;
    void paint();
    void loadStep();
    void showState();
    void onMouseMove(POINT at);
    void close();
    void exportTo(std::string_view fileType, std::string_view suffix, bool image);

    HWND owner_;
    std::unique_ptr<FigureHistory> history_;
    ChartData stores_; // the chart when there is no history
    TChartPainter painter_;
    ui::Font font_;
    HWND progress_ = nullptr, cancel_ = nullptr, summary_ = nullptr, gaps_ = nullptr;
    HWND exportPng_ = nullptr, exportCsv_ = nullptr, close_ = nullptr;
    ui::ToolTips tips_;      // one tool over the chart, its text the hovered point's
    bool gapsShown_ = false; // the gap list is on screen (a point has no value)
    int hovered_ = -1;       // the point under the pointer
    std::wstring tipText_;   // kept for the tool tip's callback
};

} // namespace sorvane

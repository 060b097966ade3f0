#pragma once
// The window of a figure's chart, owned by the dashboard window (it closes with it) and freed
// when closed. The evolution window loads its 13 months one request at a time from the event
// loop, with a progress bar and "Cancelar", drawing each month as it arrives; the store window
// shows the eight stores at once. Both export the chart as a PNG picture and its values as CSV,
// through the save dialog and the whole-file write of the other exports.
#include <QWidget>

#include <memory>

#include "dashboard/model/ChartData.h"
#include "dashboard/model/FigureHistory.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace sorvane {

class DashboardModel;
class TChartCanvas;

class TChartWindow : public QWidget {
    Q_OBJECT
public:
    // The evolution of panel row `panelRow` for the dashboard's store and calculation date;
    // the loading starts once the event loop runs.
    static TChartWindow* openEvolution(QWidget* dashboard, DashboardModel& model, int panelRow);
    // The figure for the eight stores from the dashboard's loaded answer.
    static TChartWindow* openStoreComparison(QWidget* dashboard, DashboardModel& model, int panelRow);
    ~TChartWindow() override;

    TChartCanvas& canvas() const { return *canvas_; }
    const ChartData& chart() const;
    // Null for the store window.
    const FigureHistory* history() const { return history_.get(); }

    // The two exports to a path (what the buttons do once a name is chosen); throw
    // report::ExportError with the reason.
    void exportPng(const std::string& utf8Path) const;
    void exportCsv(const std::string& utf8Path) const;

    // Stops the evolution's loading (what "Cancelar" does).
    void cancelLoading();

private:
    TChartWindow(QWidget* dashboard, std::unique_ptr<FigureHistory> history, const ChartData& chart);
    void loadNextMonth();
    void showProgress();
    void askAndExport(bool png);

    std::unique_ptr<FigureHistory> history_;
    ChartData fixed_; // the store window's chart
    TChartCanvas* canvas_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QLabel* summary_ = nullptr;
    QPushButton* exportPng_ = nullptr;
    QPushButton* exportCsv_ = nullptr;
};

} // namespace sorvane

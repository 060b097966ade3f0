#pragma once
// A panel figure of one store over the 13 months up to the calculation date: the last day of
// each of the 12 months before the calculation month, then the calculation date itself (the
// day the panel shows, which has an answer; its month's last day may lie in the future).
// One balance request per month through the dashboard's connection, asked one at a time by
// the window's event loop (loadNext), so the window stays responsive and can cancel between
// two requests. Each month's outcome is kept for the chart's life: a value, or a gap with its
// reason in Portuguese (a request that failed, an answer without the store, a value that does
// not convert) — never a zero.
#include <array>
#include <string>

#include "client/Velmora.Connection.h"
#include "dashboard/model/BalanceView.h"
#include "dashboard/model/ChartData.h"
#include "dashboard/model/StoreComparison.h"

namespace sorvane {

inline constexpr int kHistoryMonths = 13;

// The 13 days in time order; the last one is `calculation`.
std::array<Date, kHistoryMonths> historyDays(Date calculation);

class FigureHistory {
public:
    // Nothing is sent yet. `connection` (not owned) must outlive the history.
    FigureHistory(TVelmoraConnection& connection, int panelRow, int storePosition, Date calculation);
    FigureHistory(const FigureHistory&) = delete;
    FigureHistory& operator=(const FigureHistory&) = delete;

    int panelRow() const { return panelRow_; }
    int store() const { return store_; }
    Date calculation() const { return calculation_; }

    int total() const { return kHistoryMonths; }
    // Months asked for so far (answered or failed).
    int done() const { return done_; }
    bool cancelled() const { return cancelled_; }
    // Every month asked for, or the loading cancelled: nothing more will be sent.
    bool finished() const { return cancelled_ || done_ == kHistoryMonths; }
    // "Carregando 4 de 13 meses..." while loading; empty once finished.
    std::string progressText() const;
    // After the loading: how many months have no value ("2 de 13 meses sem valor"), and
    // "Carregamento cancelado" when cancelled; empty when every month has its value.
    std::string summaryText() const;

    // Sends the next month's request and keeps its outcome. Returns true while months remain
    // to be asked for. Errors of the answer are the month's gap, never raised.
    bool loadNext();
    // Stops the loading: months not asked for become gaps "Carregamento cancelado"; the months
    // already loaded keep their values.
    void cancel();

    // The 13 points in time order, at any moment (months not asked for yet are pending).
    const ChartData& chart() const { return chart_; }

private:
    void keep(int month, StoreFigure figure);

    TVelmoraConnection* connection_;
    int panelRow_;
    int store_;
    Date calculation_;
    std::array<Date, kHistoryMonths> days_;
    BalanceView view_; // the month being loaded; emptied and refilled for each month
    ChartData chart_;
    int done_ = 0;
    bool cancelled_ = false;
};

} // namespace sorvane

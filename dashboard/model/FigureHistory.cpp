/*
 * Fills a chart of monthly points, one request per call. The constructor fixes the days and
 * creates a waiting point for each; loadNext fills the point at done_ and then advances it, so
 * done_ is both the count of months asked for and the index of the next one. A failed request does
 * not stop the sequence, while cancel ends it and turns the points from done_ onwards into gaps.
 * The progress and summary texts are derived from that same state.
 */
#include "dashboard/model/FigureHistory.h"

#include <exception>

#include "dashboard/model/PanelTable.h"
#include "report/model/PrintCommand.h"
#include "shell/StoreTable.h"

namespace sorvane {

namespace {
constexpr std::string_view kCancelled = "Carregamento cancelado";
constexpr std::string_view kWaiting = "Aguardando...";
} // namespace

std::array<Date, kHistoryMonths> historyDays(Date calculation) {
    using namespace std::chrono;
    std::array<Date, kHistoryMonths> days{};
    const year_month calculationMonth = calculation.year() / calculation.month();
    for (int i = 0; i < kHistoryMonths - 1; ++i) {
        // For 15 March 2024, i = 0 gives March 2023 and i = 11 gives February 2024. Whole months
        // are subtracted first and the last day is taken afterwards, so February becomes the 29th
        // with no day overflow.
        const year_month m = calculationMonth - months(kHistoryMonths - 1 - i);
        days[std::size_t(i)] = Date(m / last);
    }
    days[kHistoryMonths - 1] = calculation;
    return days;
}

FigureHistory::FigureHistory(TVelmoraConnection& connection, int panelRow, int storePosition,
                             Date calculation)
    : connection_(&connection), panelRow_(panelRow), store_(storePosition), calculation_(calculation),
      days_(historyDays(calculation)), view_(connection) {
    const std::string code = storeCodeAt(store_);
    chart_.categoryTitle = "Mês";
    chart_.title = figureTitle(panelRow_) + " - " + storeCaptionAt(store_);
    chart_.fileStem =
        report::fileNameSafe("Evolução - " + std::string(panelRows()[std::size_t(panelRow_)].caption) +
                             " - " + code + ' ' + fileNameDay(calculation_));
    for (const Date day : days_) {
        ChartPoint point;
        point.label = monthLabel(day);
        point.dayText = formatShortDate(day);
        point.reason = std::string(kWaiting);
        chart_.points.push_back(std::move(point));
    }
}

std::string FigureHistory::progressText() const {
    if (finished()) return {};
    return "Carregando " + std::to_string(done_ + 1) + " de " + std::to_string(kHistoryMonths) + " meses...";
}

std::string FigureHistory::summaryText() const {
    if (cancelled_) return std::string(kCancelled);
    int gaps = 0;
    for (const ChartPoint& p : chart_.points)
        if (p.state == PointState::Gap) ++gaps;
    if (gaps == 0) return {};
    return std::to_string(gaps) + " de " + std::to_string(kHistoryMonths) + " meses sem valor";
}

bool FigureHistory::loadNext() {
    if (finished()) return false;
    const int month = done_;
    const Date day = days_[std::size_t(month)];
    const std::string_view field = panelRows()[std::size_t(panelRow_)].field;
    std::string failure;
    try {
        view_.load(day);
        // A request can fail without raising, so the connection's last error is read here as well
        // as in the catch below.
        const TDB* layer = connection_->FDB();
        if (layer) failure = layer->LastError();
    } catch (const std::exception& e) {
        // A malformed answer keeps the records read before the faulty one: the store's own
        // record may be among them.
        failure = e.what();
    }
    StoreFigure figure = storeFigure(view_, store_, field, day);
    // A value that was found wins over a recorded failure; the request's own error replaces the
    // reason from storeFigure only when there is no value.
    if (!figure.value && !failure.empty()) figure.reason = failure;
    keep(month, std::move(figure));
    view_.emptyTable(); // the outcome is kept; the rows are not needed any longer
    ++done_;
    return !finished();
}

void FigureHistory::keep(int month, StoreFigure figure) {
    ChartPoint& point = chart_.points[std::size_t(month)];
    point.state = figure.value ? PointState::Value : PointState::Gap;
    point.value = figure.value;
    point.reason = std::move(figure.reason);
}

void FigureHistory::cancel() {
    if (finished()) return;
    cancelled_ = true;
    // With 4 months asked for, points 4 to 12 become gaps and points 0 to 3 stay as loaded.
    for (int month = done_; month < kHistoryMonths; ++month) {
        ChartPoint& point = chart_.points[std::size_t(month)];
        point.state = PointState::Gap;
        point.reason = std::string(kCancelled);
    }
}

} // namespace sorvane

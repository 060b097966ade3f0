/*
 * Turns one panel row into a chart with a point per store, read from balance views already in
 * memory. The model overload picks the views, dates and failure text and hands them to the other
 * overload, which looks up each store through storeFigure and subtracts when a comparison view is
 * given. A store without a figure still gets its point, as a gap carrying the reason.
 */
#include "dashboard/model/StoreComparison.h"

#include "dashboard/model/DashboardModel.h"
#include "dashboard/model/PanelTable.h"
#include "report/model/PrintCommand.h"
#include "shell/StoreTable.h"

namespace sorvane {

StoreFigure storeFigure(const TMemTable& view, int storePosition, std::string_view field, Date day) {
    const std::string code = storeCodeAt(storePosition);
    const std::string caption = storeCaptionAt(storePosition);
    const int cd = view.findFieldIndex("cd");
    const int column = view.findFieldIndex(field);
    if (cd >= 0 && column >= 0) {
        // The first record with the store's code decides, even when its figure is null; a later
        // duplicate is not consulted.
        for (int row = 0; row < view.storedRowCount(); ++row) {
            if (view.textViewAt(row, cd) != code) continue;
            // Null is kept apart from zero, so the store becomes a gap instead of a bar of height
            // 0.
            if (view.isNullAt(row, column))
                return {std::nullopt,
                        "Valor ausente no registro da loja " + caption + " de " + formatShortDate(day)};
            return {view.floatAt(row, column), {}};
        }
    }
    return {std::nullopt, "Sem registro da loja " + caption + " na resposta de " + formatShortDate(day)};
}

ChartData compareStores(int panelRow, const TMemTable& calculation, Date calculationDay,
                        const TMemTable* comparison, Date comparisonDay, std::string_view loadFailure) {
    const PanelRow& row = panelRows()[std::size_t(panelRow)];
    ChartData chart;
    chart.categoryTitle = "Loja";
    const std::string period = comparison
                                   ? formatShortDate(comparisonDay) + " a " + formatShortDate(calculationDay)
                                   : formatShortDate(calculationDay);
    chart.title = figureTitle(panelRow) + (comparison ? " - variação de " : " - ") + period;
    chart.fileStem = report::fileNameSafe("Comparar lojas - " + std::string(row.caption) + ' ' +
                                          (comparison ? fileNameDay(comparisonDay) + " a " : std::string()) +
                                          fileNameDay(calculationDay));
    // Without an answer every store lacks its record: the refresh's own cause says why.
    const auto figureIn = [&](const TMemTable& view, int store, Date day) {
        // The failure text applies only to a view with no rows at all; once rows exist, a store's
        // gap is explained by its own lookup.
        if (view.storedRowCount() == 0 && !loadFailure.empty())
            return StoreFigure{std::nullopt, std::string(loadFailure)};
        return storeFigure(view, store, row.field, day);
    };
    for (int store = 0; store < kStoreCount; ++store) {
        ChartPoint point;
        point.label = storeCaptionAt(store);
        point.dayText = period;
        StoreFigure figure = figureIn(calculation, store, calculationDay);
        // The comparison day is read only when the calculation day has a value, so if both lack
        // one the calculation day's reason is shown. With 120 now and 150 before the bar is -30;
        // if only the earlier figure is missing, its reason replaces the value.
        if (figure.value && comparison) {
            const StoreFigure before = figureIn(*comparison, store, comparisonDay);
            figure = before.value ? StoreFigure{*figure.value - *before.value, {}} : before;
        }
        point.state = figure.value ? PointState::Value : PointState::Gap;
        point.value = figure.value;
        point.reason = std::move(figure.reason);
        chart.points.push_back(std::move(point));
    }
    return chart;
}

ChartData compareStores(DashboardModel& model, int panelRow) {
    const DashboardInputs& in = model.inputs();
    return compareStores(panelRow, model.rvBalancete(), in.calculation,
                         in.comparing ? &model.rvBalancete2() : nullptr, in.comparison, model.refreshError());
}

} // namespace sorvane

/*
 * Pairs the texts and colours on show with the report objects that print them. One walk over the
 * panel table keeps the output in row order, each percentage right after its figure.
 */
#include "dashboard/model/PrintFigures.h"

namespace sorvane {

report::PrintInput printInput(const PanelFigures& shown, std::string storeCode,
                              const DashboardInputs& inputs) {
    report::PrintInput in;
    const auto fill = [&](std::string_view object, const LabelText& label, bool keepDesignColour) {
        in.figures.push_back(report::FigureFill{
            std::string(object), label.text, report::Colour(label.colour.r, label.colour.g, label.colour.b),
            keepDesignColour});
    };
    const auto rows = panelRows();
    // Percentages are stored only for rows that have one, so this index advances apart from the
    // row index: the second such row reads entry 1 wherever it stands.
    std::size_t percentage = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        fill(rows[i].reportObject, shown.figures[i], rows[i].reportKeepsColour);
        if (rows[i].hasPercentage())
            fill(rows[i].percentReportObject, shown.percentages.at(percentage++), rows[i].reportKeepsColour);
    }
    in.calculationStamp = shown.stamp;
    in.storeCode = std::move(storeCode);
    in.calculationDate = inputs.calculation;
    in.comparisonDate = inputs.comparison;
    in.comparative = inputs.comparing;
    return in;
}

} // namespace sorvane

#pragma once
// The drawing of a figure's chart (dashboard/model/ChartData) with Qt Charts: the evolution as
// a line broken at every month without a value, the stores as bars; every value labelled in
// the panel's Brazilian pattern (the value axis too), a month or store without a value marked
// "sem valor" and never drawn as a zero, and a tool tip on each point with its value or the
// reason of its gap.
#include <QChartView>
#include <QString>
#include <QStringList>

#include <vector>

#include "dashboard/model/ChartData.h"

class QGraphicsSimpleTextItem;

namespace sorvane {

enum class ChartStyle { Line, Bars };

class TChartCanvas : public QChartView {
    Q_OBJECT
public:
    TChartCanvas(ChartStyle style, QWidget* parent = nullptr);

    // Draws `chart` anew (series, axes, labels); called again as points arrive.
    void showChart(const ChartData& chart);
    const ChartData& shownChart() const { return chart_; }
    // The texts written at the points, in point order ("" where a point is still pending).
    QStringList pointLabels() const;
    // The tool tip of a point: its value, or why it has none.
    QString toolTipOf(int index) const;
    // The value axis' labels, bottom to top.
    QStringList valueAxisLabels() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void drawLine(const ValueScale& scale);
    void drawBars(const ValueScale& scale);
    void addAxes(const ValueScale& scale);
    void placeLabels();
    void showToolTip(int index, bool shown);

    ChartStyle style_;
    ChartData chart_;
    // One text per point, placed at its point whenever the plot area moves.
    std::vector<QGraphicsSimpleTextItem*> labels_;
    std::vector<QPointF> anchors_; // value coordinates the labels stand at
};

} // namespace sorvane

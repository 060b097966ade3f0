/*
 * Turns a ChartData into Qt Charts series, axes and hand-placed text labels. showChart discards
 * the previous drawing, lets drawLine or drawBars build the series for the style, and addAxes ties
 * those series to a category axis and a value axis. In both styles point i sits at x = i, so one
 * index links a point, its label, its anchor and its tool tip. labels_ and anchors_ run in
 * parallel, and placeLabels maps the anchors to pixels again when the layout changes.
 */
#include "dashboard/qt/charts/ChartCanvas.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QCursor>
#include <QGraphicsSimpleTextItem>
#include <QLineSeries>
#include <QScatterSeries>
#include <QToolTip>

#include <cmath>

#include "dashboard/model/DashboardTexts.h"
#include "dashboard/model/PanelTable.h"

namespace sorvane {

namespace {

// The size is passed explicitly because a string_view need not end in a zero byte.
QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

const QColor kLineColour(0, 120, 179); // the panel's total blue
const QColor kBarColour(0, 120, 179);
const QColor kNegativeColour(200, 30, 30);
const QColor kGapColour(150, 150, 150);

// The state and the optional must agree before a point counts as a value; the drawing code
// dereferences p.value only after this test.
bool hasValue(const ChartPoint& p) {
    return p.state == PointState::Value && p.value;
}

} // namespace

TChartCanvas::TChartCanvas(ChartStyle style, QWidget* parent) : QChartView(parent), style_(style) {
    setObjectName(QStringLiteral("chartView"));
    setRenderHint(QPainter::Antialiasing);
    QChart* c = chart();
    // showChart rebuilds the whole drawing for each new state of the data, so an animation would
    // start over every time.
    c->setAnimationOptions(QChart::NoAnimation);
    c->legend()->hide();
    c->setBackgroundRoundness(0);
    QFont title = c->titleFont();
    title.setBold(true);
    title.setPointSize(11);
    c->setTitleFont(title);
    // The labels are plain graphics items outside any series, so Qt Charts does not move them;
    // when axis texts or a title change the plot area, they have to be placed again.
    connect(c, &QChart::plotAreaChanged, this, [this] { placeLabels(); });
}

void TChartCanvas::showChart(const ChartData& next) {
    chart_ = next;
    QChart* c = chart();
    // The series go first: while the chart has none, placeLabels returns at once, so a plot area
    // change during the clean-up cannot reach labels that are being deleted.
    c->removeAllSeries();
    for (QAbstractAxis* axis : c->axes()) {
        c->removeAxis(axis); // the chart gives the axis back to us
        delete axis;
    }
    // As child items of the chart the old labels would otherwise stay on it until the chart is
    // destroyed.
    for (QGraphicsSimpleTextItem* l : labels_)
        delete l;
    labels_.clear();
    anchors_.clear();
    c->setTitle(qs(chart_.title));

    const ValueScale scale = valueScale(chart_, style_ == ChartStyle::Bars);
    if (style_ == ChartStyle::Line)
        drawLine(scale);
    else
        drawBars(scale);

    // The labels: each value in the panel's pattern, "sem valor" for a gap, nothing while pending.
    QFont small = font();
    small.setPointSize(8);
    for (std::size_t i = 0; i < chart_.points.size(); ++i) {
        const ChartPoint& p = chart_.points[i];
        auto* label = new QGraphicsSimpleTextItem(c);
        label->setFont(small);
        if (hasValue(p)) {
            label->setText(qs(chartValueText(*p.value)));
            // Red needs both a negative value and a minus sign in the text, so a negative value
            // whose text shows no minus stays black.
            label->setBrush(*p.value < 0 && label->text().startsWith('-') ? kNegativeColour
                                                                          : QColor(Qt::black));
            // The anchor is stored before its label, so anchors_ is never shorter than labels_ and
            // placeLabels can index it by label.
            anchors_.emplace_back(double(i), *p.value);
        } else {
            label->setText(p.state == PointState::Gap ? qs(kGapLabel) : QString());
            label->setBrush(kGapColour);
            // Without a value the text stands at the zero line for bars and at the axis' floor for
            // a line. A pending point gets an empty label here too, which keeps one label per
            // point.
            anchors_.emplace_back(double(i), style_ == ChartStyle::Bars ? 0.0 : scale.min);
        }
        label->setZValue(10);
        labels_.push_back(label);
    }
    placeLabels();
}

void TChartCanvas::drawLine(const ValueScale& scale) {
    QChart* c = chart();
    // One line per run of months with values: a month without one breaks the line.
    QLineSeries* run = nullptr;
    auto* values = new QScatterSeries;
    values->setObjectName(QStringLiteral("Valores"));
    values->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    values->setMarkerSize(8);
    values->setColor(kLineColour);
    values->setBorderColor(kLineColour);
    auto* gaps = new QScatterSeries;
    gaps->setObjectName(QStringLiteral("SemValor"));
    gaps->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    gaps->setMarkerSize(9);
    gaps->setColor(Qt::white);
    gaps->setBorderColor(kGapColour);
    for (std::size_t i = 0; i < chart_.points.size(); ++i) {
        const ChartPoint& p = chart_.points[i];
        if (!hasValue(p)) {
            // Dropping the pointer ends the run; the chart already owns that series. With values
            // at 0, 1 and 3 and a gap at 2, one line joins 0 and 1, a second holds 3 alone, and
            // the gap mark stands at x = 2. A pending month breaks the line as well, but gets no
            // mark.
            run = nullptr;
            // A gap is marked on the axis' floor, apart from every value.
            if (p.state == PointState::Gap) gaps->append(double(i), scale.min);
            continue;
        }
        if (!run) {
            run = new QLineSeries;
            run->setObjectName(QStringLiteral("Linha"));
            QPen pen(kLineColour);
            pen.setWidth(2);
            run->setPen(pen);
            c->addSeries(run);
        }
        run->append(double(i), *p.value);
        // The circles repeat the line's points, because a run of one month has no segment to draw
        // and would otherwise be invisible.
        values->append(double(i), *p.value);
    }
    // Both series are added even when empty, so addAxes and placeLabels have a series to work with
    // before the first month has a value.
    c->addSeries(values);
    c->addSeries(gaps);
    // A point's x is its index, so rounding the hovered x gives the index back.
    const auto hover = [this](const QPointF& at, bool shown) {
        showToolTip(int(std::lround(at.x())), shown);
    };
    connect(values, &QScatterSeries::hovered, this, hover);
    connect(gaps, &QScatterSeries::hovered, this, hover);
    addAxes(scale);
}

void TChartCanvas::drawBars(const ValueScale& scale) {
    QChart* c = chart();
    auto* set = new QBarSet(QStringLiteral("Valor"));
    set->setColor(kBarColour);
    set->setBorderColor(kBarColour.darker(120));
    for (const ChartPoint& p : chart_.points)
        *set << (hasValue(p) ? *p.value : 0.0); // a gap has no bar; its label says "sem valor"
    auto* series = new QBarSeries;
    series->setObjectName(QStringLiteral("Barras"));
    series->append(set);
    series->setBarWidth(0.6);
    c->addSeries(series);
    connect(set, &QBarSet::hovered, this, [this](bool shown, int index) { showToolTip(index, shown); });
    addAxes(scale);
}

// Call it after the series are in the chart, since it attaches those it finds there. The axes in
// turn must be added to the chart before a series can be attached to them.
void TChartCanvas::addAxes(const ValueScale& scale) {
    QChart* c = chart();
    auto* categories = new QBarCategoryAxis;
    categories->setObjectName(QStringLiteral("eixoCategorias"));
    // QBarCategoryAxis skips a label it already holds, so the points' labels must differ; a
    // skipped one would shift the later categories away from their points.
    for (const ChartPoint& p : chart_.points)
        categories->append(qs(p.label));
    categories->setTitleText(qs(chart_.categoryTitle));
    // Thirteen months side by side: a size at which "set/2019" stays whole.
    QFont small = categories->labelsFont();
    small.setPointSize(8);
    categories->setLabelsFont(small);
    c->addAxis(categories, Qt::AlignBottom);

    // Values labelled as the panel writes them: a label at each tick, from the axis' floor up.
    auto* values = new QCategoryAxis;
    values->setObjectName(QStringLiteral("eixoValores"));
    values->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    values->setRange(scale.min, scale.max);
    values->setStartValue(scale.min);
    // Each tick closes a category, and its label stands on that end value. QCategoryAxis ignores a
    // repeated label or an end value that does not rise, so the ticks must ascend and differ in
    // their text.
    for (const double tick : scale.ticks)
        values->append(qs(chartValueText(tick)), tick);
    c->addAxis(values, Qt::AlignLeft);
    for (QAbstractSeries* s : c->series()) {
        s->attachAxis(categories);
        s->attachAxis(values);
    }
}

void TChartCanvas::placeLabels() {
    QChart* c = chart();
    if (c->series().isEmpty()) return;
    // Any series serves as reference, since they share the same two axes.
    QAbstractSeries* reference = c->series().back();
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        QGraphicsSimpleTextItem* label = labels_[i];
        const QPointF at = c->mapToPosition(anchors_[i], reference);
        const QRectF box = label->boundingRect();
        // Above the point (below a negative bar's end), centred on its category.
        const bool below = style_ == ChartStyle::Bars && anchors_[i].y() < 0;
        // Pixel y grows downwards. For a point at (100, 50) and a text 40 wide and 12 high, the
        // label goes to (80, 34), or to (80, 53) under a negative bar.
        label->setPos(at.x() - box.width() / 2, below ? at.y() + 3 : at.y() - box.height() - 4);
    }
}

void TChartCanvas::resizeEvent(QResizeEvent* event) {
    // The base class lays out the chart first; placing the labels before that would use the old
    // geometry.
    QChartView::resizeEvent(event);
    placeLabels();
}

QStringList TChartCanvas::pointLabels() const {
    QStringList out;
    for (const QGraphicsSimpleTextItem* l : labels_)
        out << l->text();
    return out;
}

QString TChartCanvas::toolTipOf(int index) const {
    // An index outside the points gives an empty text, for which QToolTip shows nothing.
    if (index < 0 || index >= int(chart_.points.size())) return {};
    return qs(pointToolTip(chart_.points[std::size_t(index)]));
}

QStringList TChartCanvas::valueAxisLabels() const {
    // The list is empty until the first showChart, as the constructor adds no axes.
    for (QAbstractAxis* axis : chart()->axes(Qt::Vertical))
        if (auto* values = qobject_cast<QCategoryAxis*>(axis)) return values->categoriesLabels();
    return {};
}

void TChartCanvas::showToolTip(int index, bool shown) {
    if (!shown) {
        QToolTip::hideText();
        return;
    }
    QToolTip::showText(QCursor::pos(), toolTipOf(index), this);
}

} // namespace sorvane

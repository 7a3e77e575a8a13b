/*
 * Builds a Qt Charts chart from ChartData. It has a category axis with the data's categories at
 * the bottom, a value axis on the left, and either one bar series with a bar set per data series
 * or one line series per data series. The value range always includes zero and is widened when
 * flat, then rounded with applyNiceNumbers. The chart is returned new, and the axes and series
 * added to it become its children.
 */
#include "templates/common/chart_figure.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>

namespace quorin {

namespace {
// Past this many categories the axis labels overlap whatever their angle.
constexpr int kMostLabelledCategories = 60;

QAbstractSeries* barSeries(const ChartData& data) {
  auto* series = new QBarSeries;
  for (const ChartSeries& s : data.series) {
    auto* set = new QBarSet(s.name);
    QList<qreal> values;
    values.reserve(qsizetype(s.values.size()));
    for (double v : s.values) values << v;
    set->append(values);
    series->append(set);
  }
  return series;
}

QList<QAbstractSeries*> lineSeries(const ChartData& data) {
  QList<QAbstractSeries*> all;
  for (const ChartSeries& s : data.series) {
    auto* series = new QLineSeries;
    series->setName(s.name);
    // Point markers are shown only for series shorter than 200 values.
    series->setPointsVisible(s.values.size() < 200);
    QList<QPointF> points;
    points.reserve(qsizetype(s.values.size()));
    // Point i sits at x = i, the position of the i-th category.
    for (size_t i = 0; i < s.values.size(); ++i) points << QPointF(qreal(i), s.values[i]);
    series->append(points);
    all << series;
  }
  return all;
}

// Both ends start at 0, so zero is always in range: values 5..9 give 0..9 and values -3..4 give
// -3..4. All-zero or flat data, such as 0..0, becomes 0..1 so the axis has a span.
std::pair<double, double> valueRange(const ChartData& data) {
  double low = 0, high = 0;
  for (const ChartSeries& s : data.series)
    for (double v : s.values) {
      low = std::min(low, v);
      high = std::max(high, v);
    }
  if (low == high) high = low + 1;
  return {low, high};
}
}  // namespace

QChart* makeChart(const ChartData& data, ChartKind kind, const QString& title) {
  auto* chart = new QChart;
  chart->setTitle(title);
  chart->setAnimationOptions(QChart::NoAnimation);
  // The legend appears only when there are at least two series.
  chart->legend()->setVisible(data.series.size() > 1);
  chart->legend()->setAlignment(Qt::AlignBottom);
  // With no data, the chart has only its title, with no axes and no series.
  if (data.empty()) return chart;

  auto* axisX = new QBarCategoryAxis;
  axisX->append(data.categories);
  axisX->setLabelsVisible(data.categories.size() <= kMostLabelledCategories);
  // Codes cut to "..." say nothing: many categories stand their labels upright instead.
  axisX->setTruncateLabels(false);
  // More than 8 categories turn the labels upright; more than 60 hide them.
  if (data.categories.size() > 8) axisX->setLabelsAngle(-90);
  auto* axisY = new QValueAxis;
  const auto [low, high] = valueRange(data);
  axisY->setRange(low, high);
  axisY->applyNiceNumbers();
  // %.10g prints up to 10 significant digits without fixed trailing zeros, so 2.5 shows as 2.5 and
  // 100 as 100.
  axisY->setLabelFormat(QStringLiteral("%.10g"));
  chart->addAxis(axisX, Qt::AlignBottom);
  chart->addAxis(axisY, Qt::AlignLeft);

  const QList<QAbstractSeries*> series =
      kind == ChartKind::Bars ? QList<QAbstractSeries*>{barSeries(data)} : lineSeries(data);
  for (QAbstractSeries* s : series) {
    chart->addSeries(s);
    s->attachAxis(axisX);
    s->attachAxis(axisY);
  }
  return chart;
}

}  // namespace quorin

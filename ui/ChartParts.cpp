/*
 * Small builders for the charts: axes, areas and lines come back as bare pointers, and the caller
 * puts them into a chart.
 */
#include "ui/ChartParts.h"

#include <QAreaSeries>
#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QPen>
#include <cmath>

namespace chart_parts {

QLogValueAxis* log_axis(const QString& title) {
  auto* axis = new QLogValueAxis;
  axis->setBase(10);
  axis->setLabelFormat(QStringLiteral("%g"));
  // -1 lets Qt choose the number of minor ticks from the base.
  axis->setMinorTickCount(-1);
  axis->setTitleText(title);
  return axis;
}

std::pair<double, double> decades(double low, double high) {
  // The negated tests also catch NaN. 3 to 250 gives 1 to 1000, and 10 to 10 is widened to 10 to
  // 100.
  if (!(low > 0)) low = 1;
  if (!(high > low)) high = low * 10;
  return {std::pow(10.0, std::floor(std::log10(low))), std::pow(10.0, std::ceil(std::log10(high)))};
}

void add_series(QChart* chart, const std::vector<QAbstractSeries*>& series,
                const std::vector<QAbstractAxis*>& axes) {
  for (QAbstractSeries* s : series) {
    // A series can take an axis only when both are in the same chart, so it is added first; the
    // axes must be there already.
    chart->addSeries(s);
    for (QAbstractAxis* axis : axes) s->attachAxis(axis);
  }
}

QAreaSeries* band(QLineSeries* upper, QLineSeries* lower) {
  auto* area = new QAreaSeries(upper, lower);
  upper->setParent(area);
  if (lower != nullptr) lower->setParent(area);
  return area;
}

QLineSeries* error_bar(double x, double low, double high, double cap, const QColor& colour) {
  auto* bar = new QLineSeries;
  // Along the lower cap, up the bar, along the upper cap.
  bar->append(x - cap / 2, low);
  bar->append(x + cap / 2, low);
  bar->append(x, low);
  bar->append(x, high);
  bar->append(x - cap / 2, high);
  bar->append(x + cap / 2, high);
  bar->setPen(QPen(colour, 1.5));
  return bar;
}

void hide_from_legend(QChart* chart, QAbstractSeries* series) {
  for (QLegendMarker* marker : chart->legend()->markers(series)) marker->setVisible(false);
}

}  // namespace chart_parts

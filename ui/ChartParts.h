#pragma once
// What the charts of the results window are drawn with: their colours, a
// log axis of whole decades, bands between two lines, error bars, and series
// added to a chart on its axes.

#include <QColor>
#include <QString>
#include <utility>
#include <vector>

class QAbstractAxis;
class QAbstractSeries;
class QAreaSeries;
class QChart;
class QLineSeries;
class QLogValueAxis;

namespace chart_parts {

inline const QColor kMeanColour(0, 0, 128);
inline const QColor kBandColour(0, 0, 160, 110);
inline const QColor kFitColour(200, 0, 0);
inline const QColor kBarColour(0, 128, 128, 140);
// The second quantity of a chart that shows two.
inline const QColor kSecondColour(170, 80, 0);
inline const QColor kSecondBandColour(200, 100, 0, 90);
inline const QColor kRangeColour(120, 120, 120, 45);
// Results of single runs beside merged ones.
inline const QColor kRunColour(130, 130, 130);

QLogValueAxis* log_axis(const QString& title);

// Powers of ten around [low, high], so that a log axis shows whole decades.
std::pair<double, double> decades(double low, double high);

void add_series(QChart* chart, const std::vector<QAbstractSeries*>& series,
                const std::vector<QAbstractAxis*>& axes);

// An area between two lines (or down to 0 without a lower one), which it owns.
QAreaSeries* band(QLineSeries* upper, QLineSeries* lower);

// A vertical error bar at x from low to high with caps `cap` wide, drawn as
// one line.
QLineSeries* error_bar(double x, double low, double high, double cap, const QColor& colour);

// Leaves the series out of the chart's legend (once it is in the chart).
void hide_from_legend(QChart* chart, QAbstractSeries* series);

}  // namespace chart_parts

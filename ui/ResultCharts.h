#pragma once
// The charts of the results window. Each draws one view of a run's results
// into a chart view of its own; the window lays them out, redraws every one
// whenever the results or the fit range change, and saves each as PNG and
// SVG. A new chart of a run is one more class derived from ResultChart,
// created in ResultsWindow::build_run_page; the charts of a sweep table
// derive from SweepChart (ui/SweepCharts.h).

#include <QString>
#include <QStringList>
#include <functional>

#include "results/ClusterWalkStats.h"
#include "results/ExponentSystematics.h"
#include "results/FitRange.h"
#include "results/LocalSlopes.h"
#include "results/RunResults.h"

class QChart;
class QChartView;
class QLogValueAxis;
class QValueAxis;
class QWidget;

// What a chart of a run draws from: the walks and what they give over the
// fit range, the local exponents, and the drift and extrapolation of the
// exponents as the run's summary.json has them.
struct ChartInput {
  const ClusterWalkStats& walks;
  const RunResults& results;
  FitRange range;
  const LocalSlopes& slopes;
  const ExponentSystematics& systematics;
};

// A chart the window shows and saves.
class SavedChart {
 public:
  virtual ~SavedChart() = default;
  SavedChart(const SavedChart&) = delete;
  SavedChart& operator=(const SavedChart&) = delete;

  // Owned by the widget it was created in.
  QChartView* view() const { return view_; }
  // The name of its saved images, without the extension.
  const QString& file_stem() const { return stem_; }

 protected:
  SavedChart(QChartView* view, QString stem) : view_(view), stem_(std::move(stem)) {}
  QChart* chart() const;

 private:
  QChartView* view_;
  QString stem_;
};

// A chart of one run's results.
class ResultChart : public SavedChart {
 public:
  virtual void draw(const ChartInput& input) = 0;

 protected:
  using SavedChart::SavedChart;
};

// S(k) or R2(k) on log-log axes: the mean over clusters with its error band,
// and the line fitted over the fit range. A drag across it chooses a range.
class WalkChart : public ResultChart {
 public:
  enum class Quantity { S, R2 };

  WalkChart(Quantity quantity, QWidget* parent);
  void draw(const ChartInput& input) override;

  // Called with the two steps (in either order) of a drag across the chart.
  std::function<void(double, double)> on_range_dragged;

 private:
  Quantity quantity_;
  QLogValueAxis* x_;
  QLogValueAxis* y_;
};

// The concentrations at which attempts percolated: a histogram with their
// mean and its error. Without any, no axes are drawn.
class ThresholdChart : public ResultChart {
 public:
  explicit ThresholdChart(QWidget* parent);
  void draw(const ChartInput& input) override;

 private:
  QValueAxis* x_;
  QValueAxis* y_;
};

// Saves what `view` shows as `stem`.png, at least 1600 pixels wide, and
// `stem`.svg with its texts laid out at the size they are drawn; returns the
// files written.
QStringList save_chart(QChartView& view, const QString& stem);

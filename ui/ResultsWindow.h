#pragma once
// The results window: S(k) and R2(k) on log-log axes with their error bands
// and the lines fitted over the fit range, the exponents d_s and d_w with their
// errors, and a histogram of the concentrations at which attempts percolated,
// with their mean and its error.
//
// It follows the main window's run while it goes on, reading the run's
// recorder at a steady rate, or shows the result files of an earlier run
// directory (the window's or the companion's) the same way. The fit range is
// set with two fields or by dragging across either of the two walk charts;
// following the run, it is also the range that run's summary uses. Each chart
// can be saved as PNG and SVG.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "results/ClusterWalkStats.h"
#include "results/FitRange.h"
#include "results/RunResults.h"

class QChart;
class QChartView;
class QLabel;
class QLogValueAxis;
class QSpinBox;
class QTimer;
class QValueAxis;
class RunRecorder;

class ResultsWindow : public QWidget {
 public:
  explicit ResultsWindow(RunRecorder& recorder, QWidget* parent = nullptr);

  // Follow the main window's run (what the window starts with).
  void show_live();
  // Show the files of an earlier run; false, with the reason in the window,
  // when the directory holds no run's results.
  bool load_directory(const QString& dir);
  bool showing_live() const { return live_; }

  // The steps over which the exponents are fitted.
  void set_fit_range(FitRange range);
  FitRange fit_range() const { return range_; }

  // Saves the three charts as results_S, results_R2 and results_threshold,
  // each .png and .svg, into dir; returns the files written.
  QStringList save_charts(const QString& dir);

  // What is shown.
  const RunResults& results() const { return results_; }
  QString exponents_text() const;
  QString threshold_text() const;
  QString status_text() const;

  // How often a followed run is read while it goes on.
  static constexpr int kRefreshMs = 500;

 private:
  void build();
  void poll();
  void take_live();
  void recompute();
  void draw_walk_chart(QChart* chart, QLogValueAxis* x, QLogValueAxis* y, bool R2);
  void draw_histogram();
  void range_fields_changed();
  void show_range_in_fields();

  RunRecorder& recorder_;
  bool live_ = true;
  std::uint64_t seen_version_ = ~std::uint64_t{0};
  ClusterWalkStats walks_;
  std::vector<double> concentrations_;
  FitRange range_;
  RunResults results_;
  bool filling_fields_ = false;

  QLabel* source_ = nullptr;
  QLabel* exponents_ = nullptr;
  QLabel* threshold_ = nullptr;
  QLabel* status_ = nullptr;
  QSpinBox* fit_from_ = nullptr;
  QSpinBox* fit_to_ = nullptr;
  QChart* S_chart_ = nullptr;
  QChart* R2_chart_ = nullptr;
  QChart* histogram_ = nullptr;
  QChartView* S_view_ = nullptr;
  QChartView* R2_view_ = nullptr;
  QChartView* histogram_view_ = nullptr;
  QLogValueAxis* S_x_ = nullptr;
  QLogValueAxis* S_y_ = nullptr;
  QLogValueAxis* R2_x_ = nullptr;
  QLogValueAxis* R2_y_ = nullptr;
  QValueAxis* c_x_ = nullptr;
  QValueAxis* c_y_ = nullptr;
  QTimer* timer_ = nullptr;
};

#pragma once
// The results window: S(k) and R2(k) on log-log axes with their error bands
// and the lines fitted over the fit range, the exponents d_s and d_w with their
// errors, and a histogram of the concentrations at which attempts percolated,
// with their mean and its error.
//
// It follows the main window's run while it goes on, reading the run's
// recorder at a steady rate, or shows the result files of an earlier run
// directory (the window's or the companion's) the same way; its header says
// which, where the files are, how the generator was seeded and how the run
// ended. The fit range is set with two fields or by dragging across either of
// the two walk charts, for the results shown; the window's runs use it too
// only when the user says so with its check box. Each chart can be saved as
// PNG and SVG. Esc stops the main window's run, as it does there.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "results/ClusterWalkStats.h"
#include "results/FitRange.h"
#include "results/RunResults.h"
#include "ui/RunPlace.h"

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QSpinBox;
class QTimer;
class ResultChart;
class RunRecorder;

class ResultsWindow : public QWidget {
 public:
  // `place` is where the main window's runs write and how they are seeded.
  ResultsWindow(RunRecorder& recorder, RunPlace place, QWidget* parent = nullptr);
  ~ResultsWindow() override;

  // Follow the main window's run (what the window starts with).
  void show_live();
  // Show the files of an earlier run; false, with the reason in the window,
  // when the directory holds no run's results.
  bool load_directory(const QString& dir);
  bool showing_live() const { return live_; }

  // The steps over which the results shown are fitted.
  void set_fit_range(FitRange range);
  FitRange fit_range() const { return chosen_.value_or(source_range_); }

  // Saves every chart as its .png and .svg into dir; returns the files written.
  QStringList save_charts(const QString& dir);

  // What is shown.
  const RunResults& results() const { return results_; }
  QString exponents_text() const;
  QString threshold_text() const;
  QString status_text() const;
  QString source_text() const;

  // Called when Esc is pressed in the window.
  std::function<void()> on_escape;

  // How often a followed run is read while it goes on.
  static constexpr int kRefreshMs = 500;

 private:
  void build();
  QHBoxLayout* build_range_row();
  void poll();
  void take_live();
  void recompute();
  void range_fields_changed();
  void show_range_in_fields();
  // The range the window's runs use: the one shown, when the user asked.
  void pass_range_to_runs();

  RunRecorder& recorder_;
  RunPlace place_;
  bool live_ = true;
  std::uint64_t seen_version_ = ~std::uint64_t{0};
  ClusterWalkStats walks_;
  std::vector<double> concentrations_;
  FitRange source_range_;           // the range the run shown was fitted over
  std::optional<FitRange> chosen_;  // a range the user chose for what is shown
  RunResults results_;
  bool filling_fields_ = false;

  QLabel* source_ = nullptr;
  QLabel* exponents_ = nullptr;
  QLabel* threshold_ = nullptr;
  QLabel* status_ = nullptr;
  QSpinBox* fit_from_ = nullptr;
  QSpinBox* fit_to_ = nullptr;
  QCheckBox* for_runs_ = nullptr;
  std::vector<std::unique_ptr<ResultChart>> charts_;
  QTimer* timer_ = nullptr;
};

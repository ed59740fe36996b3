#pragma once
// The results window: S(k) and R2(k) on log-log axes with their error bands
// and the lines fitted over the fit range, the exponents d_s and d_w with their
// errors, the local exponents d_s(k) and d_w(k) with the fit range, the drift
// and the extrapolated limits, and a histogram of the concentrations at which
// attempts percolated, with their mean and its error.
//
// It follows the main window's run while it goes on, reading the run's
// recorder at a steady rate, or shows the result files of an earlier run
// directory (the window's or the companion's) the same way; its header says
// which, where the files are, how the generator was seeded and how the run
// ended. The fit range is set with two fields or by dragging across either of
// the two walk charts, for the results shown; the window's runs use it too
// only when the user says so with its check box. Each chart can be saved as
// PNG and SVG. Esc stops the main window's run, as it does there.
//
// It also shows a sweep table (`percsim-batch table`, a sweep's table.csv):
// the threshold, d_s and d_w against the swept edit, and for a sweep over L0
// the finite-size fit of the threshold, in place of a run's charts.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "results/ClusterWalkStats.h"
#include "results/ExponentSystematics.h"
#include "results/Extrapolation.h"
#include "results/FitRange.h"
#include "results/LocalSlopes.h"
#include "results/RunResults.h"
#include "results/SweepTableFile.h"
#include "ui/RunPlace.h"

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QSpinBox;
class QStackedWidget;
class QTimer;
class ResultChart;
class SweepChart;
class RunRecorder;

class ResultsWindow : public QWidget {
 public:
  // `place` is where the main window's runs write and how they are seeded.
  ResultsWindow(RunRecorder& recorder, RunPlace place, QWidget* parent = nullptr);
  ~ResultsWindow() override;

  // Follow the main window's run (what the window starts with).
  void show_live();
  // Show the files of an earlier run, or the table.csv of a sweep directory
  // that holds no run; false, with the reason in the window, when the
  // directory holds neither.
  bool load_directory(const QString& dir);
  // Show a sweep table; false, with the reason in the window, when it cannot
  // be read or plotted.
  bool load_table(const QString& file);
  bool showing_live() const { return live_; }
  bool showing_table() const { return table_.has_value(); }

  // The steps over which the results shown are fitted.
  void set_fit_range(FitRange range);
  FitRange fit_range() const { return chosen_.value_or(source_range_); }

  // Saves every chart shown (a run's or a sweep's) as its .png and .svg into
  // dir; returns the files written.
  QStringList save_charts(const QString& dir);

  // What is shown.
  const RunResults& results() const { return results_; }
  const LocalSlopes& slopes() const { return slopes_; }
  const ExponentSystematics& systematics() const { return systematics_; }
  QString exponents_text() const;
  QString systematics_text() const;
  QString sweep_text() const;
  QString threshold_text() const;
  QString status_text() const;
  QString source_text() const;

  // Called when Esc is pressed in the window.
  std::function<void()> on_escape;

  // How often a followed run is read while it goes on.
  static constexpr int kRefreshMs = 500;

 private:
  void build();
  QWidget* build_run_page();
  QWidget* build_sweep_page();
  QHBoxLayout* build_range_row();
  void show_run_page();
  // The walks shown changed: their local exponents are formed again.
  void take_walks(ClusterWalkStats walks);
  void show_systematics();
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
  std::uint64_t seen_run_ = 0;  // the last run of the recorder's the window has shown
  ClusterWalkStats walks_;
  std::vector<double> concentrations_;
  // The source lattice of every concentration, as the run's summary names
  // them; empty where every attempt counts alone (no holes, or not known yet).
  std::vector<std::size_t> lattices_;
  FitRange source_range_;           // the range the run shown was fitted over
  std::optional<FitRange> chosen_;  // a range the user chose for what is shown
  RunResults results_;
  LocalSlopes slopes_;
  double omega_ = kDefaultOmega;  // of the extrapolation, as the run shown used it
  // The lattice side of the run shown, as its summary records it; none while
  // a run goes on or without a summary (then the edge is not judged).
  std::optional<double> lattice_side_;
  ExponentSystematics systematics_;
  std::optional<SweepTable> table_;
  std::optional<SweepAxis> axis_;
  bool filling_fields_ = false;

  QLabel* source_ = nullptr;
  QLabel* exponents_ = nullptr;
  QLabel* threshold_ = nullptr;
  QLabel* systematics_label_ = nullptr;
  QLabel* status_ = nullptr;
  QLabel* sweep_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  QWidget* run_page_ = nullptr;
  QWidget* sweep_page_ = nullptr;
  QSpinBox* fit_from_ = nullptr;
  QSpinBox* fit_to_ = nullptr;
  QCheckBox* for_runs_ = nullptr;
  std::vector<std::unique_ptr<ResultChart>> charts_;
  std::vector<std::unique_ptr<SweepChart>> sweep_charts_;
  QWidget* fss_view_ = nullptr;
  QTimer* timer_ = nullptr;
};

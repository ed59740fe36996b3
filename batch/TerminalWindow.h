#pragma once
// The main window on a terminal, for the command-line companion. Edits and
// labels are texts kept in memory, the check boxes are fixed by the options,
// and the picture is not shown (the images a run saves come from the kept
// picture, not from the window). Messages go to the error stream with the
// window's own texts; the yes/no question is asked on the terminal. While a
// run goes on, a progress line on the error stream shows the gauge's
// percentage, the counters of the run (the texts of the window's labels,
// formed from the run's progress) and the time it has taken; a thread of its
// own draws it from the run's progress every 100 ms, so that it never shows
// stale values during a long phase in which no counter changes. Where the
// error stream is no terminal the same thread writes a line of the progress
// log at its interval instead (batch/ProgressLog.h), under the lock the
// messages take, so that neither cuts into the other.

#include <array>
#include <chrono>
#include <condition_variable>
#include <istream>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "batch/ProgressLine.h"
#include "batch/ProgressLog.h"
#include "runapi/Window.h"

class TerminalWindow : public Window {
 public:
  struct Settings {
    bool ask_source_lattice = false;  // BHM_CheckBox
    bool minimal_picture = true;      // dl_min_pameryCheckBox
    bool progress = false;            // draw the progress line
    // Without the progress line: the interval of the progress log, 0 none.
    std::chrono::seconds progress_every{0};
  };

  TerminalWindow(const Settings& settings, std::istream& answers, std::ostream& messages);

  std::string text(Control edit) const override;
  void set_text(Control control, const std::string& text) override;
  void set_enabled(Control button, bool enabled) override;
  bool checked(Control check_box) const override;

  // The progress line reads the run's progress itself.
  bool follows_progress(const ProgressBoard& progress) override;
  void show_gauge(const Gauge&) override {}

  // The progress line shows the gauge's percentage itself.
  void set_application_title(const std::string&) override {}

  bool ask_yes_no(const std::string& question) override;
  void show_information(const std::string& message) override;
  void show_error(const std::string& message) override;
  // In the companion's words: English, naming its options.
  std::string problem_message(const RunProblem& problem) const override;

  void picture_changed() override {}

  // Starts drawing the progress line or writing the progress log, when either
  // is asked for.
  void begin_run();
  // Stops drawing it and removes it once the run is over.
  void finish_progress();

  ~TerminalWindow() override;

 private:
  const std::string& shown(Control c) const { return texts_[static_cast<std::size_t>(c)]; }
  void draw_progress();  // under mutex_
  // Writes the log's line when one is due; under mutex_.
  void log_progress();
  void message(const std::string& text);

  Settings settings_;
  std::istream& answers_;
  std::ostream& messages_;
  ProgressLine progress_;
  std::array<std::string, kControlCount> texts_;
  const ProgressBoard* progress_board_ = nullptr;
  // The texts and the error stream are shared with the thread that
  // draws the progress line.
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool run_over_ = false;
  std::chrono::steady_clock::time_point run_start_{};
  std::optional<ProgressLog> log_;
  std::thread drawer_;
};

#pragma once
// The main window Form1: every control of the program's one window, and the
// Window interface through which the program (TForm1) reads the edits and
// shows its results. Pressing a button calls the TForm1 handler of the same
// name; nothing else happens here.
//
// A run executes the start button's handler on a worker thread, so that the
// window stays alive: it moves, repaints and shows the latest labels, gauge and
// picture at a steady rate. What the run tells the window meanwhile is kept
// under a lock and shown by a timer on the window's thread; only the modal
// boxes make the run wait, for the answer. The panels, the check boxes and the
// view buttons are disabled during a run. The stop button and Esc stop the
// run; closing the window during a run asks whether to stop it and close.
// The status bar shows the walks done of those planned, the time the run has
// taken and an estimate of the time left, and at the end how the run ended.

#include <QElapsedTimer>
#include <QWidget>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "runapi/Controls.h"
#include "runapi/Outcome.h"
#include "runapi/RunEnvironment.h"
#include "runapi/Window.h"

class QProgressBar;
class QPushButton;
class QStatusBar;
class QTimer;
class PaintBox;
class ResultsWindow;
class TForm1;

class MainWindow : public QWidget, public Window {
 public:
  explicit MainWindow(RunEnvironment env = {}, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The fixed caption of the window and the application title it starts with.
  static QString window_caption();
  static QString initial_application_title();

  // The program behind the window.
  TForm1& program() { return *form_; }

  // Whether a run started from the window has not yet ended (its end has not
  // yet been shown).
  bool run_in_progress() const { return run_active_; }

  // Opens (or raises) the window of results; it follows the runs of this
  // window and can show earlier run directories.
  ResultsWindow* open_results();
  ResultsWindow* results_window() const { return results_; }

  // Window
  std::string text(Control edit) const override;
  void set_text(Control control, const std::string& text) override;
  void set_enabled(Control button, bool enabled) override;
  bool checked(Control check_box) const override;
  void show_gauge(const Gauge& gauge) override;
  void set_application_title(const std::string& title) override;
  bool ask_yes_no(const std::string& question) override;
  void show_information(const std::string& message) override;
  void show_error(const std::string& message) override;
  void picture_changed() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void build_left_column();
  void build_middle_column();
  void build_right_column();
  void connect_buttons();

  QWidget* control(Control c) const { return controls_[static_cast<std::size_t>(c)]; }
  void name_control(Control c, QWidget* widget);

  // The window program ends with exit code 1 after a halt.
  void end_program_after(const HandlerOutcome& outcome);

  // The run on its worker thread: started by the start button, ended when the
  // worker reports its outcome.
  void start_run();
  void run_ended(const HandlerOutcome& outcome);
  void request_stop();
  // Disables what must not act during a run and enables the stop button, or
  // the other way round.
  void set_run_controls(bool running);
  // Shows what the run told the window since the last time, and the progress
  // in the status bar.
  void show_run_state();
  void show_progress();

  // Whether the caller is the run's worker thread.
  bool on_worker() const { return std::this_thread::get_id() != gui_thread_; }
  // Copies the top-left of the picture for the window to show.
  void publish_frame();
  // Runs `box` on the window's thread and waits for its answer (false when the
  // window goes away first).
  bool wait_for_box(std::function<bool()> box);

  // The Window operations on the window's own thread.
  std::string shown_text(Control c) const;
  void show_text(Control c, const std::string& text);

  std::array<QWidget*, kControlCount> controls_{};
  PaintBox* paint_box_ = nullptr;
  QProgressBar* gauge_ = nullptr;
  QPushButton* stop_button_ = nullptr;
  QStatusBar* status_bar_ = nullptr;
  QTimer* show_timer_ = nullptr;

  const std::thread::id gui_thread_ = std::this_thread::get_id();
  std::thread worker_;
  bool run_active_ = false;
  bool close_after_run_ = false;
  QElapsedTimer run_clock_;
  double walks_planned_ = 0;
  std::int64_t walks_shown_ = 0;

  // What the run has told the window and the timer has not shown yet, and the
  // texts and check boxes as the run sees them; under state_mutex_.
  struct RunState {
    std::array<std::string, kControlCount> texts;
    std::array<bool, kControlCount> checks{};
    std::array<std::optional<std::string>, kControlCount> new_texts;
    std::array<std::optional<bool>, kControlCount> new_enabled;
    std::optional<Gauge> gauge;
    std::optional<std::string> title;
    std::vector<unsigned char> frame;  // the top-left of the picture, RGB
    bool new_frame = false;
    std::int64_t walks_done = 0;
  };
  mutable std::mutex state_mutex_;
  RunState state_;
  // Set by the timer, served by the run at its next picture change: a copy of
  // the picture is made only as often as it is shown.
  std::atomic<bool> frame_wanted_ = false;

  // The answer of a modal box shown for the run.
  std::mutex box_mutex_;
  std::condition_variable box_answered_;
  bool window_closing_ = false;

  std::unique_ptr<TForm1> form_;
  ResultsWindow* results_ = nullptr;
};

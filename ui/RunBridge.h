#pragma once
// The Window through which the program behind the main window talks to it,
// alike from the window's own thread (the panels and the view buttons) and
// from the worker thread that a run executes on. Nothing here asks which
// thread calls: what the program tells the window is kept under one lock and
// shown by the window on its own thread, at once after a handler returns there
// and every 40 ms while a run goes on, when the run's counters are shown from
// a copy of its progress; the edits and check boxes are read from
// texts kept as the user changes them. A widget is touched only on the
// window's thread. The boxes go through the window's box queue; only the
// yes/no question makes the run wait, for its answer.

#include <QObject>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "runapi/Controls.h"
#include "runapi/Outcome.h"
#include "runapi/Window.h"
#include "ui/Form1Layout.h"

class BoxQueue;
class QTimer;
class StopRequest;
class Surface;

class RunBridge : public QObject, public Window {
 public:
  // How often the window shows what a run changed.
  static constexpr int kShowIntervalMs = 40;

  // Keeps the texts and check boxes `widgets` show now.
  RunBridge(const Form1Widgets& widgets, BoxQueue& boxes);
  ~RunBridge() override;

  // The program's kept picture, which the paint box shows between runs, and
  // its stop request. Set before the first run.
  void attach(const Surface& picture, StopRequest& stop);

  // Window
  std::string text(Control edit) const override;
  void set_text(Control control, const std::string& text) override;
  void set_enabled(Control button, bool enabled) override;
  bool checked(Control check_box) const override;
  void show_gauge(const Gauge& gauge) override;
  // The window shows the run's counters from its progress every 40 ms.
  bool follows_progress(const ProgressBoard& progress) override;
  void set_application_title(const std::string& title) override;
  // Asked by the run only, never on the window's thread: the run waits here.
  bool ask_yes_no(const std::string& question) override;
  void show_information(const std::string& message) override;
  void show_error(const std::string& message) override;
  void picture_changed() override;

  // ---- On the window's thread ----

  // Shows what the program changed since the last time.
  void show_changes();
  // Runs `run` on a worker thread; `ended` is called with its outcome on the
  // window's thread once the worker has ended and its last changes are shown.
  void start(std::function<HandlerOutcome()> run, std::function<void(const HandlerOutcome&)> ended);
  bool running() const { return running_; }
  // Asks the run to stop; its questions not yet shown are answered No.
  void request_stop();
  // Stops a run in progress and waits for its worker, releasing a question it
  // waits for: the window is going away.
  void end_now();

  // Called with every application title the program sets.
  std::function<void(const QString&)> on_title;
  // Called every time a run's changes have been shown.
  std::function<void()> on_shown;

 private:
  struct Answer {
    bool given = false;
    bool yes = false;
  };

  void keep_text(Control c, const QString& text);
  void keep_check(Control c, bool checked);
  // Shows the run's counters and gauge as its progress stands now.
  void show_progress();
  void show_gauge_now(const Gauge& gauge);
  // Copies the top-left of the picture for the paint box to show; called by
  // the thread that paints it.
  void publish_frame();
  void give(const std::shared_ptr<Answer>& answer, bool yes);
  // An information or error box the program does not wait for.
  void post_box(bool error, const std::string& message);

  Form1Widgets widgets_;
  BoxQueue& boxes_;
  const Surface* picture_ = nullptr;
  StopRequest* stop_ = nullptr;
  const ProgressBoard* progress_ = nullptr;
  std::uint64_t progress_shown_ = 0;  // the version of the progress shown last
  QTimer* timer_ = nullptr;
  std::thread worker_;
  bool running_ = false;

  // What the program has told the window and the window has not shown yet,
  // and the texts and check boxes as the program reads them.
  mutable std::mutex mutex_;
  std::array<std::string, kControlCount> texts_;
  std::array<bool, kControlCount> checks_{};
  std::array<std::optional<std::string>, kControlCount> new_texts_;
  std::array<std::optional<bool>, kControlCount> new_enabled_;
  std::optional<Gauge> new_gauge_;
  std::optional<std::string> new_title_;
  std::vector<unsigned char> frame_;  // the top-left of the picture, RGB
  bool new_frame_ = false;

  // Set by the window when it is due to show a picture, served by the run at
  // its next picture change: a copy is made only as often as it is shown.
  std::atomic<bool> frame_wanted_ = false;
  // The program changed the picture outside a run.
  std::atomic<bool> picture_dirty_ = false;

  // The answers to the run's questions.
  std::mutex answer_mutex_;
  std::condition_variable answer_given_;
  bool released_ = false;
};

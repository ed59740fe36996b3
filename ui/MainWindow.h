#pragma once
// The main window Form1 (the program's one form): the controls of build_form1,
// the program behind them (TForm1), and what only the window does: pressing a
// button calls the TForm1 handler of the same name, a run is started on a
// worker thread and followed through the run bridge, the stop button and Esc
// stop it, and closing the window during a run asks whether to stop it and
// close. The status bar shows the walks done of those planned, the time taken
// and an estimate of the time left, at the end how the run ended, and always
// where the files go and how the generator is seeded.
//
// The window never ends the program itself: a run that halts ends with its
// message and leaves the window open.

#include <QElapsedTimer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>

#include "runapi/Controls.h"
#include "runapi/Outcome.h"
#include "runapi/RunEnvironment.h"
#include "ui/Form1Layout.h"
#include "ui/RunPlace.h"

class BoxQueue;
class ResultsWindow;
class RunBridge;
class TForm1;

class MainWindow : public QWidget {
 public:
  // With env.seed, every run is the reproducible run the companion makes
  // with that seed (runapi/RunEnvironment.h); without, the generator follows
  // the real clock. The run's files go to env.output_dir.
  explicit MainWindow(RunEnvironment env = {}, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The fixed caption of the window and the application title it starts with.
  static QString window_caption();
  static QString initial_application_title();

  // The program behind the window, and the Window it talks to.
  TForm1& program() { return *form_; }
  RunBridge& bridge() { return *bridge_; }
  BoxQueue& boxes() { return *boxes_; }

  // The application title the program set last. The window's title shows it
  // after the caption; no other window, dialogs included, carries it.
  QString application_title() const { return application_title_; }

  // Whether a run started from the window has not yet ended (its end has not
  // yet been shown).
  bool run_in_progress() const;

  // Opens (or raises) the window of results; it follows the runs of this
  // window and can show earlier run directories.
  ResultsWindow* open_results();
  ResultsWindow* results_window() const { return results_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void connect_controls();
  void press(HandlerOutcome (TForm1::*handler)());
  void edit_changed(Control c);
  void start_run();
  void run_ended(const HandlerOutcome& outcome);
  void request_stop();
  // Disables what must not act during a run and enables the stop button, or
  // the other way round.
  void set_run_controls(bool running);
  void show_progress();
  void show_title();
  // Where the run's files go and how the generator is seeded.
  void show_run_place();

  Form1Widgets w_;
  RunPlace place_;
  BoxQueue* boxes_ = nullptr;
  std::unique_ptr<RunBridge> bridge_;
  std::unique_ptr<TForm1> form_;
  ResultsWindow* results_ = nullptr;

  QString application_title_;
  QElapsedTimer run_clock_;
  bool close_asked_ = false;      // the close question is open or waits
  bool close_after_run_ = false;  // Yes was answered to it
  bool panel_changed_shown_ = false;
};

#pragma once
// The main window Form1: every control of the program's one window, and the
// Window interface through which the program (TForm1) reads the edits and
// shows its results. Pressing a button calls the TForm1 handler of the same
// name; nothing else happens here.
//
// A run executes inside the start button's handler on this thread. While it
// runs, the window handles no user input but keeps showing the labels, the
// gauge and the picture as they change, and refuses to be closed.

#include <QElapsedTimer>
#include <QWidget>
#include <array>
#include <memory>

#include "runapi/Controls.h"
#include "runapi/Outcome.h"
#include "runapi/RunEnvironment.h"
#include "runapi/Window.h"

class QProgressBar;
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
  // Lets the window repaint what changed, at most every few tens of
  // milliseconds, while a run holds the thread.
  void keep_showing();

  std::array<QWidget*, kControlCount> controls_{};
  PaintBox* paint_box_ = nullptr;
  QProgressBar* gauge_ = nullptr;
  QElapsedTimer since_shown_;
  bool picture_stale_ = false;

  std::unique_ptr<TForm1> form_;
  ResultsWindow* results_ = nullptr;
};

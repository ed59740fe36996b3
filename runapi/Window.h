#pragma once
// What the program needs of its main window: the only place where the
// simulation meets the display. The Qt window implements it; tests use a
// recording fake; the command-line companion a terminal one.
//
// Texts are UTF-8. The run calls these methods from the thread it runs on. In
// the window program that is a worker thread while the window's event loop
// goes on: what the run sets is kept and shown by the window's own thread a
// moment later, and only the modal boxes make the run wait, for the answer.
// The fake and the terminal window make the run on the caller's thread.

#include <string>

#include "runapi/Controls.h"
#include "runapi/Gauge.h"
#include "runapi/RunProblem.h"
#include "runapi/RunProgress.h"

class Window {
 public:
  virtual ~Window() = default;

  // The text of an edit.
  virtual std::string text(Control edit) const = 0;
  // Sets the text of an edit or a label (shown at once, or by the window's own
  // thread soon after when the run is on a worker thread).
  virtual void set_text(Control control, const std::string& text) = 0;
  virtual void set_enabled(Control button, bool enabled) = 0;
  virtual bool checked(Control check_box) const = 0;

  // Shows the run's gauge in Razlik_Gauge (the run keeps it).
  virtual void show_gauge(const Gauge& gauge) = 0;

  // The text shown for the program by the desktop.
  virtual void set_application_title(const std::string& title) = 0;

  // A modal question with the buttons Yes and No; any other way of closing it
  // counts as No.
  virtual bool ask_yes_no(const std::string& question) = 0;
  // A modal information message with one OK button.
  virtual void show_information(const std::string& message) = 0;
  // The message of a failed operation.
  virtual void show_error(const std::string& message) = 0;
  // A refusal or an end of a run the user can act on (a file of the run that
  // cannot be written among them), in the window's words:
  // by default its Belarusian text. Shown as an error, and kept as a failed
  // run's reason.
  virtual std::string problem_message(const RunProblem& problem) const {
    return problem_window_text(problem);
  }
  void show_problem(const RunProblem& problem) { show_error(problem_message(problem)); }

  // Offered the run's progress as the run starts (it lives as long as the
  // program). A window that shows it on its own clock, reading copies from any
  // thread, returns true; any other is told the progress labels' texts and the
  // gauge through set_text and show_gauge as they change, on the run's thread.
  virtual bool follows_progress(const ProgressBoard& /*progress*/) { return false; }

  // The lattice picture changed; show it.
  virtual void picture_changed() = 0;
};

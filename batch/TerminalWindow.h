#pragma once
// The main window on a terminal, for the command-line companion. Edits and
// labels are texts kept in memory, the check boxes are fixed by the options,
// the gauge is a pair of integers and the picture is not shown (the images a
// run saves come from the kept picture, not from the window). Messages go to
// the error stream with the window's own texts; the yes/no question is asked on
// the terminal. While a run goes on, a progress line on the error stream shows
// the gauge's percentage and the counters of the run.

#include <array>
#include <istream>
#include <ostream>
#include <string>

#include "batch/ProgressLine.h"
#include "runapi/Window.h"

class TerminalWindow : public Window {
 public:
  struct Settings {
    bool ask_source_lattice = false;  // BHM_CheckBox
    bool minimal_picture = true;      // dl_min_pameryCheckBox
    bool progress = false;            // draw the progress line
  };

  TerminalWindow(const Settings& settings, std::istream& answers, std::ostream& messages);

  std::string text(Control edit) const override;
  void set_text(Control control, const std::string& text) override;
  void set_enabled(Control button, bool enabled) override;
  bool checked(Control check_box) const override;

  void show_gauge(const Gauge& gauge) override;

  // The progress line shows the gauge's percentage itself.
  void set_application_title(const std::string&) override {}

  bool ask_yes_no(const std::string& question) override;
  void show_information(const std::string& message) override;
  void show_error(const std::string& message) override;

  void picture_changed() override {}

  // Removes the progress line once the run is over.
  void finish_progress() { progress_.clear(); }

 private:
  const std::string& shown(Control c) const { return texts_[static_cast<std::size_t>(c)]; }
  void update_progress();
  void message(const std::string& text);

  Settings settings_;
  std::istream& answers_;
  std::ostream& messages_;
  ProgressLine progress_;
  std::array<std::string, kControlCount> texts_;
  Gauge gauge_;
  bool run_begun_ = false;
};

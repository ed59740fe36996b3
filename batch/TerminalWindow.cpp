#include "batch/TerminalWindow.h"

#include <initializer_list>

#include "base/NumberText.h"

namespace {

bool is_any_of(Control c, std::initializer_list<Control> controls) {
  for (const Control x : controls)
    if (x == c) return true;
  return false;
}

}  // namespace

TerminalWindow::TerminalWindow(const Settings& settings, std::istream& answers,
                               std::ostream& messages)
    : settings_(settings),
      answers_(answers),
      messages_(messages),
      progress_(messages, settings.progress) {}

std::string TerminalWindow::text(Control edit) const {
  return shown(edit);
}

void TerminalWindow::set_text(Control control, const std::string& text) {
  texts_[static_cast<std::size_t>(control)] = text;
  if (run_begun_ && is_any_of(control, {Control::N_MatrixLabel, Control::try_BhM_build_Label,
                                        Control::agul_kol_sprob_BclustLabel, Control::N_UzbSLabel,
                                        Control::N_UzbLabel}))
    update_progress();
}

void TerminalWindow::set_enabled(Control button, bool enabled) {
  // The first step of a run, and nothing else, disables the start button; the
  // progress line is drawn from then on.
  if (button == Control::Main_Processes_Batton && !enabled) run_begun_ = true;
}

bool TerminalWindow::checked(Control check_box) const {
  if (check_box == Control::BHM_CheckBox) return settings_.ask_source_lattice;
  if (check_box == Control::dl_min_pameryCheckBox) return settings_.minimal_picture;
  return false;
}

void TerminalWindow::show_gauge(const Gauge& gauge) {
  gauge_ = gauge;
  if (run_begun_) update_progress();
}

void TerminalWindow::update_progress() {
  if (!progress_.due()) return;
  // A label the run has not written yet shows a dash.
  const auto field = [&](Control c) { return shown(c).empty() ? std::string("-") : shown(c); };
  const std::string percent = gauge_.max > 0 ? int_text(gauge_.percent()) : "--";
  progress_.show(percent + " %  source lattice " + field(Control::N_MatrixLabel) + "  placement " +
                 field(Control::try_BhM_build_Label) + "  attempts " +
                 field(Control::agul_kol_sprob_BclustLabel) + " next " +
                 field(Control::try_pKlast_build_Label) + "  statistics " +
                 field(Control::N_UzbSLabel) + "  walks " + field(Control::N_UzbLabel));
}

void TerminalWindow::message(const std::string& text) {
  progress_.clear();
  messages_ << text << std::endl;
}

bool TerminalWindow::ask_yes_no(const std::string& question) {
  progress_.clear();
  for (;;) {
    messages_ << question << " (y/n) " << std::flush;
    std::string answer;
    // A closed input closes the question, which counts as No.
    if (!std::getline(answers_, answer)) {
      messages_ << std::endl;
      return false;
    }
    if (answer == "y" || answer == "Y" || answer == "yes") return true;
    if (answer == "n" || answer == "N" || answer == "no") return false;
  }
}

void TerminalWindow::show_information(const std::string& text) {
  message(text);
}

void TerminalWindow::show_error(const std::string& text) {
  message(text);
}

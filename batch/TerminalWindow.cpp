/*
 * Plays the part of the main window on a terminal: control texts live in an array, messages go to
 * a stream, and a background thread shows the progress of a run. That thread and the callers share
 * the progress board pointer and the stream under one mutex, which the thread gives up only while
 * it waits. begin_run starts the thread and finish_progress ends and joins it.
 */
#include "batch/TerminalWindow.h"

#include <system_error>

#include "base/NumberText.h"
#include "batch/ProblemText.h"
#include "shell/ProgressTexts.h"

TerminalWindow::TerminalWindow(const Settings& settings, std::istream& answers,
                               std::ostream& messages)
    : settings_(settings),
      answers_(answers),
      messages_(messages),
      progress_(messages, settings.progress) {}

// A std::thread destroyed while still joinable ends the program, so the thread is joined here if
// the run was left early. After an earlier finish_progress there is nothing left to join.
TerminalWindow::~TerminalWindow() {
  finish_progress();
}

// Returns a copy made under the lock, as another thread may change the text once the lock is
// released.
std::string TerminalWindow::text(Control edit) const {
  const std::lock_guard lock(mutex_);
  return shown(edit);
}

void TerminalWindow::set_text(Control control, const std::string& text) {
  const std::lock_guard lock(mutex_);
  texts_[static_cast<std::size_t>(control)] = text;
}

void TerminalWindow::set_enabled(Control, bool) {}

bool TerminalWindow::checked(Control check_box) const {
  if (check_box == Control::BHM_CheckBox) return settings_.ask_source_lattice;
  if (check_box == Control::dl_min_pameryCheckBox) return settings_.minimal_picture;
  return false;
}

// Only the address is kept, so the board must stay alive until finish_progress has joined the
// thread.
bool TerminalWindow::follows_progress(const ProgressBoard& progress) {
  const std::lock_guard lock(mutex_);
  progress_board_ = &progress;
  return true;
}

void TerminalWindow::begin_run() {
  // The log is written only where no progress line is drawn, and an interval of 0 turns it off. A
  // thread that has not been joined yet makes a second call do nothing.
  const bool log = !settings_.progress && settings_.progress_every.count() > 0;
  if ((!settings_.progress && !log) || drawer_.joinable()) return;
  // Set without the lock, since the thread that reads these members does not exist yet.
  run_start_ = std::chrono::steady_clock::now();
  run_over_ = false;
  if (log) log_.emplace(settings_.progress_every, run_start_);
  try {
    drawer_ = std::thread([this] {
      // The lock is held from the test of run_over_ until the wait releases it, so the wake-up
      // from finish_progress cannot fall between the two and be lost.
      std::unique_lock lock(mutex_);
      while (!run_over_) {
        if (log_) {
          log_progress();
          // Waking early does no harm: the loop comes round and line_at decides again whether a
          // line is due.
          wake_.wait_until(lock, log_->next_due());
        } else {
          draw_progress();
          wake_.wait_for(lock, std::chrono::milliseconds(100));
        }
      }
    });
  } catch (const std::system_error&) {
    // A process held to its limit of threads or of address space (ulimit -v)
    // makes its run without the progress, which is no part of its results.
    log_.reset();
  }
}

void TerminalWindow::log_progress() {
  const RunProgress now = progress_board_ != nullptr ? progress_board_->snapshot() : RunProgress{};
  if (const auto line = log_->line_at(std::chrono::steady_clock::now(), now))
    messages_ << *line << std::endl;
}

void TerminalWindow::finish_progress() {
  {
    // The lock must be released before the join, because the thread needs it to leave its wait and
    // see the flag; holding it would block both for good.
    const std::lock_guard lock(mutex_);
    run_over_ = true;
  }
  wake_.notify_all();
  if (drawer_.joinable()) drawer_.join();
  const std::lock_guard lock(mutex_);
  // Cleared after the join, so that the thread cannot draw the line again.
  progress_.clear();
}

void TerminalWindow::draw_progress() {
  const RunProgress now = progress_board_ != nullptr ? progress_board_->snapshot() : RunProgress{};
  // A counter the run has not shown yet shows a dash.
  const auto field = [&](Control c) { return progress_label_text(now, c).value_or("-"); };
  // A maximum of 0 gives no percentage, so it shows dashes just as a hidden gauge does.
  const std::string percent =
      now.gauge_shown && now.gauge.max > 0 ? int_text(now.gauge.percent()) : "--";
  const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(
      std::chrono::steady_clock::now() - run_start_);
  progress_.show(percent + " %  source lattice " + field(Control::N_MatrixLabel) + "  placement " +
                 field(Control::try_BhM_build_Label) + "  attempts " +
                 field(Control::agul_kol_sprob_BclustLabel) + " next " +
                 field(Control::try_pKlast_build_Label) + "  statistics " +
                 field(Control::N_UzbSLabel) + "  walks " + field(Control::N_UzbLabel) + "  " +
                 clock_text(elapsed));
}

void TerminalWindow::message(const std::string& text) {
  const std::lock_guard lock(mutex_);
  // Removes the progress line so that the message does not run into it; during a run the thread
  // draws it again at its next turn.
  progress_.clear();
  messages_ << text << std::endl;
}

bool TerminalWindow::ask_yes_no(const std::string& question) {
  // The progress line stays away while the question waits for its answer.
  const std::lock_guard lock(mutex_);
  progress_.clear();
  // Any other answer, an empty one or YES in capitals included, asks again. The lock is held all
  // the while, so other threads that use the window's texts wait too.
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

std::string TerminalWindow::problem_message(const RunProblem& problem) const {
  return problem_text(problem);
}

// percsim-batch: the window's run without a window. The options are typed into
// the edits of the five panels, the panels are confirmed in their order with
// the window's own handlers and the start button is pressed, so a run from here
// is the run the window makes, with its messages and its files.

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <array>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "base/Errors.h"
#include "base/NumberText.h"
#include "batch/AttemptsFile.h"
#include "batch/EditOptions.h"
#include "batch/OutputPlace.h"
#include "batch/Signals.h"
#include "batch/TerminalWindow.h"
#include "runapi/InitialTexts.h"
#include "shell/Unit1.h"

namespace {

namespace fs = std::filesystem;

// The exit codes of the program.
constexpr int kFinished = 0;
constexpr int kHalted = 1;    // no source lattice within the build limit, as the window ends
constexpr int kRejected = 2;  // an option, or an entry a panel or the start button refused
constexpr int kFailed = 3;    // an error stopped the run
constexpr int kStopped = 4;   // SIGINT or SIGTERM stopped the run, which wrote what it had

int exit_code(Ended how) {
  switch (how) {
    case Ended::done:
    case Ended::finished:
      return kFinished;
    case Ended::halted:
      return kHalted;
    case Ended::refused:
      return kRejected;
    case Ended::stopped:
      return kStopped;
    case Ended::failed:
      return kFailed;
  }
  return kFailed;
}

constexpr char kDescription[] =
    "Makes the run of the window program from the command line. The options are typed into the "
    "edits of the five panels (each defaults to the text the window shows at start), the panels "
    "are confirmed in their order and the run is started. Descript.txt, Sdim_av.dat and the images "
    "go to the working directory, or to --out.";

constexpr char kFooter[] =
    "Exit codes: 0 the run finished; 1 no source lattice could be built within max_try_BhM_build "
    "placements; 2 an option or an entry was refused; 3 an error stopped the run; 4 SIGINT or "
    "SIGTERM stopped the run, which then wrote its files with what it had (a second signal ends "
    "the program at once).";

struct Options {
  std::array<std::string, kEditOptions.size()> edit_texts;
  std::array<bool, kEditOptions.size()> edit_given{};
  bool ask_source_lattice = false;
  bool no_min_size = false;
  std::string attempts;
  std::string out;
  bool out_given = false;
  std::optional<std::uint32_t> seed;
  std::optional<std::tm> local_time;
  bool pause = false;
};

// Whether the lattice-size panel proposes the edit's text, as it does for the
// two check-line edits.
bool proposed_by_lattice_panel(Control edit) {
  return edit == Control::L_to_ChLineEdit || edit == Control::L_of_chLineEdit;
}

void add_options(CLI::App& app, Options& o) {
  app.set_version_flag("--version", std::string("percsim-batch ") + PERCSIM_VERSION);
  for (std::size_t k = 0; k < kEditOptions.size(); ++k) {
    const EditOption& e = kEditOptions[k];
    o.edit_texts[k] = std::string(initial_edit_text(e.edit));
    CLI::Option* opt =
        app.add_option("--" + std::string(e.name), o.edit_texts[k], std::string(e.description))
            ->group(std::string(e.panel))
            ->type_name("TEXT");
    if (!proposed_by_lattice_panel(e.edit)) opt->capture_default_str();
  }
  app.add_flag("--ask-source-lattice", o.ask_source_lattice,
               "ask on the terminal about every source lattice that passed the automatic tests "
               "(ticks BHM_CheckBox)")
      ->group("Check boxes");
  app.add_flag("--no-min-size", o.no_min_size,
               "draw the lattice with several pixels an element when it is small (clears "
               "dl_min_pameryCheckBox); the images grow with it")
      ->group("Check boxes");

  app.add_option("--attempts", o.attempts,
                 "write one CSV line per percolation attempt into FILE (relative to the directory "
                 "the program was started in)")
      ->type_name("FILE");
  app.add_option("--out", o.out, "write the run's files into DIR, created if missing")
      ->type_name("DIR");
  app.add_option_function<std::string>(
         "--seed",
         [&o](const std::string& text) {
           // Read as the edits read their numbers: decimal, spaces around allowed.
           std::int64_t n = -1;
           try {
             n = parse_integer(text);
           } catch (const ConversionError& e) {
             throw CLI::ValidationError("--seed", e.what());
           }
           if (n < 0 || n > 86399999)
             throw CLI::ValidationError("--seed", "'" + text + "' is not in 0..86399999");
           o.seed = static_cast<std::uint32_t>(n);
         },
         "a reproducible run: the clock of the random generator stands still at N (a "
         "millisecond of the day, 0..86399999)")
      ->type_name("N");
  app.add_option_function<std::string>(
         "--local-time",
         [&o](const std::string& text) {
           std::tm t{};
           std::istringstream in(text);
           in >> std::get_time(&t, "%Y-%m-%dT%H:%M:%S");
           if (in.fail() || in.peek() != std::char_traits<char>::eof())
             throw CLI::ValidationError("--local-time", "expected YYYY-MM-DDTHH:MM:SS: " + text);
           o.local_time = t;
         },
         "the local time the run description shows at the start and the end of the run, so that "
         "a seeded run gives the same Descript.txt every time")
      ->type_name("YYYY-MM-DDTHH:MM:SS");
  app.add_flag("--pause", o.pause, "keep the pauses between pictures (half a second each)");
}

int run(const Options& o) {
  // Everything that would keep the run from writing its files is refused
  // before it begins.
  if (const std::string why = prepare_output_dir(o.out, o.out_given); !why.empty()) {
    std::cerr << why << std::endl;
    return kRejected;
  }
  if (!o.attempts.empty() && is_run_file(o.attempts, o.out)) {
    std::cerr << "--attempts \"" << o.attempts
              << "\": гэта адзін з файлаў, якія піша сам разлік; выберыце іншую назву."
              << std::endl;
    return kRejected;
  }
  std::unique_ptr<AttemptsFile> attempts;
  try {
    // The attempts file is named from the working directory, like --out.
    if (!o.attempts.empty()) attempts = std::make_unique<AttemptsFile>(o.attempts);
  } catch (const std::exception& e) {
    std::cerr << e.what() << std::endl;
    return kRejected;
  }

  RunEnvironment env;
  if (o.seed) env.utc_clock = [seed = *o.seed] { return seed; };
  if (o.local_time) env.local_clock = [t = *o.local_time] { return t; };
  if (!o.pause) env.pause.pause_of_40000 = std::chrono::nanoseconds::zero();
  env.output_dir = o.out;

  TerminalWindow::Settings settings;
  settings.ask_source_lattice = o.ask_source_lattice;
  settings.minimal_picture = !o.no_min_size;
  settings.progress = ::isatty(STDERR_FILENO) == 1;
  TerminalWindow window(settings, std::cin, std::cerr);
  for (std::size_t k = 0; k < kEditOptions.size(); ++k)
    window.set_text(kEditOptions[k].edit, o.edit_texts[k]);

  TForm1 form(window, env);
  const StopOnSignals signals(form.stop_request());
  if (attempts) form.on_attempt = [&attempts](const AttemptRecord& r) { attempts->write(r); };

  // The panels in their order. The first refused entry ends the program:
  // unlike in the window, nobody is there to correct it and confirm again.
  const auto confirm = [&](HandlerOutcome (TForm1::*handler)()) {
    return (form.*handler)().how == Ended::done;
  };
  if (!confirm(&TForm1::L_ButtonClick)) return kRejected;
  // The lattice-size panel has proposed the check lines; what the user typed
  // replaces the proposal.
  for (std::size_t k = 0; k < kEditOptions.size(); ++k)
    if (proposed_by_lattice_panel(kEditOptions[k].edit) && o.edit_given[k])
      window.set_text(kEditOptions[k].edit, o.edit_texts[k]);
  for (auto handler : {&TForm1::H_ButtonClick, &TForm1::Button5Click, &TForm1::Ruh_ButtonClick,
                       &TForm1::Uzb_ButtonClick})
    if (!confirm(handler)) return kRejected;

  window.begin_run();
  const HandlerOutcome outcome = form.Main_Processes_BattonClick();
  window.finish_progress();
  return exit_code(outcome.how);
}

}  // namespace

int main(int argc, char** argv) {
  open_standard_descriptors();
  CLI::App app(kDescription, "percsim-batch");
  app.footer(kFooter);
  Options options;
  add_options(app, options);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? kFinished : kRejected;
  }
  for (std::size_t k = 0; k < kEditOptions.size(); ++k)
    options.edit_given[k] = app.count("--" + std::string(kEditOptions[k].name)) > 0;
  options.out_given = app.count("--out") > 0;

  try {
    return run(options);
  } catch (const std::exception& e) {
    std::cerr << e.what() << std::endl;
    return kFailed;
  }
}

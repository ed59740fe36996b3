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
#include <vector>

#include "base/Errors.h"
#include "base/NumberText.h"
#include "batch/AttemptsFile.h"
#include "batch/EditOptions.h"
#include "batch/FssCommand.h"
#include "batch/Merge.h"
#include "batch/OutputPlace.h"
#include "batch/Signals.h"
#include "batch/SweepTable.h"
#include "batch/TerminalWindow.h"
#include "results/FitRange.h"
#include "results/SummaryFile.h"
#include "results/SummaryText.h"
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
    "are confirmed in their order and the run is started. Descript.txt, Sdim_av.dat, the result "
    "files (Sdim_clusters.csv, Sdim_stats.csv, summary.json) and the images go to the working "
    "directory, or to --out; a paragraph with the threshold and the exponents ends the output.";

constexpr char kFooter[] =
    "Exit codes: 0 the run finished; 1 no source lattice could be built within max_try_BhM_build "
    "placements; 2 an option or an entry was refused; 3 an error stopped the run; 4 SIGINT or "
    "SIGTERM stopped the run, which then wrote its files with what it had (a second signal ends "
    "the program at once).\n"
    "Without a subcommand the options make a run; 'merge', 'table' and 'fss' work on the "
    "directories of runs made before (percsim-batch merge --help).";

constexpr char kMergeSummary[] = "merge runs of the same parameters into one result";
constexpr char kTableSummary[] = "write the sweep table of runs and merged results";

constexpr char kMergeDescription[] =
    "Merges runs made with the same parameters and other seeds into one result, as if one run had "
    "made all their clusters: Sdim_clusters.csv (the clusters numbered on), Sdim_stats.csv, and "
    "summary.json with the exponents fitted again over all clusters, the threshold over all "
    "attempts and the runs merged. Runs whose edits or values differ are refused, naming the first "
    "that differs.";

constexpr char kMergeFooter[] =
    "Exit codes: 0 merged; 2 the runs were refused (other parameters, a run that did not finish, a "
    "directory without a run's files) or an option was; 3 the result could not be written.";

constexpr char kTableDescription[] =
    "Writes the sweep table: one CSV row per run or merged result, with its edits as typed, its "
    "clusters and walks, the threshold and d_s and d_w with their errors.";

constexpr char kTableFooter[] =
    "Exit codes: 0 written; 2 a directory holds no run summary, or an option was refused; 3 the "
    "table could not be written.";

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
  std::optional<FitRange> fit_range;
  ImagesKept images = ImagesKept::all;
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
  app.add_option_function<std::string>(
         "--fit-range", [&o](const std::string& text) { o.fit_range = parse_fit_range(text); },
         "fit the exponents over the steps K1..K2 (default: the last decade, MaxN_kroku/10 .. "
         "MaxN_kroku)")
      ->type_name("K1:K2")
      ->check([](const std::string& text) {
        try {
          parse_fit_range(text);
          return std::string();
        } catch (const std::exception& e) {
          return std::string(e.what());
        }
      });
  app.add_option_function<std::string>(
         "--images",
         [&o](const std::string& which) {
           o.images = which == "none"    ? ImagesKept::none
                      : which == "final" ? ImagesKept::final_views
                                         : ImagesKept::all;
         },
         "which images to save: all (as the window does), final (only Matrix, MaxClust and All) "
         "or none")
      ->check(CLI::IsMember({"all", "final", "none"}))
      ->default_str("all");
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
  env.images = o.images;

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
  form.recorder.set_seed(o.seed);
  form.recorder.set_fit_range(o.fit_range);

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
  if (const auto summary = form.recorder.last_summary())
    std::cout << summary_paragraph(*summary) << std::endl;
  return exit_code(outcome.how);
}

struct MergeOptions {
  std::vector<std::string> runs;
  std::string out;
  bool allow_unfinished = false;
  std::string fit_range;
};

CLI::App* add_merge_command(CLI::App& app, MergeOptions& o) {
  CLI::App* merge = app.add_subcommand("merge", kMergeSummary);
  merge->footer(std::string(kMergeDescription) + "\n" + kMergeFooter);
  merge->add_option("DIR", o.runs, "the run directories")->required();
  merge->add_option("--out", o.out, "the directory of the merged result, created if missing")
      ->type_name("DIR")
      ->required();
  merge->add_flag("--allow-unfinished", o.allow_unfinished,
                  "merge runs that halted, were stopped or failed, with what they have");
  merge
      ->add_option("--fit-range", o.fit_range,
                   "the steps the exponents are fitted over (default: the runs' own range)")
      ->type_name("K1:K2");
  return merge;
}

int merge(const MergeOptions& o) {
  MergeSettings settings;
  settings.allow_unfinished = o.allow_unfinished;
  try {
    if (!o.fit_range.empty()) settings.fit_range = parse_fit_range(o.fit_range);
    const std::vector<fs::path> runs(o.runs.begin(), o.runs.end());
    const MergedResult merged = merge_run_directories(runs, o.out, settings);
    std::cout << "Merged " << merged.summary.merged_from.size() << " runs, "
              << merged.walks.clusters.size() << " clusters, into " << o.out << std::endl;
    return kFinished;
  } catch (const MergeRefused& e) {
    std::cerr << e.what() << std::endl;
    return kRejected;
  } catch (const ConversionError& e) {
    std::cerr << e.what() << std::endl;
    return kRejected;
  } catch (const RangeError& e) {
    std::cerr << e.what() << std::endl;
    return kRejected;
  }
}

struct TableOptions {
  std::vector<std::string> directories;
  std::string out;
};

CLI::App* add_table_command(CLI::App& app, TableOptions& o) {
  CLI::App* table = app.add_subcommand("table", kTableSummary);
  table->footer(std::string(kTableDescription) + "\n" + kTableFooter);
  table->add_option("DIR", o.directories, "the run or merged-result directories, one row each")
      ->required();
  table->add_option("--out", o.out, "the CSV file to write")->type_name("FILE")->required();
  return table;
}

int table(const TableOptions& o) {
  std::vector<TableEntry> entries;
  for (const std::string& d : o.directories) {
    try {
      entries.emplace_back(d, read_summary(fs::path(d) / kSummaryFileName));
    } catch (const SimError& e) {
      std::cerr << d << ": " << e.what() << std::endl;
      return kRejected;
    }
  }
  write_sweep_table(entries, o.out);
  return kFinished;
}

}  // namespace

int main(int argc, char** argv) {
  open_standard_descriptors();
  CLI::App app(kDescription, "percsim-batch");
  app.footer(kFooter);
  Options options;
  add_options(app, options);
  MergeOptions merge_options;
  CLI::App* merge_command = add_merge_command(app, merge_options);
  TableOptions table_options;
  CLI::App* table_command = add_table_command(app, table_options);
  FssOptions fss_options;
  CLI::App* fss_command = add_fss_command(app, fss_options);
  app.require_subcommand(0, 1);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? kFinished : kRejected;
  }
  for (std::size_t k = 0; k < kEditOptions.size(); ++k)
    options.edit_given[k] = app.count("--" + std::string(kEditOptions[k].name)) > 0;
  options.out_given = app.count("--out") > 0;
  // The options of a run would be silently dropped by the subcommands.
  if (const auto subcommands = app.get_subcommands(); !subcommands.empty()) {
    for (const CLI::Option* opt : app.get_options())
      if (opt->count() > 0) {
        std::cerr << opt->get_name() << " is an option of a run, not of "
                  << subcommands.front()->get_name() << std::endl;
        return kRejected;
      }
  }

  try {
    if (merge_command->parsed()) return merge(merge_options);
    if (table_command->parsed()) return table(table_options);
    if (fss_command->parsed()) return run_fss(fss_options);
    return run(options);
  } catch (const std::exception& e) {
    std::cerr << e.what() << std::endl;
    return kFailed;
  }
}

// percsim-batch: the window's run without a window. The options are typed into
// the edits of the five panels, the panels are confirmed in their order with
// the window's own handlers and the start button is pressed, so a run from here
// is the run the window makes, with its messages and its files.

#include <signal.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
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
#include "results/CompletionRecord.h"
#include "results/Extrapolation.h"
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
constexpr int kFailed = 3;    // an error stopped the run, or a file could not be written
constexpr int kStopped = 4;   // a signal stopped the run, which wrote what it had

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
    "placements; 2 an option or an entry was refused; 3 an error stopped the run, or a file or "
    "standard output could not be written (then no summary.json vouches for a cut file); 4 "
    "SIGINT, SIGTERM or SIGHUP stopped the run, which then wrote its files with what it had (the "
    "same signal again within a second is the same request; one after that ends the program at "
    "once).\n"
    "Without a subcommand the options make a run; 'merge', 'table', 'verify' and 'fss' work on the "
    "directories of runs made before (percsim-batch merge --help).";

constexpr char kMergeSummary[] = "merge runs of the same parameters into one result";
constexpr char kTableSummary[] = "write the sweep table of runs and merged results";
constexpr char kVerifySummary[] = "check that run directories hold the files their record lists";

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
    "clusters and walks, the threshold and d_s and d_w with their errors, and its status (merged "
    "or run). A value of a sweep whose runs gave no merged result gets a row of its own with "
    "--unmerged, holding only its directory, its value and why. The rows follow the order of the "
    "command line.";

constexpr char kVerifyDescription[] =
    "Checks each directory against its completion record (summary.json, written last by a run "
    "or a merge): every file it lists must be there with the recorded size and SHA-256, and the "
    "walks of Sdim_clusters.csv must be possible values that agree with the record. One line on "
    "standard output for each directory that passes; a message on standard error naming the "
    "directory and the file for each that does not.";

constexpr char kVerifyFooter[] =
    "Exit codes: 0 every directory passed; 2 one did not (no record, a file missing, changed or "
    "cut after the run, or with --finished a run that did not finish), or an option was refused.";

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
  double omega = kDefaultOmega;
  ImagesKept images = ImagesKept::all;
};

// Whether the lattice-size panel proposes the edit's text, as it does for the
// two check-line edits.
bool proposed_by_lattice_panel(Control edit) {
  return edit == Control::L_to_ChLineEdit || edit == Control::L_of_chLineEdit;
}

// Whether the fields name a day of the calendar and a time of the day (the
// reading itself takes 2020-02-30 and 23:59:60).
bool real_date_and_time(const std::tm& t) {
  const int year = t.tm_year + 1900;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (t.tm_mon < 0 || t.tm_mon > 11 || t.tm_mday < 1) return false;
  const int days = kDays[static_cast<std::size_t>(t.tm_mon)] + (t.tm_mon == 1 && leap ? 1 : 0);
  return t.tm_mday <= days && t.tm_hour >= 0 && t.tm_hour <= 23 && t.tm_min >= 0 &&
         t.tm_min <= 59 && t.tm_sec >= 0 && t.tm_sec <= 59;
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
           if (!real_date_and_time(t))
             throw CLI::ValidationError("--local-time", "no such date and time: " + text);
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
         "--omega", [&o](const std::string& text) { o.omega = parse_omega(text); },
         "the correction exponent of the extrapolation d(k) = d_inf + a k^-omega of the local "
         "exponents (default 0.5)")
      ->type_name("OMEGA")
      ->check([](const std::string& text) {
        try {
          parse_omega(text);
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

// Standard output is where a run's numbers and the subcommands' lines go: a
// failure to write them (a full disk, a closed pipe) is an error of its own,
// told once the files are whole.
int with_output_checked(int code) {
  std::cout.flush();
  if (std::cout) return code;
  std::cerr << "Cannot write to standard output: what the program reports there is lost"
            << std::endl;
  return kFailed;
}

int run(const Options& o, StopOnSignals& signals) {
  // Everything that would keep the run from writing its files is refused
  // before it begins.
  if (const std::string why = prepare_output_dir(o.out, o.out_given); !why.empty()) {
    std::cerr << why << std::endl;
    return kRejected;
  }
  if (!o.attempts.empty() && is_run_file(o.attempts, o.out)) {
    std::cerr << "--attempts \"" << o.attempts
              << "\": a file the run itself writes there; choose another name." << std::endl;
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
  signals.watch(form.stop_request());
  if (attempts) {
    form.on_attempt = [&attempts](const AttemptRecord& r) { attempts->write(r); };
    form.on_run_start = [&attempts] { attempts->begin(); };
    form.on_run_end = [&] {
      attempts->finish();
      if (lies_in(attempts->path(), o.out))
        form.recorder.file_written(attempts->path().filename().string());
    };
  }
  form.recorder.set_seed(o.seed);
  form.recorder.set_fit_range(o.fit_range);
  form.recorder.set_omega(o.omega);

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
    std::cout << summary_paragraph(*summary) << '\n';
  return with_output_checked(exit_code(outcome.how));
}

struct MergeOptions {
  std::vector<std::string> runs;
  std::string out;
  bool allow_unfinished = false;
  std::string fit_range;
  std::string omega;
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
  merge
      ->add_option("--omega", o.omega,
                   "the correction exponent of the extrapolation of the local exponents "
                   "(default 0.5)")
      ->type_name("OMEGA");
  return merge;
}

int merge(const MergeOptions& o) {
  MergeSettings settings;
  settings.allow_unfinished = o.allow_unfinished;
  try {
    if (!o.fit_range.empty()) settings.fit_range = parse_fit_range(o.fit_range);
    if (!o.omega.empty()) settings.omega = parse_omega(o.omega);
    const std::vector<fs::path> runs(o.runs.begin(), o.runs.end());
    const MergedResult merged = merge_run_directories(runs, o.out, settings);
    const FitRange range = merged.summary.exponents.range;
    std::cout << "Merged " << merged.summary.merged_from.size() << " runs, "
              << merged.walks.clusters.size() << " clusters, into " << o.out
              << "; the exponents are fitted over k = " << range.from << ".." << range.to << ", "
              << merged.fit_range_note << ".\n";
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
  std::vector<std::tuple<std::string, std::string, std::string>> unmerged;
  std::string out;
  // To put the rows in the order of the command line.
  const CLI::Option* directory_option = nullptr;
  const CLI::Option* unmerged_option = nullptr;
};

CLI::App* add_table_command(CLI::App& app, TableOptions& o) {
  CLI::App* table = app.add_subcommand("table", kTableSummary);
  table->footer(std::string(kTableDescription) + "\n" + kTableFooter);
  o.directory_option =
      table->add_option("DIR", o.directories, "the run or merged-result directories, one row each");
  std::string statuses;
  for (std::string_view s : kUnmergedStatuses)
    statuses += std::string(statuses.empty() ? "" : ", ") + "'" + std::string(s) + "'";
  o.unmerged_option = table
                          ->add_option("--unmerged", o.unmerged,
                                       "a row for a value of a sweep without a merged result: the "
                                       "directory of its runs, the edit and its value, and why (" +
                                           statuses + "); may be repeated")
                          ->type_name("DIR EDIT=VALUE STATUS")
                          ->allow_extra_args(false);
  table->add_option("--out", o.out, "the CSV file to write")->type_name("FILE")->required();
  return table;
}

// The row of an --unmerged value, or a message saying what is wrong with it.
std::variant<UnmergedValue, std::string> unmerged_value(
    const std::tuple<std::string, std::string, std::string>& given) {
  const auto& [directory, edit_value, status] = given;
  const std::size_t equals = edit_value.find('=');
  if (equals == std::string::npos || equals == 0)
    return "--unmerged: '" + edit_value + "' is not EDIT=VALUE";
  if (std::find(kUnmergedStatuses.begin(), kUnmergedStatuses.end(), status) ==
      kUnmergedStatuses.end())
    return "--unmerged: '" + status + "' is not a status of a value without a merged result";
  return UnmergedValue{directory, edit_value.substr(0, equals), edit_value.substr(equals + 1),
                       status};
}

int table(const CLI::App& command, const TableOptions& o) {
  if (const std::string why = table_out_refusal(o.out); !why.empty()) {
    std::cerr << why << std::endl;
    return kRejected;
  }
  std::vector<TableRow> rows;
  std::map<std::string, std::string> rows_of_run;
  std::size_t directories = 0;
  std::size_t unmerged_words = 0;
  // parse_order lists an option once for every word it took: a DIR once, an
  // --unmerged three times.
  for (const CLI::Option* opt : command.parse_order()) {
    if (opt == o.directory_option) {
      const std::string& d = o.directories.at(directories++);
      RunSummary summary;
      try {
        summary = read_run_record(d).summary;
      } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        return kRejected;
      }
      // A run in two rows (the same directory twice, or a copy) counts it twice.
      const auto [seen, fresh] = rows_of_run.emplace(summary.run_id, d);
      if (!fresh) {
        std::cerr << d << " and " << seen->second << " hold the same run " << summary.run_id
                  << "; give it once" << std::endl;
        return kRejected;
      }
      rows.emplace_back(TableEntry{d, std::move(summary)});
    } else if (opt == o.unmerged_option && unmerged_words++ % 3 == 0) {
      auto value = unmerged_value(o.unmerged.at(unmerged_words / 3));
      if (const auto* message = std::get_if<std::string>(&value)) {
        std::cerr << *message << std::endl;
        return kRejected;
      }
      rows.emplace_back(std::get<UnmergedValue>(std::move(value)));
    }
  }
  if (rows.empty()) {
    std::cerr << "table: no DIR and no --unmerged value: the table would have no row" << std::endl;
    return kRejected;
  }
  write_sweep_table(rows, o.out);
  return kFinished;
}

struct VerifyOptions {
  std::vector<std::string> directories;
  bool finished = false;
};

CLI::App* add_verify_command(CLI::App& app, VerifyOptions& o) {
  CLI::App* verify = app.add_subcommand("verify", kVerifySummary);
  verify->footer(std::string(kVerifyDescription) + "\n" + kVerifyFooter);
  verify->add_option("DIR", o.directories, "the run or merged-result directories")->required();
  verify->add_flag("--finished", o.finished, "also require runs that finished");
  return verify;
}

int verify(const VerifyOptions& o) {
  bool all = true;
  for (const std::string& d : o.directories) {
    try {
      const RunSummary s = read_run_record(d).summary;
      if (o.finished && s.outcome != kOutcomeFinished) {
        std::cerr << d << ": the run did not finish (" << s.outcome << ")" << std::endl;
        all = false;
        continue;
      }
      const std::string what = s.merged_from.empty()
                                   ? "a " + s.outcome + " run"
                                   : "a merged result of " + std::to_string(s.merged_from.size()) +
                                         " runs (" + s.outcome + ")";
      std::cout << d << ": " << what << ", " << s.files.size() << " files as recorded, id "
                << s.run_id << std::endl;
    } catch (const std::exception& e) {
      std::cerr << e.what() << std::endl;
      all = false;
    }
  }
  return all ? kFinished : kRejected;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything else, so that no stop is lost and none cuts a file short.
  StopOnSignals signals;
  // A closed pipe on standard output is then a failed write, not the end.
  ::signal(SIGPIPE, SIG_IGN);
  open_standard_descriptors();
  CLI::App app(kDescription, "percsim-batch");
  app.footer(kFooter);
  Options options;
  add_options(app, options);
  MergeOptions merge_options;
  CLI::App* merge_command = add_merge_command(app, merge_options);
  TableOptions table_options;
  CLI::App* table_command = add_table_command(app, table_options);
  VerifyOptions verify_options;
  CLI::App* verify_command = add_verify_command(app, verify_options);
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
  for (const CLI::App* sub : {merge_command, table_command, verify_command, fss_command}) {
    if (!sub->parsed()) continue;
    for (const CLI::Option* opt : app.get_options())
      if (opt->count() > 0) {
        std::cerr << opt->get_name() << " is an option of a run, not of " << sub->get_name()
                  << std::endl;
        return kRejected;
      }
  }

  try {
    if (merge_command->parsed() || table_command->parsed() || verify_command->parsed() ||
        fss_command->parsed()) {
      signals.without_run();
      if (merge_command->parsed()) return with_output_checked(merge(merge_options));
      if (table_command->parsed()) return with_output_checked(table(*table_command, table_options));
      if (fss_command->parsed()) return with_output_checked(run_fss(fss_options));
      return with_output_checked(verify(verify_options));
    }
    return run(options, signals);
  } catch (const std::exception& e) {
    std::cerr << e.what() << std::endl;
    return kFailed;
  }
}

// percsim-batch: the window's run without a window (batch/RunCommand.h), and
// the subcommands that work on the directories of runs made before: merge,
// table, verify and fss, one file each.

#include <signal.h>

#include <CLI/CLI.hpp>
#include <exception>
#include <iostream>
#include <new>
#include <optional>
#include <string>

#include "base/MemoryAvailable.h"

#include "batch/ExitCodes.h"
#include "batch/FssCommand.h"
#include "batch/MergeCommand.h"
#include "batch/ProblemText.h"
#include "batch/RunCommand.h"
#include "batch/Signals.h"
#include "batch/TableCommand.h"
#include "batch/VerifyCommand.h"

namespace {

constexpr char kDescription[] =
    "Makes the run of the window program from the command line. The options are typed into the "
    "edits of the five panels (each defaults to the text the window shows at start), the panels "
    "are confirmed in their order and the run is started. Descript.txt, Sdim_av.dat, the result "
    "files (Sdim_clusters.csv, Sdim_stats.csv, Sdim_slopes.csv, summary.json) and the images go "
    "to the working directory, or to --out; a paragraph with the threshold and the exponents ends "
    "the output. "
    "Where it goes beyond the window: --L0 is taken as given up to 4096, where the window cuts "
    "anything above 300 to 300, and --MaxN_kroku up to 10000000, where the window takes at most "
    "65535; a run with --L0 up to 300 and --MaxN_kroku up to 65535 is the window's run, byte for "
    "byte. A larger lattice saves images only when --images asks for them; a walk of more than "
    "65535 steps is recorded at every step up to 1000, then at 100 log-spaced steps a decade and "
    "its last step, and Sdim_av.dat and the result files name each row's step k.";

constexpr char kFooter[] =
    "Exit codes: 0 the run finished; 1 no source lattice could be built within max_try_BhM_build "
    "placements; 2 an option or an entry was refused; 3 an error stopped the run, or a file or "
    "standard output could not be written (then no summary.json vouches for a cut file); 4 "
    "SIGINT, SIGTERM or SIGHUP stopped the run, which then wrote its files with what it had (the "
    "same signal again within a second is the same request; one after that ends the program at "
    "once).\n"
    "Without a subcommand the options make a run; 'merge', 'table', 'verify' and 'fss' work on the "
    "directories of runs made before (percsim-batch merge --help).";

// Holds the stop signals back before any other code of the program runs: the
// initialisers of its own objects and libraries come after this (priority
// 101, the first a program may take), main's watcher after them; a signal
// that comes in between waits for the watcher. Before this only the dynamic
// loader runs (and the initialisers of the shared C and C++ libraries), and a
// signal then ends the program as it ends any other. Here and not in the
// library: a test program that links it keeps its own signal mask.
__attribute__((constructor(101))) void hold_stop_signals_from_the_start() {
  block_stop_signals();
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything else, so that no stop is lost and none cuts a file short;
  // it takes over the signals held since the start.
  StopOnSignals signals;
  // A closed pipe on standard output is then a failed write, not the end.
  ::signal(SIGPIPE, SIG_IGN);
  open_standard_descriptors();
  CLI::App app(kDescription, "percsim-batch");
  app.footer(kFooter);
  RunOptions options;
  add_run_options(app, options);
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
  note_given_options(app, options);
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
  } catch (const std::bad_alloc&) {
    // Said in the program's words, naming the limit, not the library's.
    std::optional<MemoryRoom> room;
    try {
      room = memory_available();
    } catch (const std::bad_alloc&) {
    }
    std::cerr << memory_ran_out_text(room) << "." << std::endl;
    return kFailed;
  } catch (const std::exception& e) {
    std::cerr << e.what() << std::endl;
    return kFailed;
  }
}

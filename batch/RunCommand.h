#pragma once
// percsim-batch without a subcommand: the window's run. The options are typed
// into the edits of the five panels, the panels are confirmed in their order
// with the window's own handlers and the start button is pressed, so a run
// from here is the run the window makes, with its messages and its files.

#include <CLI/CLI.hpp>
#include <array>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "batch/Signals.h"
#include "results/Extrapolation.h"
#include "results/FitRange.h"
#include "runapi/EditParameters.h"
#include "runapi/RunEnvironment.h"
#include "shell/TypedRun.h"

struct RunOptions {
  // What CLI11 reads an edit's option into, in the order of the parameters.
  std::array<std::string, kEditParameters.size()> edit_texts;
  // The edits given on the command line, as typed (see given_edits).
  std::vector<TypedText> typed;
  bool ask_source_lattice = false;
  bool no_min_size = false;
  std::string attempts;
  std::string out;
  bool out_given = false;
  // Read as 0..2^64-1; the specified generator takes 0..86399999 of them.
  std::optional<std::uint64_t> seed;
  // None given: the specified generator within the window's limits, the
  // streams beyond them (runapi/RunGenerator.h).
  std::optional<GeneratorKind> generator;
  std::optional<std::tm> local_time;
  bool pause = false;
  std::optional<FitRange> fit_range;
  double omega = kDefaultOmega;
  // None given: as RunEnvironment::images says.
  std::optional<ImagesKept> images;
  // --threads; none given: the cores the process may use (base/UsableCores.h).
  std::optional<unsigned> threads;
  // --progress-every: the interval of the progress log where the error
  // stream is no terminal, in seconds; 0 writes none.
  unsigned progress_every = 60;
};

// How the help names what an edit's option takes: "INT:[1..4096]" for a whole
// number within that range, "REAL:[...]" for a real.
std::string edit_type_name(const EditRange& range);

// The options of a run: one for every edit, the check boxes and the run's
// own (--out, --seed, --attempts ...).
void add_run_options(CLI::App& app, RunOptions& o);

// Once `app` has parsed the command line: which edits and whether --out were
// given.
void note_given_options(const CLI::App& app, RunOptions& o);

// Makes the run; returns the program's exit code.
int run(const RunOptions& o, StopOnSignals& signals);

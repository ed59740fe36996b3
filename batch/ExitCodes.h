#pragma once
// The exit codes of percsim-batch, and the last check of what it wrote on
// standard output.

#include "runapi/Outcome.h"

constexpr int kFinished = 0;
constexpr int kHalted = 1;    // no source lattice within the build limit: the run halted
constexpr int kRejected = 2;  // an option, or an entry a panel or the start button refused
constexpr int kFailed = 3;    // an error stopped the run, or a file could not be written
constexpr int kStopped = 4;   // a signal stopped the run, which wrote what it had

// The exit code of a run that ended as `how`.
int exit_code(Ended how);

// Standard output is where a run's numbers and the subcommands' lines go: a
// failure to write them (a full disk, a closed pipe) is an error of its own,
// told once the files are whole. Returns `code`, or kFailed after telling it.
int with_output_checked(int code);

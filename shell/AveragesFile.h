#pragma once
// The averages file "Sdim_av.dat": for every recorded step k of the walks'
// step grid, the mean number of distinct cells visited after k steps and the
// mean squared distance from the start after k steps over all walks of the
// run. One line a recorded step: k, four spaces, S_av in 8 characters with 3
// decimals, four spaces, R2_av likewise; ASCII, CR LF. Within 65535 steps
// every step is recorded and k runs 1, 2, 3, ...; a longer walk's lines name
// the steps of the grid, log-spaced beyond step 1000.

#include <filesystem>

#include "base/WrittenFile.h"
#include "excitation/TypeS_U.h"
#include "results/StepGrid.h"

// Writes the file, replacing an earlier one; the walk over the lines follows
// S_av, whose value i is that of the grid's step k(i) (a value past the
// grid's steps, the one value of walks of no step, takes the line's number).
// A file that cannot be created or written is an input/output error. Returns
// the size and checksum of the file written.
WrittenFile write_averages(TDataS& S_av, TDataS& R2_av, const StepGrid& grid,
                           const std::filesystem::path& dir);

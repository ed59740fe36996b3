#pragma once
// The averages file "Sdim_av.dat": for every step number k, the mean number of
// distinct cells visited after k steps and the mean squared distance from the
// start after k steps over all walks of the run. One line a step:
// k, four spaces, S_av in 8 characters with 3 decimals, four spaces, R2_av
// likewise; ASCII, CR LF.

#include <filesystem>

#include "excitation/TypeS_U.h"

// Writes the file, replacing an earlier one; the walk over the lines follows
// S_av. A file that cannot be created or written is an input/output error.
void write_averages(TDataS& S_av, TDataS& R2_av, const std::filesystem::path& dir);

#pragma once
// Exact values of the simple random walk on the infinite square lattice, for
// checking the program's walk against: every walk of n steps is equally
// likely (4^-n), so a mean over walks is a sum over all of them.

#include <cstdint>
#include <vector>

// The mean number of distinct sites among the positions after steps 1..n (the
// start counts only when the walk comes back to it, as the walk's trace map
// counts it), for n = 1..n_max: element n - 1. Enumerates 4^(n_max - 2)
// walks, so n_max is at most 16.
std::vector<double> exact_distinct_sites(int n_max);

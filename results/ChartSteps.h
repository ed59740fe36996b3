#pragma once
// The steps a chart of S(k) or R2(k) draws: every step up to 100, then about
// 400 more spaced evenly in log k, always ending at the last step, so that a
// walk of 65535 steps draws as fast as one of 100.

#include <cstddef>
#include <vector>

// Rising steps from 1 to `steps` (none for 0).
std::vector<std::size_t> chart_steps(std::size_t steps);

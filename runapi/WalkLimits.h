#pragma once
// How long a walk a front end lets its runs make.
//
// The window reads the lifetime MaxN_kroku as it always has, 0..65535. The
// command-line companion takes walks of up to 10 000 000 steps and refuses
// longer ones. A walk of more than 65535 steps goes beyond the window's
// limits: it is recorded on the log-spaced part of its step grid
// (results/StepGrid.h), so that its memory and files grow with log k.

#include <cstdint>

struct WalkLimits {
  // The most steps of a walk the front end takes; more are refused.
  std::int64_t most_steps = 65535;
};

// The longest walk of a run within the window's limits.
inline constexpr std::int64_t kWindowMostSteps = 65535;
inline constexpr WalkLimits kWindowWalkLimits{kWindowMostSteps};
// The companion's: walks of up to 10^7 steps.
inline constexpr WalkLimits kResearchWalkLimits{10'000'000};

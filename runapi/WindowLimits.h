#pragma once
// Whether a run stays within the window's limits: its lattice (L0 at most
// 300, runapi/LatticeLimits.h) and its walks (at most 65535 steps,
// runapi/WalkLimits.h). Such a run is the window's run whichever front end
// makes it, and writes the same bytes; a run beyond them is the companion's
// alone.

#include "runapi/LatticeLimits.h"
#include "runapi/SimParams.h"
#include "runapi/WalkLimits.h"

constexpr bool within_window_limits(const TSimParams& p) {
  return within_window_limits(p.L0) && p.MaxN_kroku <= kWindowMostSteps;
}

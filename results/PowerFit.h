#pragma once
// A power law y = a k^slope fitted by least squares of log y on log k over the
// steps of a fit range. y[s] is the value at step k(s) of the grid (every
// step: y[k - 1] at step k); steps whose value is not positive have no
// logarithm and are left out. Fewer than two steps left give no fit.
//
// Each recorded step is weighted by the steps it stands for (the midpoint rule
// of StepGrid::stands_for), so that a walk recorded on a log grid gives the
// fit of the same walk recorded at every step, up to the curvature between
// recorded steps; with every step recorded every weight is 1 and the fit is
// the plain one.

#include <cstddef>
#include <optional>
#include <span>

#include "results/FitRange.h"
#include "results/StepGrid.h"

struct LineFit {
  double slope = 0;
  double intercept = 0;  // log a
  std::size_t points = 0;
};

std::optional<LineFit> fit_log_log(std::span<const double> y, FitRange range);
std::optional<LineFit> fit_log_log(std::span<const double> y, const StepGrid& grid, FitRange range);

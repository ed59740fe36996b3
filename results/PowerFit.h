#pragma once
// A power law y = a k^slope fitted by least squares of log y on log k over the
// steps of a fit range. y[k - 1] is the value at step k; steps whose value is
// not positive have no logarithm and are left out. Fewer than two steps left
// give no fit.

#include <cstddef>
#include <optional>
#include <span>

#include "results/FitRange.h"

struct LineFit {
  double slope = 0;
  double intercept = 0;  // log a
  std::size_t points = 0;
};

std::optional<LineFit> fit_log_log(std::span<const double> y, FitRange range);

/*
 * Fits a straight line to log y against log k in two passes over the grid: the first finds the
 * weighted means, the second sums the weighted deviations from them, whose ratio is the slope.
 */
#include "results/PowerFit.h"

#include <cmath>

#include "base/Errors.h"

std::optional<LineFit> fit_log_log(std::span<const double> y, FitRange range) {
  return fit_log_log(y, StepGrid::every_step(y.size()), range);
}

std::optional<LineFit> fit_log_log(std::span<const double> y, const StepGrid& grid,
                                   FitRange range) {
  if (grid.size() > y.size()) throw InternalError("a curve has fewer values than its grid");
  const FitRange r = clamp_fit_range(range, grid.last());
  // The range is held against the step k(s), not the index s, as the two part on a log grid.
  const auto usable = [&](std::size_t s) {
    const std::size_t k = grid.k(s);
    return k >= r.from && k <= r.to && y[s] > 0 && std::isfinite(y[s]);
  };
  // Centred sums: log k varies little over a decade at large k.
  double sw = 0;
  double sx = 0;
  double sy = 0;
  std::size_t n = 0;
  for (std::size_t s = 0; s < grid.size(); ++s) {
    if (!usable(s)) continue;
    const double w = grid.stands_for(s);
    sw += w;
    sx += w * std::log(static_cast<double>(grid.k(s)));
    sy += w * std::log(y[s]);
    ++n;
  }
  if (n < 2) return std::nullopt;
  const double mx = sx / sw;
  const double my = sy / sw;
  double sxx = 0;
  double sxy = 0;
  for (std::size_t s = 0; s < grid.size(); ++s) {
    if (!usable(s)) continue;
    const double w = grid.stands_for(s);
    const double dx = std::log(static_cast<double>(grid.k(s))) - mx;
    sxx += w * dx * dx;
    sxy += w * dx * (std::log(y[s]) - my);
  }
  // Negated so that a NaN sum gives no fit, just as 0 does.
  if (!(sxx > 0)) return std::nullopt;
  const double slope = sxy / sxx;
  return LineFit{slope, my - slope * mx, n};
}

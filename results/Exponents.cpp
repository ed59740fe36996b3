/*
 * Turns mean curves into slopes and exponents, and repeats that for every jackknife replicate.
 * fit_exponents hands fitted_exponents to replicate_over_samples as the estimator, then picks
 * values and errors out of the replicates by the FittedExponent indices.
 */
#include "results/Exponents.h"

#include <vector>

#include "results/PowerFit.h"

namespace {

std::optional<double> slope_of(const std::vector<double>& y, const StepGrid& grid, FitRange r) {
  const auto fit = fit_log_log(y, grid, r);
  if (!fit) return std::nullopt;
  return fit->slope;
}

}  // namespace

// A slope of 0.8 gives 2.5; a zero, negative or NaN slope gives none.
std::optional<double> d_w_of_slope(const std::optional<double>& slope_R2) {
  if (!slope_R2 || !(*slope_R2 > 0)) return std::nullopt;
  return 2.0 / *slope_R2;
}

Estimates fitted_exponents(const WalkCurves& curves, FitRange range) {
  return fitted_exponents(curves, range, StepGrid::every_step(curves.S.size()));
}

Estimates fitted_exponents(const WalkCurves& curves, FitRange range, const StepGrid& grid) {
  const auto slope_S = slope_of(curves.S, grid, range);
  const auto slope_R2 = slope_of(curves.R2, grid, range);
  std::optional<double> d_s;
  if (slope_S) d_s = 2.0 * *slope_S;
  // The order is that of FittedExponent, by which callers index the result.
  return {slope_S, slope_R2, d_s, d_w_of_slope(slope_R2)};
}

std::string exponents_method(ErrorSource source) {
  return "least squares of log S and log R2 on log k over the fit range; standard errors by "
         "jackknife over " +
         std::string(error_source_name(source)) +
         ", d_s = 2 slope_S and d_w = 2 / slope_R2 formed in every jackknife fit";
}

Exponents fit_exponents(const ClusterWalkStats& walks, FitRange range) {
  const StepGrid grid = walks.recorded();
  const Replicates fits = replicate_over_samples(
      walks, [range, &grid](const WalkCurves& c) { return fitted_exponents(c, range, grid); });
  Exponents e;
  e.range = range;
  // A range that keeps fewer than two steps after clamping leaves `used` empty.
  if (const FitRange within = clamp_fit_range(range, grid.last()); within.from < within.to)
    e.used = within;
  e.se_from = fits.se_from;
  e.method = exponents_method(e.se_from);
  // Range, source and method are already set, so a run without clusters still says how it would
  // have been fitted.
  if (fits.all.empty()) return e;
  e.slope_S = fits.all[kSlopeS];
  e.slope_R2 = fits.all[kSlopeR2];
  e.d_s = fits.all[kDs];
  e.d_w = fits.all[kDw];
  e.slope_S_se = replicate_se(fits, kSlopeS);
  // Doubling is linear, so the jackknife error doubles exactly; d_w is a reciprocal and needs its
  // own replicates.
  if (e.slope_S_se) e.d_s_se = 2.0 * *e.slope_S_se;
  e.slope_R2_se = replicate_se(fits, kSlopeR2);
  e.d_w_se = replicate_se(fits, kDw);
  return e;
}

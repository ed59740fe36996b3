/*
 * Fits the exponents twice on the same mean curves, over the whole range and over its upper half,
 * and subtracts. Both fits run inside one estimator, so each jackknife replicate yields its own
 * difference and the errors come from replicate_se.
 */
#include "results/ExponentDrift.h"

#include <cmath>

#include "results/CurveJackknife.h"
#include "results/Exponents.h"

namespace {

// The estimates of one replicate: d_s and d_w over the upper half, and their
// differences from the whole range.
enum : std::size_t { kDsUpper, kDwUpper, kDsDrift, kDwDrift };

std::optional<double> difference(const std::optional<double>& a, const std::optional<double>& b) {
  if (!a || !b) return std::nullopt;
  return *a - *b;
}

}  // namespace

FitRange upper_half(FitRange r) {
  // The geometric mean halves the range in log k: 10..1000 gives 100..1000.
  const auto middle = static_cast<std::size_t>(
      std::llround(std::sqrt(static_cast<double>(r.from) * static_cast<double>(r.to))));
  return {middle, r.to};
}

ExponentDrift exponent_drift(const ClusterWalkStats& walks, FitRange range) {
  ExponentDrift d;
  d.range = range;
  d.upper = upper_half(range);
  const StepGrid grid = walks.recorded();
  const Replicates r = replicate_over_samples(walks, [&d, &grid](const WalkCurves& c) {
    const Estimates whole = fitted_exponents(c, d.range, grid);
    const Estimates upper = fitted_exponents(c, d.upper, grid);
    // The order must match the enum above, which indexes these values below.
    return Estimates{upper[kDs], upper[kDw], difference(upper[kDs], whole[kDs]),
                     difference(upper[kDw], whole[kDw])};
  });
  // Without clusters there are no estimates to index; the two ranges are still returned.
  if (r.all.empty()) return d;
  d.d_s_upper = r.all[kDsUpper];
  d.d_w_upper = r.all[kDwUpper];
  d.d_s = r.all[kDsDrift];
  d.d_w = r.all[kDwDrift];
  d.d_s_upper_se = replicate_se(r, kDsUpper);
  d.d_w_upper_se = replicate_se(r, kDwUpper);
  d.d_s_se = replicate_se(r, kDsDrift);
  d.d_w_se = replicate_se(r, kDwDrift);
  return d;
}

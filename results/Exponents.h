#pragma once
// The walk exponents of a run: S(k) ~ k^(d_s / 2) and R2(k) ~ k^(2 / d_w).
// The slopes are fitted (least squares of log y on log k over the fit range)
// to the per-step means over clusters; their standard errors, and those of
// d_s = 2 slope_S and d_w = 2 / slope_R2, are jackknife errors over the
// clusters: the whole fit is made again with each cluster left out in turn,
// and d_s and d_w are formed from each of those fits (no linearised
// propagation). With one cluster its statistics take the clusters' place.
// What cannot be formed (no two steps in the range, fewer than two clusters
// or statistics for an error, a slope of R2 not above 0) is left empty.

#include <optional>
#include <string>

#include "results/ClusterWalkStats.h"
#include "results/CurveJackknife.h"
#include "results/ErrorSource.h"
#include "results/FitRange.h"
#include "results/StepGrid.h"

struct Exponents {
  FitRange range;  // as asked for
  // The part of it within the walk's steps, when that holds at least two
  // steps; none when the range lies wholly outside the walk.
  std::optional<FitRange> used;
  std::optional<double> slope_S;
  std::optional<double> slope_S_se;
  std::optional<double> slope_R2;
  std::optional<double> slope_R2_se;
  std::optional<double> d_s;
  std::optional<double> d_s_se;
  std::optional<double> d_w;
  std::optional<double> d_w_se;
  std::string method;
  ErrorSource se_from = ErrorSource::clusters;
};

Exponents fit_exponents(const ClusterWalkStats& walks, FitRange range);

// The fit on one pair of mean curves, as estimates for the jackknife, in the
// order of the indices below.
enum FittedExponent : std::size_t { kSlopeS, kSlopeR2, kDs, kDw };
// The values of the curves are those of the grid's steps (of every step, without one).
Estimates fitted_exponents(const WalkCurves& curves, FitRange range);
Estimates fitted_exponents(const WalkCurves& curves, FitRange range, const StepGrid& grid);

// 2 / slope_R2, when the slope is above 0.
std::optional<double> d_w_of_slope(const std::optional<double>& slope_R2);

// The method text for errors from the given source.
std::string exponents_method(ErrorSource source);

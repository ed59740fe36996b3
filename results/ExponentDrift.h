#pragma once
// How far the fitted exponents still move within the fit range: the fit over
// the upper half of the range in log k (sqrt(K1 K2) .. K2) minus the fit over
// the whole range K1..K2. Effective exponents that change with k (they do,
// over every range a walk on a finite cluster can reach) make the whole
// range's value depend on where the range lies; the drift is that dependence,
// a systematic error the jackknife error of the fit does not show. Its own
// jackknife error says whether it stands out of the walk noise.

#include <optional>

#include "results/ClusterWalkStats.h"
#include "results/FitRange.h"

struct ExponentDrift {
  FitRange range;  // the whole range
  FitRange upper;  // its upper half in log k
  std::optional<double> d_s_upper;
  std::optional<double> d_s_upper_se;
  std::optional<double> d_w_upper;
  std::optional<double> d_w_upper_se;
  std::optional<double> d_s;  // upper minus whole
  std::optional<double> d_s_se;
  std::optional<double> d_w;
  std::optional<double> d_w_se;
};

// sqrt(K1 K2), rounded to a step, .. K2.
FitRange upper_half(FitRange r);

ExponentDrift exponent_drift(const ClusterWalkStats& walks, FitRange range);

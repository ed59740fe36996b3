#pragma once
// The effective exponents at each scale of the walk: d_s(k) = 2 dlogS/dlogk
// and d_w(k) = 2 / (dlogR2/dlogk), each from the least-squares slope of the
// mean curves over a window of fixed width in log k centred on k.
//
// The centres lie ten to a decade (10^(j/10) rounded to a step, each step
// once), where the whole window k / 10^0.25 .. k * 10^0.25 lies within the
// walk and holds two steps at least. Half a decade is wide enough that the
// walk noise of neighbouring steps averages out, and narrow enough that the
// drift of the exponents over two or three decades shows. Inside a window
// each step is weighted by 1 / k, so that every part of the window in log k
// counts alike and the slope belongs to its centre (unweighted, the upper
// end holds most of the steps; below about 50 steps the few whole steps of a
// window still move its centre by up to 0.07 in ln k). Neighbouring windows
// overlap, so
// neighbouring local exponents are not independent.
//
// The errors are jackknife errors over the same samples as the fitted
// exponents (clusters, or the statistics of a single cluster).

#include <cstddef>
#include <optional>
#include <vector>

#include "results/ClusterWalkStats.h"
#include "results/CurveJackknife.h"
#include "results/ErrorSource.h"
#include "results/StepGrid.h"

// The window's half width in decades of k, and the centres per decade.
inline constexpr double kLocalSlopeHalfWidth = 0.25;
inline constexpr int kLocalSlopesPerDecade = 10;

struct LocalSlopeWindow {
  std::size_t k = 0;     // centre
  std::size_t from = 0;  // first step in the window
  std::size_t to = 0;    // last step in the window

  bool operator==(const LocalSlopeWindow&) const = default;
};

// The windows of a walk of `steps` steps, by increasing k.
std::vector<LocalSlopeWindow> local_slope_grid(std::size_t steps);

// The local exponents on one pair of mean curves: d_s and d_w at each window
// in turn (2 i and 2 i + 1), empty where a slope cannot be formed (fewer than
// two positive values in the window, a slope of R2 not above 0).
Estimates local_exponents(const WalkCurves& curves, const std::vector<LocalSlopeWindow>& grid);
// The same on curves recorded at the steps of `recorded`; each recorded step
// is weighted by the steps it stands for (StepGrid::stands_for) / k.
Estimates local_exponents(const WalkCurves& curves, const std::vector<LocalSlopeWindow>& grid,
                          const StepGrid& recorded);

struct LocalSlopeRow {
  std::size_t k = 0;
  std::size_t clusters = 0;
  std::optional<double> d_s;
  std::optional<double> d_s_se;
  std::optional<double> d_w;
  std::optional<double> d_w_se;
};

struct LocalSlopes {
  ErrorSource se_from = ErrorSource::clusters;
  std::vector<LocalSlopeWindow> grid;
  std::vector<LocalSlopeRow> rows;  // one per window
  // The local exponents of every leave-one-out set, for estimates built on
  // them (the extrapolation); in the order of local_exponents.
  Replicates replicates;
};

LocalSlopes local_slopes(const ClusterWalkStats& walks);

#pragma once
// The walks of a run kept apart by accepted cluster and by statistic: for every
// statistic the number of whole walks made in it and, for every step k, the
// mean over those walks of S (distinct cells visited within the first k steps)
// and of R2 (squared distance from the start after k steps).
//
// Walks on one cluster are correlated through the shape of that cluster, so
// the independent samples of a run are its clusters; error bars and an exact
// pooling of several runs are built from these means and walk counts.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "results/StepGrid.h"

// The values of a statistic are those of the recorded steps (the run's
// StepGrid), in order: value s is that of step k(s), which is s + 1 for a
// walk recorded at every step.
struct StatisticMeans {
  std::uint64_t walks = 0;      // whole walks of the statistic, at least 1
  std::vector<double> S_mean;   // S_mean[s] for step k(s)
  std::vector<double> R2_mean;  // R2_mean[s] for step k(s)
};

struct ClusterMeans {
  std::vector<StatisticMeans> statistics;  // at least one

  std::uint64_t walks() const;
  // The cluster's mean at step index s (k - 1): the mean over all its walks,
  // that is the walk-weighted mean of its statistics' means.
  double S_mean(std::size_t s) const;
  double R2_mean(std::size_t s) const;
  // The same means at every step at once, into S and R2 (one value a step of
  // the statistics): each the value S_mean(s) and R2_mean(s) give, formed in
  // one pass over each statistic.
  void mean_curves(std::span<double> S, std::span<double> R2) const;
};

struct ClusterWalkStats {
  std::size_t steps = 0;               // values per statistic: the recorded steps
  std::vector<ClusterMeans> clusters;  // only clusters with at least one whole walk
  // The recorded steps; empty: every step 1..steps.
  StepGrid grid;

  std::uint64_t walks() const;
  // The step of value s.
  std::size_t k(std::size_t s) const { return grid.empty() ? s + 1 : grid.k(s); }
  // The recorded steps as a grid.
  StepGrid recorded() const { return grid.empty() ? StepGrid::every_step(steps) : grid; }
};

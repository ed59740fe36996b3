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
#include <vector>

struct StatisticMeans {
  std::uint64_t walks = 0;      // whole walks of the statistic, at least 1
  std::vector<double> S_mean;   // S_mean[k - 1] for step k
  std::vector<double> R2_mean;  // R2_mean[k - 1] for step k
};

struct ClusterMeans {
  std::vector<StatisticMeans> statistics;  // at least one

  std::uint64_t walks() const;
  // The cluster's mean at step index s (k - 1): the mean over all its walks,
  // that is the walk-weighted mean of its statistics' means.
  double S_mean(std::size_t s) const;
  double R2_mean(std::size_t s) const;
};

struct ClusterWalkStats {
  std::size_t steps = 0;               // MaxN_kroku: values per statistic
  std::vector<ClusterMeans> clusters;  // only clusters with at least one whole walk

  std::uint64_t walks() const;
};

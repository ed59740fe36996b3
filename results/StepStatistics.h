#pragma once
// The per-step results of a run: for every step k the mean of S and of R2 over
// the accepted clusters (each cluster weighted once, by the mean over all its
// walks) and its standard error, sample sd of the cluster means / sqrt(n).
// With one cluster the error is the spread between its statistics' means
// instead (se_from says which). A mean or an error that cannot be formed
// (no cluster; one value) is left empty.

#include <cstddef>
#include <optional>
#include <vector>

#include "results/ClusterWalkStats.h"
#include "results/ErrorSource.h"

struct StepRow {
  std::size_t k = 0;
  std::size_t clusters = 0;
  std::optional<double> S_mean;
  std::optional<double> S_se;
  std::optional<double> R2_mean;
  std::optional<double> R2_se;
};

struct StepStatistics {
  ErrorSource se_from = ErrorSource::clusters;
  std::vector<StepRow> rows;  // k = 1..steps
};

StepStatistics step_statistics(const ClusterWalkStats& walks);
// The row of step index s (k - 1) alone.
StepRow step_row(const ClusterWalkStats& walks, std::size_t s);

// The independent samples of a run at step index s (k - 1): the cluster means,
// or with one cluster its statistics' means. Used for the error bars and the
// jackknife alike.
struct StepSamples {
  std::vector<double> S;
  std::vector<double> R2;
};
StepSamples step_samples(const ClusterWalkStats& walks, std::size_t s);

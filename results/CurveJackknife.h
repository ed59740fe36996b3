#pragma once
// Estimates from the mean walk curves of a run, made again with each
// independent sample left out in turn, for jackknife errors.
//
// The samples are the run's clusters, each weighted once, or, when the run
// walked on one cluster only, that cluster's statistics, weighted by their
// walks (so that their weighted mean is the mean over the cluster's walks).
// An estimator turns a pair of mean curves S(k), R2(k) into a few numbers
// (an exponent, a local exponent at every point of a grid, ...), each left
// empty where it cannot be formed. The replicates keep every leave-one-out
// value, so that quantities built on the estimates (an extrapolation of the
// local exponents) get their own jackknife errors by being formed from every
// replicate.

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "results/ClusterWalkStats.h"
#include "results/ErrorSource.h"

// The mean curves over a set of samples: S[k - 1] and R2[k - 1] for step k.
struct WalkCurves {
  std::vector<double> S;
  std::vector<double> R2;
};

using Estimates = std::vector<std::optional<double>>;
using CurveEstimator = std::function<Estimates(const WalkCurves&)>;

struct Replicates {
  ErrorSource se_from = ErrorSource::clusters;
  std::size_t samples = 0;
  Estimates all;                    // over every sample
  std::vector<Estimates> left_out;  // [sample][estimate], empty with fewer than two samples
};

// The estimator on the mean curves of all samples and, with two samples or
// more, on those of every leave-one-out set. No sample gives no estimates.
Replicates replicate_over_samples(const ClusterWalkStats& walks, const CurveEstimator& estimate);

// The jackknife standard error of estimate i: only when the estimate and
// every one of its leave-one-out values could be formed.
std::optional<double> replicate_se(const Replicates& r, std::size_t i);

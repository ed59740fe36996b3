#include "results/CurveJackknife.h"

#include <utility>

#include "results/Jackknife.h"

namespace {

// The independent samples with their weights: the clusters, each weighted
// once, or the statistics of the one cluster, weighted by their walks (so that
// their weighted mean is the mean over the cluster's walks). A cluster's curve
// is the mean over its statistics, formed where it is needed: the walks are
// the bulk of a run's memory and are not copied.
class Samples {
 public:
  explicit Samples(const ClusterWalkStats& walks)
      : walks_(walks), one_cluster_(walks.clusters.size() == 1) {}

  std::size_t size() const {
    return one_cluster_ ? walks_.clusters.front().statistics.size() : walks_.clusters.size();
  }
  double weight(std::size_t i) const {
    return one_cluster_ ? static_cast<double>(walks_.clusters.front().statistics[i].walks) : 1.0;
  }
  // The curves of sample i: a statistic's own, or its cluster's formed in
  // `scratch` (of the walks' steps each).
  std::pair<const double*, const double*> curves(std::size_t i, WalkCurves& scratch) const {
    if (one_cluster_) {
      const StatisticMeans& m = walks_.clusters.front().statistics[i];
      return {m.S_mean.data(), m.R2_mean.data()};
    }
    walks_.clusters[i].mean_curves(scratch.S, scratch.R2);
    return {scratch.S.data(), scratch.R2.data()};
  }

 private:
  const ClusterWalkStats& walks_;
  bool one_cluster_;
};

}  // namespace

Replicates replicate_over_samples(const ClusterWalkStats& walks, const CurveEstimator& estimate) {
  Replicates r;
  r.se_from = error_source_for(walks.clusters.size());
  if (walks.clusters.empty()) return r;
  const Samples samples(walks);
  r.samples = samples.size();

  // Weighted sums over all samples; a leave-one-out curve takes one sample
  // out of them.
  double total_weight = 0;
  WalkCurves sums{std::vector<double>(walks.steps, 0.0), std::vector<double>(walks.steps, 0.0)};
  WalkCurves scratch{std::vector<double>(walks.steps), std::vector<double>(walks.steps)};
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double weight = samples.weight(i);
    total_weight += weight;
    const auto [S, R2] = samples.curves(i, scratch);
    for (std::size_t s = 0; s < walks.steps; ++s) {
      sums.S[s] += weight * S[s];
      sums.R2[s] += weight * R2[s];
    }
  }
  WalkCurves curves{std::vector<double>(walks.steps), std::vector<double>(walks.steps)};
  for (std::size_t s = 0; s < walks.steps; ++s) {
    curves.S[s] = sums.S[s] / total_weight;
    curves.R2[s] = sums.R2[s] / total_weight;
  }
  r.all = estimate(curves);
  if (samples.size() < 2) return r;

  r.left_out.reserve(samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double left_out = samples.weight(i);
    const double weight = total_weight - left_out;
    const auto [S, R2] = samples.curves(i, scratch);
    for (std::size_t s = 0; s < walks.steps; ++s) {
      curves.S[s] = (sums.S[s] - left_out * S[s]) / weight;
      curves.R2[s] = (sums.R2[s] - left_out * R2[s]) / weight;
    }
    r.left_out.push_back(estimate(curves));
  }
  return r;
}

std::optional<double> replicate_se(const Replicates& r, std::size_t i) {
  if (i >= r.all.size() || !r.all[i] || r.left_out.size() < 2) return std::nullopt;
  std::vector<double> values;
  values.reserve(r.left_out.size());
  for (const Estimates& e : r.left_out) {
    if (i >= e.size() || !e[i]) return std::nullopt;
    values.push_back(*e[i]);
  }
  return jackknife_se(values);
}

#include "results/CurveJackknife.h"

#include "results/Jackknife.h"

namespace {

// The independent samples with their weights: the clusters, each weighted
// once, or the statistics of the one cluster, weighted by their walks (so that
// their weighted mean is the mean over the cluster's walks). A cluster's curve
// is the mean over its statistics, formed step by step where it is needed: the
// walks are the bulk of a run's memory and are not copied.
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
  double S(std::size_t i, std::size_t s) const {
    return one_cluster_ ? walks_.clusters.front().statistics[i].S_mean[s]
                        : walks_.clusters[i].S_mean(s);
  }
  double R2(std::size_t i, std::size_t s) const {
    return one_cluster_ ? walks_.clusters.front().statistics[i].R2_mean[s]
                        : walks_.clusters[i].R2_mean(s);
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
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double weight = samples.weight(i);
    total_weight += weight;
    for (std::size_t s = 0; s < walks.steps; ++s) {
      sums.S[s] += weight * samples.S(i, s);
      sums.R2[s] += weight * samples.R2(i, s);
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
    for (std::size_t s = 0; s < walks.steps; ++s) {
      curves.S[s] = (sums.S[s] - left_out * samples.S(i, s)) / weight;
      curves.R2[s] = (sums.R2[s] - left_out * samples.R2(i, s)) / weight;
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

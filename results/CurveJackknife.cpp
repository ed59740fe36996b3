#include "results/CurveJackknife.h"

#include "results/Jackknife.h"

namespace {

struct Sample {
  double weight = 1;
  const std::vector<double>* S = nullptr;
  const std::vector<double>* R2 = nullptr;
};

}  // namespace

Replicates replicate_over_samples(const ClusterWalkStats& walks, const CurveEstimator& estimate) {
  Replicates r;
  r.se_from = error_source_for(walks.clusters.size());
  if (walks.clusters.empty()) return r;

  // Per-cluster curves first, so that the samples can point into them.
  std::vector<WalkCurves> cluster_curves;
  std::vector<Sample> samples;
  if (walks.clusters.size() == 1) {
    for (const StatisticMeans& m : walks.clusters.front().statistics)
      samples.push_back({static_cast<double>(m.walks), &m.S_mean, &m.R2_mean});
  } else {
    cluster_curves.resize(walks.clusters.size());
    for (std::size_t c = 0; c < walks.clusters.size(); ++c) {
      cluster_curves[c].S.resize(walks.steps);
      cluster_curves[c].R2.resize(walks.steps);
      for (std::size_t s = 0; s < walks.steps; ++s) {
        cluster_curves[c].S[s] = walks.clusters[c].S_mean(s);
        cluster_curves[c].R2[s] = walks.clusters[c].R2_mean(s);
      }
      samples.push_back({1.0, &cluster_curves[c].S, &cluster_curves[c].R2});
    }
  }
  r.samples = samples.size();

  // Weighted sums over all samples; a leave-one-out curve takes one sample
  // out of them.
  double total_weight = 0;
  WalkCurves sums{std::vector<double>(walks.steps, 0.0), std::vector<double>(walks.steps, 0.0)};
  for (const Sample& sample : samples) {
    total_weight += sample.weight;
    for (std::size_t s = 0; s < walks.steps; ++s) {
      sums.S[s] += sample.weight * (*sample.S)[s];
      sums.R2[s] += sample.weight * (*sample.R2)[s];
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
  for (const Sample& left_out : samples) {
    const double weight = total_weight - left_out.weight;
    for (std::size_t s = 0; s < walks.steps; ++s) {
      curves.S[s] = (sums.S[s] - left_out.weight * (*left_out.S)[s]) / weight;
      curves.R2[s] = (sums.R2[s] - left_out.weight * (*left_out.R2)[s]) / weight;
    }
    r.left_out.push_back(estimate(curves));
  }
  return r;
}

Replicates derive(const Replicates& r, const std::function<Estimates(const Estimates&)>& f) {
  Replicates d;
  d.se_from = r.se_from;
  d.samples = r.samples;
  if (r.samples == 0) return d;
  d.all = f(r.all);
  d.left_out.reserve(r.left_out.size());
  for (const Estimates& e : r.left_out) d.left_out.push_back(f(e));
  return d;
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

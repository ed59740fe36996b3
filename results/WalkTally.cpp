#include "results/WalkTally.h"

#include <algorithm>

#include "base/Errors.h"

void WalkTally::reset(std::size_t steps) {
  std::lock_guard lock(mutex_);
  steps_ = steps;
  walks_ = 0;
  clusters_.clear();
}

void WalkTally::begin_cluster() {
  std::lock_guard lock(mutex_);
  // A cluster without a walk (no statistic asked for) is dropped here already,
  // so that a long run of such clusters holds no memory.
  if (!clusters_.empty() && std::none_of(clusters_.back().begin(), clusters_.back().end(),
                                         [](const Sums& s) { return s.walks > 0; }))
    clusters_.back().clear();
  else
    clusters_.emplace_back();
}

void WalkTally::begin_statistic() {
  std::lock_guard lock(mutex_);
  if (clusters_.empty()) clusters_.emplace_back();
  std::vector<Sums>& statistics = clusters_.back();
  if (!statistics.empty() && statistics.back().walks == 0) return;
  statistics.push_back(Sums{0, std::vector<double>(steps_, 0.0), std::vector<double>(steps_, 0.0)});
}

WalkTally::Sums& WalkTally::current_sums() {
  if (clusters_.empty()) clusters_.emplace_back();
  std::vector<Sums>& statistics = clusters_.back();
  if (statistics.empty())
    statistics.push_back(
        Sums{0, std::vector<double>(steps_, 0.0), std::vector<double>(steps_, 0.0)});
  return statistics.back();
}

void WalkTally::add_walk(std::span<const double> S, std::span<const double> R2) {
  if (S.size() < steps() || R2.size() < steps())
    throw RunError("A walk has fewer values than the steps of a walk");
  add_walk_with([&](double* S_sum, double* R2_sum) {
    for (std::size_t s = 0; s < steps_; ++s) {
      S_sum[s] += S[s];
      R2_sum[s] += R2[s];
    }
  });
}

std::size_t WalkTally::steps() const {
  std::lock_guard lock(mutex_);
  return steps_;
}

ClusterWalkStats WalkTally::snapshot() const {
  std::lock_guard lock(mutex_);
  ClusterWalkStats stats;
  stats.steps = steps_;
  for (const std::vector<Sums>& statistics : clusters_) {
    ClusterMeans cluster;
    for (const Sums& sums : statistics) {
      if (sums.walks == 0) continue;
      StatisticMeans m{sums.walks, std::vector<double>(steps_), std::vector<double>(steps_)};
      const double n = static_cast<double>(sums.walks);
      for (std::size_t s = 0; s < steps_; ++s) {
        m.S_mean[s] = sums.S[s] / n;
        m.R2_mean[s] = sums.R2[s] / n;
      }
      cluster.statistics.push_back(std::move(m));
    }
    if (!cluster.statistics.empty()) stats.clusters.push_back(std::move(cluster));
  }
  return stats;
}

std::uint64_t WalkTally::walks() const {
  std::lock_guard lock(mutex_);
  return walks_;
}

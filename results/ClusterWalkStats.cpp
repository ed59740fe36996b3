/*
 * Averages walk results over the statistics of a cluster, weighting each by its walk count, and
 * totals the walks. Means can be had for one step or as whole curves. Both ways add the statistics
 * in the same order, because floating-point sums depend on it.
 */
#include "results/ClusterWalkStats.h"

#include <algorithm>

namespace {

double weighted(const std::vector<StatisticMeans>& statistics, std::size_t s,
                std::vector<double> StatisticMeans::*series) {
  double sum = 0;
  double walks = 0;
  for (const StatisticMeans& m : statistics) {
    sum += static_cast<double>(m.walks) * (m.*series)[s];
    walks += static_cast<double>(m.walks);
  }
  // One walk of mean 2 and three of mean 4 give 14 / 4 = 3.5; without statistics this is 0 / 0, a
  // NaN.
  return sum / walks;
}

}  // namespace

std::uint64_t ClusterMeans::walks() const {
  std::uint64_t n = 0;
  for (const StatisticMeans& m : statistics) n += m.walks;
  return n;
}

double ClusterMeans::S_mean(std::size_t s) const {
  // Multiplying by the walk count and dividing again could change the last bit, so a lone mean is
  // returned as stored.
  if (statistics.size() == 1) return statistics.front().S_mean[s];
  return weighted(statistics, s, &StatisticMeans::S_mean);
}

double ClusterMeans::R2_mean(std::size_t s) const {
  if (statistics.size() == 1) return statistics.front().R2_mean[s];
  return weighted(statistics, s, &StatisticMeans::R2_mean);
}

void ClusterMeans::mean_curves(std::span<double> S, std::span<double> R2) const {
  if (statistics.size() == 1) {
    // The span sets how many values are copied, so it must not be longer than the stored series.
    std::copy_n(statistics.front().S_mean.begin(), S.size(), S.begin());
    std::copy_n(statistics.front().R2_mean.begin(), R2.size(), R2.begin());
    return;
  }
  // The sums of weighted() in its order, step by step.
  std::fill(S.begin(), S.end(), 0.0);
  std::fill(R2.begin(), R2.end(), 0.0);
  double walks = 0;
  for (const StatisticMeans& m : statistics) {
    const double w = static_cast<double>(m.walks);
    for (std::size_t s = 0; s < S.size(); ++s) S[s] += w * m.S_mean[s];
    for (std::size_t s = 0; s < R2.size(); ++s) R2[s] += w * m.R2_mean[s];
    walks += w;
  }
  for (double& v : S) v /= walks;
  for (double& v : R2) v /= walks;
}

std::uint64_t ClusterWalkStats::walks() const {
  std::uint64_t n = 0;
  for (const ClusterMeans& c : clusters) n += c.walks();
  return n;
}

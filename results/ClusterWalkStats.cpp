#include "results/ClusterWalkStats.h"

namespace {

double weighted(const std::vector<StatisticMeans>& statistics, std::size_t s,
                std::vector<double> StatisticMeans::*series) {
  double sum = 0;
  double walks = 0;
  for (const StatisticMeans& m : statistics) {
    sum += static_cast<double>(m.walks) * (m.*series)[s];
    walks += static_cast<double>(m.walks);
  }
  return sum / walks;
}

}  // namespace

std::uint64_t ClusterMeans::walks() const {
  std::uint64_t n = 0;
  for (const StatisticMeans& m : statistics) n += m.walks;
  return n;
}

double ClusterMeans::S_mean(std::size_t s) const {
  if (statistics.size() == 1) return statistics.front().S_mean[s];
  return weighted(statistics, s, &StatisticMeans::S_mean);
}

double ClusterMeans::R2_mean(std::size_t s) const {
  if (statistics.size() == 1) return statistics.front().R2_mean[s];
  return weighted(statistics, s, &StatisticMeans::R2_mean);
}

std::uint64_t ClusterWalkStats::walks() const {
  std::uint64_t n = 0;
  for (const ClusterMeans& c : clusters) n += c.walks();
  return n;
}

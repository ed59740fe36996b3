/*
 * Adds walks into sums held per cluster and statistic, and divides them by their walk counts
 * either into a copy (snapshot) or in place (finish). open_ says whether the last cluster still
 * grows, and told_ counts the clusters handed to the callback. begin_cluster, end_cluster,
 * add_cluster and finish change this state under the mutex, release it, and only then call
 * tell_closed, which locks for itself. The mutex is not recursive, so code holding it reads grid_
 * and steps_ directly instead of calling their getters.
 */
#include "results/WalkTally.h"

#include <algorithm>

#include "base/Errors.h"

namespace {

bool has_walks(const StatisticMeans& s) {
  return s.walks > 0;
}

StatisticMeans empty_statistic(std::size_t steps) {
  return StatisticMeans{0, std::vector<double>(steps, 0.0), std::vector<double>(steps, 0.0)};
}

}  // namespace

void WalkTally::reset(StepGrid grid, ClusterClosed closed) {
  std::lock_guard lock(mutex_);
  grid_ = std::move(grid);
  steps_ = grid_.size();
  walks_ = 0;
  sums_ = ClusterWalkStats{steps_, {}, grid_};
  finished_.reset();
  closed_ = std::move(closed);
  open_ = false;
  told_ = 0;
}

void WalkTally::begin_cluster() {
  {
    std::lock_guard lock(mutex_);
    std::vector<ClusterMeans>& clusters = sums_.clusters;
    // A cluster without a walk (no statistic asked for) is dropped here already,
    // so that a long run of such clusters holds no memory.
    if (!clusters.empty() && std::none_of(clusters.back().statistics.begin(),
                                          clusters.back().statistics.end(), has_walks))
      clusters.back().statistics.clear();
    else
      clusters.emplace_back();
    open_ = true;
  }
  tell_closed();
}

void WalkTally::end_cluster() {
  {
    std::lock_guard lock(mutex_);
    const std::vector<ClusterMeans>& clusters = sums_.clusters;
    // An open cluster without a walk stays open: it takes the next walks as
    // a new cluster would.
    if (!clusters.empty() && std::any_of(clusters.back().statistics.begin(),
                                         clusters.back().statistics.end(), has_walks))
      open_ = false;
  }
  tell_closed();
}

ClusterMeans& WalkTally::open_cluster() {
  // Once end_cluster or add_cluster has closed the last cluster, the next walk or statistic starts
  // a new one here.
  if (sums_.clusters.empty() || !open_) sums_.clusters.emplace_back();
  open_ = true;
  return sums_.clusters.back();
}

void WalkTally::begin_statistic() {
  std::lock_guard lock(mutex_);
  std::vector<StatisticMeans>& statistics = open_cluster().statistics;
  // A statistic still without a walk is used again, so repeated calls leave no empty records
  // behind.
  if (!statistics.empty() && statistics.back().walks == 0) return;
  statistics.push_back(empty_statistic(steps_));
}

StatisticMeans& WalkTally::current_sums() {
  std::vector<StatisticMeans>& statistics = open_cluster().statistics;
  if (statistics.empty()) statistics.push_back(empty_statistic(steps_));
  return statistics.back();
}

void WalkTally::tell_closed() {
  if (!closed_) return;
  for (;;) {
    const ClusterMeans* cluster = nullptr;
    {
      std::lock_guard lock(mutex_);
      // open_ is true only while the list holds a cluster, so the subtraction cannot wrap. With
      // three clusters, the last open, and told_ at 1, closed is 2: the cluster at index 1 is
      // told, then the loop returns.
      const std::size_t closed = sums_.clusters.size() - (open_ ? 1 : 0);
      if (told_ >= closed) return;
      // The pointer is used after the lock is released, so the callback must not add clusters
      // itself: a growing vector would move them.
      cluster = &sums_.clusters[told_++];
    }
    // Only this thread changes the clusters, and none is changed once closed.
    closed_(*cluster);
  }
}

void WalkTally::add_walk(std::span<const double> S, std::span<const double> R2) {
  // grid() locks and releases before add_walk_with takes the same mutex. A walk that is too short
  // is refused here, before any sum is touched.
  const std::size_t last = grid().last();
  if (S.size() < last || R2.size() < last)
    throw InternalError("a walk has fewer values than the steps of a walk");
  add_walk_with([&](double* S_sum, double* R2_sum) {
    for (std::size_t s = 0; s < steps_; ++s) {
      const std::size_t k = grid_.k(s);
      S_sum[s] += S[k - 1];
      R2_sum[s] += R2[k - 1];
    }
  });
}

void WalkTally::add_cluster(ClusterMeans sums) {
  std::erase_if(sums.statistics, [](const StatisticMeans& s) { return !has_walks(s); });
  if (sums.statistics.empty()) return;
  {
    std::lock_guard lock(mutex_);
    // Checked before the list changes, so a throw leaves the tally as it was.
    for (const StatisticMeans& s : sums.statistics)
      if (s.S_mean.size() != steps_ || s.R2_mean.size() != steps_)
        throw InternalError("a cluster's walks are summed at other steps than the tally's");
    std::vector<ClusterMeans>& clusters = sums_.clusters;
    // An open cluster without a walk gives its place.
    if (!clusters.empty() && std::none_of(clusters.back().statistics.begin(),
                                          clusters.back().statistics.end(), has_walks))
      clusters.pop_back();
    // Counted before the move below takes the statistics out of sums.
    walks_ += sums.walks();
    clusters.push_back(std::move(sums));
    open_ = false;
  }
  tell_closed();
}

std::size_t WalkTally::steps() const {
  std::lock_guard lock(mutex_);
  return steps_;
}

StepGrid WalkTally::grid() const {
  std::lock_guard lock(mutex_);
  return grid_;
}

ClusterWalkStats WalkTally::snapshot() const {
  std::lock_guard lock(mutex_);
  if (finished_) return *finished_;
  ClusterWalkStats stats;
  stats.steps = steps_;
  stats.grid = grid_;
  for (const ClusterMeans& sums : sums_.clusters) {
    ClusterMeans cluster;
    for (const StatisticMeans& s : sums.statistics) {
      if (s.walks == 0) continue;
      StatisticMeans m{s.walks, std::vector<double>(steps_), std::vector<double>(steps_)};
      const double n = static_cast<double>(s.walks);
      for (std::size_t k = 0; k < steps_; ++k) {
        m.S_mean[k] = s.S_mean[k] / n;
        m.R2_mean[k] = s.R2_mean[k] / n;
      }
      cluster.statistics.push_back(std::move(m));
    }
    if (!cluster.statistics.empty()) stats.clusters.push_back(std::move(cluster));
  }
  return stats;
}

std::shared_ptr<const ClusterWalkStats> WalkTally::finish() {
  {
    std::lock_guard lock(mutex_);
    if (finished_) return finished_;
    // Closing the last cluster lets tell_closed hand it out as well.
    open_ = false;
  }
  // Told while they are still sums.
  tell_closed();
  std::lock_guard lock(mutex_);
  if (finished_) return finished_;
  auto means = std::make_shared<ClusterWalkStats>(std::move(sums_));
  sums_ = ClusterWalkStats{steps_, {}, grid_};
  // The same divisions as a snapshot makes, so that both give the same means.
  for (ClusterMeans& cluster : means->clusters) {
    // Dropped before the divisions, so no n is zero; a sum of 6 over 4 walks becomes 1.5.
    std::erase_if(cluster.statistics, [](const StatisticMeans& s) { return !has_walks(s); });
    for (StatisticMeans& s : cluster.statistics) {
      const double n = static_cast<double>(s.walks);
      for (double& v : s.S_mean) v /= n;
      for (double& v : s.R2_mean) v /= n;
    }
  }
  std::erase_if(means->clusters, [](const ClusterMeans& c) { return c.statistics.empty(); });
  // Set under the same lock that emptied sums_, so a snapshot finds either the sums or the means.
  finished_ = std::move(means);
  return finished_;
}

std::uint64_t WalkTally::walks() const {
  std::lock_guard lock(mutex_);
  return walks_;
}

// For 10 statistics of 1000 steps this gives 160000 bytes plus ten records; working in double
// keeps huge products from wrapping.
double WalkTally::bytes_for(double statistics, double steps) {
  // Two vectors of doubles and the record that holds them, for each statistic.
  return statistics * (2.0 * 8.0 * steps + static_cast<double>(sizeof(StatisticMeans)));
}

#pragma once
// Collects the walks of a run as they are made: every whole walk's S and R2
// values are added to the sums of its statistic on its cluster. The sums are
// exact (whole numbers in double), the means are formed only when a snapshot
// is taken, or once, in place, when the run ends. A snapshot may be taken from
// another thread while walks are added (the results window reads it while the
// run goes on).
//
// The sums are the bulk of a run's memory: 2 x 8 bytes for every step of
// every statistic of every cluster. The end of a run needs them once more
// only if they are copied, so they are turned into the means where they lie.

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "results/ClusterWalkStats.h"

class WalkTally {
 public:
  // Forgets every walk; the walks that follow have `steps` values each.
  void reset(std::size_t steps);

  // The walks that follow belong to a new accepted cluster / a new statistic
  // of the current cluster. Walks added before any begin_cluster go to a
  // first cluster.
  void begin_cluster();
  void begin_statistic();

  // One whole walk: its first `steps` values of S and R2.
  void add_walk(std::span<const double> S, std::span<const double> R2);

  // The means so far; clusters and statistics without a whole walk are left out.
  ClusterWalkStats snapshot() const;

  // Ends the tally: the sums become the means in place, without a copy, and
  // are handed out to be read from then on by any thread. Walks added after
  // this begin a new tally only after reset.
  std::shared_ptr<const ClusterWalkStats> finish();

  std::uint64_t walks() const;

  // The bytes the sums of `statistics` statistics of `steps` steps take.
  static double bytes_for(double statistics, double steps);

 private:
  mutable std::mutex mutex_;
  std::size_t steps_ = 0;
  std::uint64_t walks_ = 0;
  // While walks are added, the vectors of every statistic hold sums; once
  // finished, `finished_` holds the means and `sums_` is empty.
  ClusterWalkStats sums_;
  std::shared_ptr<const ClusterWalkStats> finished_;
};
